/*
 * Shows two lists of columns and moves items between them by button or by drag. The lists on
 * screen are only a view: each move passes the selected rows to `lists_`, and showLists then
 * refills both boxes from it. A drag carries just the name of its source list; the drop handler
 * looks that list up and reads its selection, which must therefore still stand at the drop. The
 * drop is handled while startDrag waits in exec, so the end-of-drag handler runs last and sees the
 * refilled lists.
 */
#include "tabular/slctass.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guard.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "tabular/formstyle.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

#include <algorithm>

namespace kemto::tabular {

using ui::named;

namespace {

constexpr int clientWidth = 491;
constexpr int clientHeight = 298;

// The buttons fill the gap between the lists: the left one ends at 10 + 186 = 196 and the right
// one starts at 296, so 206 to 286 leaves 10 on each side.
ui::TButton* moveButton(QWidget* parent, const char* name, const char* caption, int y)
{
    auto* b = named(new ui::TButton(QString::fromLatin1(caption), parent), name);
    b->setGeometry(206, y, 80, 28);
    return b;
}

} // namespace

// --- The lists ------------------------------------------------------------------

TCarryListBox::TCarryListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

std::vector<int> TCarryListBox::selectedRows() const
{
    std::vector<int> rows;
    // The selection model gives no promise of list order, so the rows are sorted before the caller
    // uses them.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One target shared by all lists: dropEvent on the receiving list sets it, startDrag on the source
// list reads it. The QPointer turns null if the target is destroyed in between.
QPointer<TCarryListBox>& TCarryListBox::lastDropTarget()
{
    static QPointer<TCarryListBox> target;
    return target;
}

bool TCarryListBox::accepts(const QMimeData* mime) { return mime && mime->hasFormat(QLatin1String(mimeType)); }

void TCarryListBox::startDrag(Qt::DropActions)
{
    if (selectedRows().empty())
        return;
    // The drag object takes ownership of the mime data in setMimeData.
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(mimeType), objectName().toUtf8());
    QDrag drag(this);
    drag.setMimeData(mime);
    // Cleared before the drag so that an earlier drop cannot be taken for the end of this one.
    lastDropTarget() = nullptr;
    // exec returns when the drag is over. The base class would now remove the moved rows; this
    // override does not, because showLists has already rebuilt the boxes.
    const Qt::DropAction done = drag.exec(Qt::MoveAction);
    TCarryListBox* target = done == Qt::IgnoreAction ? nullptr : lastDropTarget().data();
    lastDropTarget() = nullptr;
    if (OnEndDrag)
        ui::guarded([&] { OnEndDrag(target); });
}

void TCarryListBox::dragEnterEvent(QDragEnterEvent* e)
{
    if (accepts(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCarryListBox::dragMoveEvent(QDragMoveEvent* e)
{
    if (accepts(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCarryListBox::dropEvent(QDropEvent* e)
{
    // Data from elsewhere, such as dragged text, lacks the private format and is refused.
    if (!accepts(e->mimeData())) {
        e->ignore();
        return;
    }
    // The lists keep their items themselves: Qt moves none.
    e->setDropAction(Qt::MoveAction);
    e->accept();
    // Recorded before the handler runs, so startDrag learns the target whatever the handler does.
    lastDropTarget() = this;
    const QString source = QString::fromUtf8(e->mimeData()->data(QLatin1String(mimeType)));
    if (OnDragDrop)
        ui::guarded([&] { OnDragDrop(source); });
}

// --- The dialog -----------------------------------------------------------------

TfrmAssetBuild::TfrmAssetBuild(std::vector<std::string> fieldLabels, const std::vector<int>& carried, QWidget* parent)
    : ui::TForm(parent), lists_(std::move(fieldLabels), carried)
{
    styleTabularForm(*this, "frmAssetBuild", "Drag and Drop CarryOver Columns", clientWidth, clientHeight);
    QFont sans = font();
    sans.setFamily(QStringLiteral("MS Sans Serif"));
    setFont(sans);

    Label2 = named(new QLabel(QStringLiteral("Columns In Table"), this), "Label2");
    Label2->setGeometry(10, 8, 186, 18);
    lbSource = named(new TCarryListBox(this), "lbSource");
    lbSource->setGeometry(10, 28, 186, 200);
    Label2->setBuddy(lbSource);
    Label1 = named(new QLabel(QStringLiteral("CarryOver Columns"), this), "Label1");
    Label1->setGeometry(296, 8, 186, 18);
    ListBox2 = named(new TCarryListBox(this), "ListBox2");
    ListBox2->setGeometry(296, 28, 186, 200);
    Label1->setBuddy(ListBox2);

    btnAdd = moveButton(this, "btnAdd", "Add", 44);
    btnAdd->OnClick = ui::handler(this, &TfrmAssetBuild::btnAddClick);
    btnAddAll = moveButton(this, "btnAddAll", "Add All", 80);
    btnAddAll->OnClick = ui::handler(this, &TfrmAssetBuild::btnAddAllClick);
    btnRemove = moveButton(this, "btnRemove", "Remove", 130);
    btnRemove->OnClick = ui::handler(this, &TfrmAssetBuild::btnRemoveClick);
    btnRemoveAll = moveButton(this, "btnRemoveAll", "Remove All", 166);
    btnRemoveAll->OnClick = ui::handler(this, &TfrmAssetBuild::btnRemoveAllClick);

    Panel4 = named(new ui::TPanel(this), "Panel4");
    Panel4->setBevelOuter(ui::TBevelCut::bvLowered);
    Panel4->setGeometry(10, 246, 280, 30);
    BitBtn2 = named(new ui::TBitBtn(QStringLiteral("Cancel"), this), "BitBtn2");
    BitBtn2->setGeometry(300, 246, 86, 30);
    BitBtn2->ModalResult = ui::mrCancel;
    BitBtn1 = named(new ui::TBitBtn(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setGeometry(396, 246, 86, 30);
    BitBtn1->ModalResult = ui::mrOk;
    setDefaultButton(BitBtn1);
    setCancelButton(BitBtn2);

    lbSource->OnDragDrop = [this](const QString& from) { lbSourceDragDrop(from); };
    lbSource->OnEndDrag = [this](TCarryListBox* target) { lbSourceEndDrag(target); };
    ListBox2->OnDragDrop = [this](const QString& from) { ListBox2DragDrop(from); };
    // Needs both list boxes, so it comes after they are made.
    showLists();
}

void TfrmAssetBuild::showLists()
{
    // The record number keeps its selection: the end of a drag that took
    // it along says it stays.
    const bool recordNoSelected = lbSource->count() > 0 && lbSource->item(0)->isSelected();
    auto fill = [](QListWidget* box, const std::vector<TCarryItem>& items) {
        box->clear();
        for (const TCarryItem& i : items)
            box->addItem(QString::fromStdString(i.label));
    };
    fill(lbSource, lists_.columns());
    fill(ListBox2, lists_.carried());
    if (recordNoSelected && lbSource->count() > 0)
        lbSource->item(0)->setSelected(true);
}

// The panel takes a copy as a QString, so the temporary text behind c_str need only last for this
// statement.
void TfrmAssetBuild::showCount() { Panel4->setCaption(QString::fromLatin1(lists_.CountText().c_str())); }

TCarryListBox* TfrmAssetBuild::listNamed(const QString& name) const
{
    if (name == lbSource->objectName())
        return lbSource;
    if (name == ListBox2->objectName())
        return ListBox2;
    // A name that belongs to neither list gives nullptr, and the drop handlers then change
    // nothing.
    return nullptr;
}

TCarrySide TfrmAssetBuild::sideOf(const TCarryListBox* list) const
{
    // Any pointer other than lbSource counts as the carried side, nullptr included, so callers
    // check for nullptr first.
    return list == lbSource ? TCarrySide::columns : TCarrySide::carried;
}

void TfrmAssetBuild::btnAddClick()
{
    lists_.Add(lbSource->selectedRows());
    showLists();
    showCount();
}

void TfrmAssetBuild::btnAddAllClick()
{
    lists_.AddAll();
    showLists();
    Panel4->setCaption(QString::fromLatin1(onlyTopThreeText));
}

void TfrmAssetBuild::btnRemoveClick()
{
    lists_.Remove(ListBox2->selectedRows());
    showLists();
    showCount();
}

void TfrmAssetBuild::btnRemoveAllClick()
{
    lists_.RemoveAll();
    showLists();
    Panel4->setCaption(QString());
}

void TfrmAssetBuild::lbSourceDragDrop(const QString& sourceName)
{
    TCarryListBox* from = listNamed(sourceName);
    if (!from)
        return;
    // Both sides are passed even when a list is dropped on itself; the outcome is left to
    // TCarryOver.
    lists_.Drop(sideOf(from), from->selectedRows(), TCarrySide::columns);
    showLists();
}

void TfrmAssetBuild::ListBox2DragDrop(const QString& sourceName)
{
    TCarryListBox* from = listNamed(sourceName);
    if (!from)
        return;
    lists_.Drop(sideOf(from), from->selectedRows(), TCarrySide::carried);
    showLists();
    showCount();
}

void TfrmAssetBuild::lbSourceEndDrag(TCarryListBox*)
{
    // Tests the selection and not the target, so the message also appears after a drag that ended
    // nowhere. After a drop on ListBox2 it replaces the count just shown.
    if (lbSource->count() > 0 && lbSource->item(0)->isSelected())
        Panel4->setCaption(QString::fromLatin1(hasRecordNoText));
}

} // namespace kemto::tabular
