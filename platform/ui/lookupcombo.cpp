/*
 * Keystrokes and pasted text become a search that moves the lookup table, and the row found is
 * echoed in the edit box. The key handlers and textEdited lead to search, which ends in choose or
 * noChoice; arrow keys and the list go through ChooseCurrent instead. The choice is kept as a
 * record number, so it counts only while the table still stands on that record. The popup grid is
 * bound to the same source while it is open, and closing it by any route unbinds it again.
 */
#include "platform/ui/lookupcombo.h"

#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/edit.h"
#include "platform/ui/guard.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kemto::ui {

using dataset::TDataEvent;
using dataset::TTable;

namespace {
constexpr int listRows = 10;
QString toQt(const std::string& s) { return QString::fromStdString(s); }
} // namespace

TDBLookupCombo::TDBLookupCombo(QWidget* parent)
    : QWidget(parent), edit_(new TEdit(this)), button_(new QToolButton(this)), popup_(new QFrame(this, Qt::Popup)),
      list_(new TDBGrid(popup_))
{
    edit_->setObjectName(QStringLiteral("edit"));
    // Focus given to the combo lands in the edit box; the button takes none, so a click on it does
    // not pull focus out of the text.
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    button_->setObjectName(QStringLiteral("dropButton"));
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { guarded([this] { DropDown(); }); });

    edit_->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { keyDown(key, shift); };
    edit_->OnKeyPress = [this](QChar& key) { keyPress(key); };
    // Qt emits textEdited for changes by the user but not for setText, so this catches what the
    // key handlers do not consume, such as a paste.
    connect(edit_, &QLineEdit::textEdited, this, [this] { guarded([this] { textEdited(); }); });

    auto* frame = static_cast<QFrame*>(popup_);
    frame->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    list_->setObjectName(QStringLiteral("list"));
    list_->setRowSelect(true);
    list_->horizontalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setShowGrid(false);
    list_->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            ChooseCurrent();
            CloseUp();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            // Escape returns the table to the record it had when the list opened. chosen_ is left
            // alone, so a choice that was current then is current again. Go moves the engine's
            // cursor directly, and Refresh brings the dataset after it.
            if (TTable* t = table(); t && beforeDrop_ > 0) {
                t->Apollo().Go(beforeDrop_);
                t->Refresh();
            }
            CloseUp();
        }
    };
    connect(list_, &QAbstractItemView::clicked, this, [this] {
        guarded([this] {
            ChooseCurrent();
            CloseUp();
        });
    });
    popup_->installEventFilter(this);
    resize(200, edit_->sizeHint().height());
}

TDBLookupCombo::~TDBLookupCombo()
{
    // The list lets go of the source before the listener is removed. The listener captures this,
    // so it must not stay registered once the combo is gone.
    list_->setDataSource(nullptr);
    detach();
}

void TDBLookupCombo::detach()
{
    if (source_ && listener_)
        source_->RemoveListener(listener_);
    source_ = nullptr;
    listener_ = 0;
}

void TDBLookupCombo::setLookupSource(dataset::TDataSource* source)
{
    // The list is closed first, while the old source is still attached. A record number means
    // nothing in another table, so the choice cannot be carried over.
    CloseUp();
    detach();
    source_ = source;
    chosen_ = -1;
    if (source_)
        listener_ = source_->AddListener([this](TDataEvent e, dataset::TField*) {
            // The source is going away, so its pointer is dropped without RemoveListener; a later
            // detach then finds nothing to do.
            if (e == TDataEvent::SourceDestroyed) {
                source_ = nullptr;
                listener_ = 0;
                chosen_ = -1;
                list_->setDataSource(nullptr);
            } else if (e == TDataEvent::ActiveChange && !table()) {
                chosen_ = -1; // a closed table has no current row
            }
        });
}

TTable* TDBLookupCombo::table() const
{
    // Returns null unless the source is enabled and its table is open. Callers treat null as a
    // table without rows, so this is the one place that tests for it.
    if (!source_ || !source_->Enabled() || !source_->DataSet() || !source_->DataSet()->Active())
        return nullptr;
    return source_->DataSet();
}

std::string TDBLookupCombo::displayField() const { return LookupDisplay.empty() ? LookupField : LookupDisplay; }

QString TDBLookupCombo::displayOfCurrent() const
{
    TTable* t = table();
    if (!t || t->IsEmpty() || t->Eof())
        return {};
    return toQt(t->FieldByName(displayField())->AsString());
}

