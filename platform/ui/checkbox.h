#pragma once
// A check box whose OnClick runs whenever its state changes: ticked from
// code through setChecked (directly, so exceptions reach the caller), or
// by the user with the mouse or the keyboard (through the guard).
// OnMouseUp runs after a mouse button is released over the box, with the
// new state already in place (the filter dialog reacts to the mouse only).

#include "platform/ui/events.h"

#include <QCheckBox>

namespace kemto::ui {

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    // Hides QAbstractButton::setChecked so that the handler runs directly;
    // a change through the base class still runs it, through the guard.
    void setChecked(bool on);

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool setting_ = false;
};

} // namespace kemto::ui
