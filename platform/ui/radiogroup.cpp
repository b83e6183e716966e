/*
 * Builds a group box of radio buttons from a list of texts and keeps the chosen index in step with
 * them. A choice arrives either from code through setItemIndex or from the user through
 * buttonToggled; both store itemIndex_ before they run OnClick, so the handler reads the new
 * value. setting_ is up while code changes the buttons, so those toggles do not count as user
 * choices. arrange places the buttons again after a change of items, columns or size.
 */
#include "platform/ui/radiogroup.h"

#include "platform/ui/guard.h"

#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>

namespace kemto::ui {

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void TRadioGroup::setItems(const QStringList& items)
{
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    items_ = items;
    itemIndex_ = -1;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        // Button names are the group's name plus the index, so the group needs its object name
        // before the items are set.
        b->setObjectName(objectName() + QString::number(i));
        connect(b, &QAbstractButton::toggled, this, [this, i](bool on) { buttonToggled(i, on); });
        buttons_.push_back(b);
        // A child created after its parent is visible stays hidden until shown.
        b->show();
    }
    arrange();
}

void TRadioGroup::setColumns(int columns)
{
    columns_ = columns < 1 ? 1 : columns;
    arrange();
}

QRadioButton* TRadioGroup::button(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

// Makes the buttons match index; -1 clears them all. The loop unchecks the others itself, because
// a button taken out of exclusive mode no longer does so.
void TRadioGroup::checkOnly(int index)
{
    setting_ = true;
    for (int i = 0; i < int(buttons_.size()); ++i) {
        QRadioButton* b = buttons_[size_t(i)];
        if ((i == index) != b->isChecked()) {
            // A lone checked radio button cannot be unchecked while exclusive.
            b->setAutoExclusive(false);
            b->setChecked(i == index);
            b->setAutoExclusive(true);
        }
    }
    setting_ = false;
}

void TRadioGroup::setItemIndex(int index)
{
    // With three items, 7 becomes 2; with no items, every index becomes -1.
    if (index < -1)
        index = -1;
    if (index >= int(buttons_.size()))
        index = int(buttons_.size()) - 1;
    // An unchanged index runs no OnClick.
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    checkOnly(index);
    if (OnClick) {
        auto h = OnClick;
        // Called without the guard, so an exception reaches the code that set the index.
        h();
    }
}

void TRadioGroup::buttonToggled(int index, bool on)
{
    // One user choice toggles two buttons; the one going off is ignored, so OnClick runs once.
    if (setting_ || !on || index == itemIndex_)
        return;
    itemIndex_ = index;
    if (OnClick) {
        auto h = OnClick;
        guarded(h);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    arrange();
}

// Items fill the columns top to bottom; the rows share the height below the
// caption evenly, the columns the width.
void TRadioGroup::arrange()
{
    const int count = int(buttons_.size());
    if (count == 0)
        return;
    // Rounded up: 5 items in 2 columns give 3 rows, so item 4 lands in column 1, row 1. Five items
    // in 4 columns give 2 rows and leave the last column empty.
    const int perColumn = (count + columns_ - 1) / columns_;
    const QRect area = contentsRect().adjusted(8, title().isEmpty() ? 4 : fontMetrics().height(), -4, -4);
    const int colWidth = area.width() / columns_;
    const int rowHeight = perColumn > 0 ? area.height() / perColumn : area.height();
    for (int i = 0; i < count; ++i) {
        const int col = i / perColumn;
        const int row = i % perColumn;
        QRadioButton* b = buttons_[size_t(i)];
        const int h = b->sizeHint().height();
        // Centred in its row: a 20 pixel button in a 40 pixel row starts 10 pixels down.
        b->setGeometry(area.x() + col * colWidth, area.y() + row * rowHeight + (rowHeight - h) / 2, colWidth, h);
    }
}

} // namespace kemto::ui