QString TDBLookupCombo::Text() const { return edit_->text(); }

bool TDBLookupCombo::HasChoice() const
{
    // With chosen_ 12, a table moved to record 15 by other code gives false, and moving it back to
    // 12 gives true again.
    TTable* t = table();
    return chosen_ >= 0 && t && !t->IsEmpty() && t->RecNo() == chosen_;
}

std::string TDBLookupCombo::Value() const
{
    // HasChoice has already proved that table() is not null and stands on the chosen row.
    return HasChoice() ? table()->FieldByName(LookupField)->AsString() : std::string();
}

// Shows a text with everything after the first typedLength characters selected. The selection is
// the only record of how much was typed: keyPress and keyDown read it back from there.
void TDBLookupCombo::setShown(const QString& text, int typedLength)
{
    ScopedValue setting(settingText_, true);
    edit_->setText(text);
    if (typedLength < text.size())
        edit_->setSelection(text.size(), typedLength - int(text.size()));
    else
        edit_->setCursorPosition(int(text.size()));
}

// The table must already stand on recNo, since the text comes from its current row. OnChange runs
// last, with text and choice in place, and only for a different record: typing "mi" and then "mil"
// onto the same row reports one change.
void TDBLookupCombo::choose(long recNo, const QString& typed)
{
    const bool changed = chosen_ != recNo;
    chosen_ = recNo;
    setShown(displayOfCurrent(), int(typed.size()));
    if (changed && OnChange)
        OnChange();
}

void TDBLookupCombo::noChoice(const QString& text)
{
    // Only the loss of an existing choice is reported; further characters that match nothing stay
    // silent.
    const bool changed = chosen_ >= 0;
    chosen_ = -1;
    setShown(text, int(text.size()));
    if (changed && OnChange)
        OnChange();
}

void TDBLookupCombo::Clear()
{
    // Unlike noChoice, this does not run OnChange.
    chosen_ = -1;
    setShown(QString(), 0);
}

void TDBLookupCombo::ChooseCurrent()
{
    TTable* t = table();
    if (!t || t->IsEmpty())
        return;
    const QString shown = displayOfCurrent();
    // Passing the whole shown text as typed leaves nothing selected, so the next Backspace takes
    // off its last character.
    choose(t->RecNo(), shown);
}

void TDBLookupCombo::RefreshChoice()
{
    TTable* t = table();
    if (chosen_ < 0 || !t)
        return;
    // Go followed by Refresh tests whether the record can still be reached: another record number
    // or an empty table afterwards means the row is gone.
    t->Apollo().Go(chosen_);
    t->Refresh();
    if (t->RecNo() == chosen_ && !t->IsEmpty())
        setShown(displayOfCurrent(), int(edit_->text().size()));
    else
        noChoice(QString());
}

void TDBLookupCombo::search(const QString& typed)
{
    // Each text begins with the empty string, so without this test the search would choose a row
    // for an empty box.
    if (typed.isEmpty()) {
        noChoice(QString());
        return;
    }
    TTable* t = table();
    if (!t || t->IsEmpty()) {
        noChoice(typed);
        return;
    }
    xbase::TApollo& apl = t->Apollo();
    // Without a tag, or with one for which TagArea gives no positive number, the rows are walked
    // further down.
    const int area = LookupIndex.empty() ? 0 : apl.TagArea(LookupIndex);
    if (area > 0) {
        // Remembered so that a failed search leaves the table on the record it came from. The
        // index order set below stays in force.
        const long before = apl.RecNo();
        if (apl.Order() != area)
            apl.SetOrder(area);
        bool landed = false;
        try {
            // A soft seek stops at the next greater key when none is equal. With keys "adams" and
            // "miller", "mil" lands on "miller", but so does "b"; hence the prefix test below. The
            // setting is shared by the environment, so it is changed for this block only.
            ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, true);
            apl.Seek(typed.toStdString());
            landed = !apl.Eof();
        } catch (const kemto::Exception&) {
            // A key the table cannot hold (a character its code page
            // lacks): no row begins with it.
            landed = false;
        }
        if (!landed)
            apl.Go(before);
        // displayOfCurrent reads through the dataset, which has to catch up with the engine's
        // cursor first.
        t->Refresh();
        if (landed && displayOfCurrent().startsWith(typed)) {
            choose(t->RecNo(), typed);
            return;
        }
        if (landed) {
            apl.Go(before);
            t->Refresh();
        }
        noChoice(typed);
        return;
    }
    const std::string field = displayField();
    const std::string key = typed.toStdString();
    for (long r = 0, n = t->RowCount(); r < n; ++r) {
        bool hit = false;
        // rfind from position 0 can match only at the start, which makes it a prefix test. The
        // first matching row in table order wins.
        t->ReadRow(r, [&] { hit = t->FieldByName(field)->AsString().rfind(key, 0) == 0; });
        if (hit) {
            // choose takes its text and record number from the current row, so the hit has to
            // become current first.
            t->MoveToRow(r);
            choose(t->RecNo(), typed);
            return;
        }
    }
    noChoice(typed);
}

