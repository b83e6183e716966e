/*
 * A row of buttons drives the table of one data source. Clicks go to BtnClick, which calls the
 * table; the table's events come back through the listener to updateButtons, which works out
 * afresh what can be pressed. Which buttons are visible is a separate matter, settled by arrange.
 * The value of a TNavigateBtn is the index into the looks, the buttons and the visible flags
 * alike, so their orders must agree.
 */
#include "platform/ui/navigator.h"

#include "platform/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guard.h"
#include "platform/ui/msgbox.h"

#include <QEvent>

namespace kemto::ui {

using dataset::TDataEvent;
using dataset::TDataSetState;
using dataset::TTable;

namespace {

// The glyph is UTF-8 and is decoded as such; hint and name are plain ASCII. The name completes the
// object name, as in "nbFirst".
struct ButtonLook {
    const char* glyph;
    const char* hint;
    const char* name;
};

// Glyphs a plain font holds; the hints are the standard ones.
constexpr std::array<ButtonLook, navigateButtonCount> looks = {{
    {"|\u25C0", "First record", "First"},
    {"\u25C0", "Prior record", "Prior"},
    {"\u25B6", "Next record", "Next"},
    {"\u25B6|", "Last record", "Last"},
    {"+", "Insert record", "Insert"},
    {"\u2212", "Delete record", "Delete"},
    {"\u25B2", "Edit record", "Edit"},
    {"\u2713", "Post edit", "Post"},
    {"\u2717", "Cancel edit", "Cancel"},
    {"\u21BB", "Refresh data", "Refresh"},
}};

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < navigateButtonCount; ++i) {
        const ButtonLook& look = looks[static_cast<size_t>(i)];
        auto* b = new TSpeedButton(QString::fromUtf8(look.glyph), this);
        b->setObjectName(QStringLiteral("nb") + QString::fromLatin1(look.name));
        TApplication::setHintOf(b, QString::fromLatin1(look.hint));
        // Captured by value, so each button keeps its own action after the loop has moved on.
        const auto which = static_cast<TNavigateBtn>(i);
        b->OnClick = [this, which] { BtnClick(which); };
        buttons_[static_cast<size_t>(i)] = b;
        visible_[static_cast<size_t>(i)] = true;
    }
    // Both calls go through the whole button array, so they must wait until the loop has filled
    // it.
    arrange();
    updateButtons();
}

TDBNavigator::~TDBNavigator() { detach(); }

void TDBNavigator::detach()
{
    if (source_ && listener_)
        source_->RemoveListener(listener_);
    source_ = nullptr;
    listener_ = 0;
}

void TDBNavigator::setDataSource(dataset::TDataSource* source)
{
    // The old source must stop calling this navigator before its pointer is overwritten.
    detach();
    source_ = source;
    if (source_)
        listener_ = source_->AddListener([this](TDataEvent e, dataset::TField*) {
            // The pointer is cleared before updateButtons runs, which then finds no table and
            // disables the whole row instead of reading a dying source.
            if (e == TDataEvent::SourceDestroyed) {
                source_ = nullptr;
                listener_ = 0;
            }
            updateButtons();
        });
    updateButtons();
}

void TDBNavigator::setVisibleButtons(std::initializer_list<TNavigateBtn> shown)
{
    // The list replaces the earlier set. Its order and any repeats have no effect, since only
    // flags are set.
    visible_.fill(false);
    for (TNavigateBtn b : shown)
        visible_[static_cast<size_t>(b)] = true;
    arrange();
}

void TDBNavigator::setHints(const QStringList& hints)
{
    // Hints beyond the last button are ignored.
    for (int i = 0; i < navigateButtonCount && i < hints.size(); ++i)
        TApplication::setHintOf(buttons_[static_cast<size_t>(i)], hints[i]);
}

void TDBNavigator::arrange()
{
    int count = 0;
    for (bool v : visible_)
        count += v ? 1 : 0;
    int x = 0, k = 0;
    for (int i = 0; i < navigateButtonCount; ++i) {
        TSpeedButton* b = buttons_[static_cast<size_t>(i)];
        b->setVisible(visible_[static_cast<size_t>(i)]);
        if (!visible_[static_cast<size_t>(i)])
            continue;
        ++k;
        // Each right edge is computed from the full width, so rounding does not add up to a gap:
        // 100 pixels for 3 buttons give edges 33, 66 and 100, hence widths 33, 33 and 34.
        const int right = count ? width() * k / count : 0;
        b->setGeometry(x, 0, right - x, height());
        x = right;
    }
}

void TDBNavigator::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    arrange();
}

void TDBNavigator::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt passes a widget's enabled state on to its children, so the buttons are set again from the
    // table's state.
    if (e->type() == QEvent::EnabledChange)
        updateButtons();
}

void TDBNavigator::updateButtons()
{
    // A disabled source counts as having no table. The tests below check active first, so a null
    // table is never read.
    TTable* t = source_ && source_->Enabled() ? source_->DataSet() : nullptr;
    const bool active = t && t->Active();
    const TDataSetState state = active ? t->State() : TDataSetState::dsInactive;
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    const bool canModify = active && !t->ReadOnly;
    const bool empty = !active || t->IsEmpty();
    // For an empty, writable table that is open but not being edited, Insert and Refresh are
    // enabled while Delete, Edit, Post and Cancel are not. Once a new row is begun, Post and
    // Cancel come on.
    auto set = [&](TNavigateBtn b, bool on) { button(b)->setEnabled(on); };
    set(TNavigateBtn::nbFirst, active && !t->Bof());
    set(TNavigateBtn::nbPrior, active && !t->Bof());
    set(TNavigateBtn::nbNext, active && !t->Eof());
    set(TNavigateBtn::nbLast, active && !t->Eof());
    set(TNavigateBtn::nbInsert, canModify);
    set(TNavigateBtn::nbDelete, canModify && !empty);
    set(TNavigateBtn::nbEdit, canModify && !editing && !empty);
    set(TNavigateBtn::nbPost, canModify && editing);
    set(TNavigateBtn::nbCancel, canModify && editing);
    set(TNavigateBtn::nbRefresh, active);
}

void TDBNavigator::BtnClick(TNavigateBtn which)
{
    TTable* t = source_ && source_->Enabled() ? source_->DataSet() : nullptr;
    // Checked again here because code can call this directly, without an enabled button in
    // between.
    if (!t || !t->Active())
        return;
    switch (which) {
    case TNavigateBtn::nbFirst: t->First(); break;
    case TNavigateBtn::nbPrior: t->Prior(); break;
    case TNavigateBtn::nbNext: t->Next(); break;
    case TNavigateBtn::nbLast: t->Last(); break;
    case TNavigateBtn::nbInsert: t->Insert(); break;
    case TNavigateBtn::nbDelete:
        // With ConfirmDelete off the box is never shown. Otherwise only OK deletes; Cancel or
        // Escape leaves the row.
        if (!ConfirmDelete
            || MessageDlg(QStringLiteral("Delete record?"), TMsgDlgType::mtConfirmation, mbOKCancel) == mrOk)
            t->Delete();
        break;
    case TNavigateBtn::nbEdit: t->Edit(); break;
    case TNavigateBtn::nbPost: t->Post(); break;
    case TNavigateBtn::nbCancel: t->Cancel(); break;
    case TNavigateBtn::nbRefresh: t->Refresh(); break;
    }
    // Brings the buttons up to date even if the action caused no event.
    updateButtons();
}

} // namespace kemto::ui
