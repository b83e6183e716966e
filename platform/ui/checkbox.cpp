#include "platform/ui/checkbox.h"

#include "platform/ui/guard.h"

#include <QMouseEvent>

namespace kemto::ui {

TCheckBox::TCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    // Every change of state: the user's (mouse, Space) and one made
    // through the base class, which cannot run the handler directly.
    connect(this, &QAbstractButton::toggled, this, [this](bool) {
        if (setting_ || !OnClick)
            return;
        auto h = OnClick;
        guarded(h);
    });
}

void TCheckBox::setChecked(bool on)
{
    if (on == isChecked())
        return;
    setting_ = true;
    QCheckBox::setChecked(on);
    setting_ = false;
    if (OnClick) {
        auto h = OnClick;
        h();
    }
}

void TCheckBox::mouseReleaseEvent(QMouseEvent* e)
{
    QCheckBox::mouseReleaseEvent(e);
    if (OnMouseUp) {
        auto h = OnMouseUp;
        guarded(h);
    }
}

} // namespace kemto::ui
