/*
 * Shows problem lines in a list, sends the user to the row a line names and remembers which lines
 * were visited. fill sets up visitedRows and the list together, one entry per line; Button1Click
 * marks an entry after the target has accepted the row, and ProblemLines reads it while painting.
 * Closing and destruction both lead to FormClose, which tells the target once. The target must
 * stay alive until that has happened.
 */
#include "tabular/prob.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/colors.h"
#include "platform/ui/guard.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "tabular/engine/valuecheck.h"
#include "tabular/formstyle.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kemto::tabular {

using ui::named;

namespace {

constexpr int clientWidth = 295;
// The heights add up: the list ends at 228, the button takes 234 to 259 and the bottom panel
// starts at 300 - 34 = 266.
constexpr int clientHeight = 300;
constexpr int itemHeight = 14;
const char* const hint = "  Use this to fix problems.";

// The lines as the design draws them: the item's rectangle filled, its text
// 8 pixels in from the left at the top, red once visited unless the line is
// selected without the focus.
class ProblemLines : public QStyledItemDelegate {
public:
    // ListBox1 is the delegate's parent, so the list must exist before the delegate is made, and
    // it frees the delegate with itself.
    ProblemLines(TfrmProb& window) : QStyledItemDelegate(window.ListBox1), window_(window) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const int row = index.row();
        // The count is checked first, because FormClose empties visitedRows while the list still
        // has its lines.
        const bool visited = row < window_.visitedRows.Count() && window_.visitedRows.GetItem(row) == 1;
        const QPalette& p = option.palette;
        painter->fillRect(option.rect, selected ? p.highlight() : p.base());
        QColor text = selected ? p.highlightedText().color() : p.text().color();
        if (visited && !(selected && !focused))
            text = ui::clRed();
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight};
    }

private:
    TfrmProb& window_;
};

} // namespace

TfrmProb::TfrmProb(TProblemTarget& target, QWidget* parent) : ui::TForm(parent), target_(target)
{
    styleTabularForm(*this, "frmProb", "Problem Values - Last Check Out", clientWidth, clientHeight);
    // Closing deletes the object, so it has to be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::Application().setHintOf(this, QString::fromLatin1(hint));

    ListBox1 = named(new QListWidget(this), "ListBox1", QStringLiteral("Delete, Multiselect, OK"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new ProblemLines(*this));
    ListBox1->setGeometry(8, 8, clientWidth - 16, 220);

    Button1 = named(new ui::TButton(QStringLiteral("Go To"), this), "Button1");
    Button1->setGeometry(8, 234, 80, 25);
    Button1->OnClick = ui::handler(this, &TfrmProb::Button1Click);

    Panel1 = named(new ui::TPanel(this), "Panel1");
    Panel1->setGeometry(0, clientHeight - 34, clientWidth, 34);
    Panel2 = named(new ui::TPanel(Panel1), "Panel2");
    Panel2->setBevelOuter(ui::TBevelCut::bvLowered);
    Panel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel2->setCaption(QString::fromLatin1(hint));
    // The panel is 295 - 98 = 197 wide and ends at 201, short of the OK button at 207.
    Panel2->setGeometry(4, 5, clientWidth - 98, 24);
    BitBtn1 = named(new ui::TBitBtn(QStringLiteral("OK"), Panel1), "BitBtn1");
    BitBtn1->setGeometry(clientWidth - 88, 4, 82, 26);
    BitBtn1->OnClick = ui::handler(this, &TfrmProb::BitBtn1Click);
    setDefaultButton(BitBtn1);

    OnClose = ui::handler(this, &TfrmProb::FormClose);
}

TfrmProb::~TfrmProb()
{
    ui::Application().clearOnHint(this);
    // Covers a window destroyed without being closed; after a normal close, closed_ makes this
    // call do nothing.
    FormClose();
}

void TfrmProb::fill(const std::vector<std::string>& lines)
{
    ListBox1->setEnabled(false);
    // The marks of the previous lines go first; the new entries are 0 and exist before their lines
    // are added.
    visitedRows.Clear();
    for (size_t i = 0; i < lines.size(); ++i)
        visitedRows.Add(0);
    ListBox1->clear();
    for (const std::string& l : lines)
        ListBox1->addItem(QString::fromStdString(l));
    ListBox1->setEnabled(true);
    ListBox1->viewport()->update();
}

bool TfrmProb::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        ui::guarded([this] { FormActivate(); });
    return ui::TForm::event(e);
}

// No hints while this window is active.
void TfrmProb::FormActivate()
{
    // An empty handler shows nothing; the destructor clears it under the same owner.
    ui::Application().setOnHint(this, [] {});
}

void TfrmProb::FormClose()
{
    if (closed_)
        return;
    // Set before the target is told, so a call back into FormClose from there returns at once.
    closed_ = true;
    visitedRows.Clear();
    target_.problemWindowClosed();
}

void TfrmProb::Button1Click()
{
    const int item = ListBox1->currentRow();
    // In extended selection an item can be current without being selected, for example after a
    // click with Ctrl took the selection off.
    if (item < 0 || !ListBox1->item(item)->isSelected()) {
        ui::MessageDlg(QStringLiteral("Select a problem item in the Listbox first"), ui::TMsgDlgType::mtInformation,
                       ui::mbOK);
        return;
    }
    const long row = problemRow(ListBox1->item(item)->text().toStdString());
    // A row of 0 means the line held no usable number, and the target is not asked then.
    if (row <= 0 || !target_.goToProblemRow(row)) {
        ui::MessageDlg(QStringLiteral("Something wrong with target row."), ui::TMsgDlgType::mtError, ui::mbOK);
        return;
    }
    visitedRows.SetItem(item, 1);
    ListBox1->viewport()->update();
}

void TfrmProb::BitBtn1Click() { close(); }

} // namespace kemto::tabular