void TDBLookupCombo::keyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(key);
    if (key.isNull())
        return;
    const QString text = edit_->text();
    // The selected tail was completed, not typed, and is dropped: "miller" with "ler" selected
    // plus "l" searches "mill". Without a selection the character goes to the end, wherever the
    // cursor is.
    const QString typed = (edit_->hasSelectedText() ? text.left(edit_->selectionStart()) : text) + key;
    key = QChar(); // the search writes the box
    search(typed);
}

void TDBLookupCombo::keyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Tested before the plain arrows, or Alt+Down would step to the next row instead of opening
    // the list.
    if ((key == Qt::Key_Down && (shift & Qt::AltModifier)) || key == Qt::Key_F4) {
        key = 0;
        DropDown();
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const int delta = key == Qt::Key_Up ? -1 : 1;
        key = 0;
        step(delta);
    } else if (key == Qt::Key_Backspace) {
        key = 0;
        const QString text = edit_->text();
        // Removing only the selection would bring the same completion straight back, so one typed
        // character goes too: "miller" with "ler" selected searches "mi".
        QString typed = edit_->hasSelectedText() ? text.left(edit_->selectionStart()) : text;
        typed.chop(1);
        search(typed);
    } else if (key == Qt::Key_Delete) {
        key = 0;
        noChoice(QString());
    }
}

void TDBLookupCombo::textEdited()
{
    // Text written by setShown must not start another search.
    if (!settingText_)
        search(edit_->text());
}

void TDBLookupCombo::step(int delta)
{
    TTable* t = table();
    if (!t || t->IsEmpty())
        return;
    // With no choice yet, either arrow picks the first row. Otherwise the step counts from the
    // chosen row, even if the table has been moved elsewhere since.
    if (chosen_ < 0) {
        t->First();
    } else {
        if (t->RecNo() != chosen_) {
            t->Apollo().Go(chosen_);
            t->Refresh();
        }
        t->MoveBy(delta);
    }
    ChooseCurrent();
}

bool TDBLookupCombo::DroppedDown() const { return popup_->isVisible(); }

void TDBLookupCombo::DropDown()
{
    TTable* t = table();
    if (!t || DroppedDown())
        return;
    beforeDrop_ = t->RecNo();
    list_->setColumns({TColumn{displayField(), QString(), 0, true, Qt::AlignLeft}});
    list_->setDataSource(source_);
    const int rowHeight = list_->verticalHeader()->defaultSectionSize();
    // Between 1 and listRows rows high: 25 records show 10, and an empty table still gets one
    // row's height.
    const int rows = std::max(1, std::min(listRows, int(t->RowCount())));
    popup_->resize(std::max(width(), 120), rows * rowHeight + 4);
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    list_->setFocus();
}

void TDBLookupCombo::CloseUp()
{
    // setLookupSource calls this on each assignment; without the test it would pull focus into the
    // edit box though no list was open.
    if (!DroppedDown())
        return;
    popup_->hide();
    edit_->setFocus();
}

// A Qt popup also hides itself on a click outside, without CloseUp, so the list is unbound on the
// Hide event.
bool TDBLookupCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup_ && event->type() == QEvent::Hide)
        list_->setDataSource(nullptr); // the list reads the table only while it is open
    return QWidget::eventFilter(watched, event);
}

void TDBLookupCombo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = height();
    // The button is a square as high as the combo: at 200 by 24 it starts at x 176 and the edit
    // box takes the 176 pixels before it.
    button_->setGeometry(width() - h, 0, h, h);
    edit_->setGeometry(0, 0, width() - h, h);
}

} // namespace kemto::ui
