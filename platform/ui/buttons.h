#pragma once
// Buttons. A click by the user runs OnClick through the guard; Click()
// from code runs it directly (its exceptions reach the caller). A button
// with a modal result closes its form with that result after OnClick.
// TSpeedButton never takes the focus, so pressing it does not make the
// focused control lose the focus (its focus-leave handler does not run).

#include "platform/ui/events.h"

#include <QPushButton>

namespace kemto::ui {

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(const QString& caption = QString(), QWidget* parent = nullptr);

    TNotifyEvent OnClick;
    int ModalResult = 0;

    // Clicks the button from code: OnClick, then the modal result.
    void Click();

private:
    void userClicked();
    void applyModalResult();
};

// The designs' bitmap button: a button like any other here.
class TBitBtn : public TButton {
    Q_OBJECT
public:
    using TButton::TButton;
};

class TSpeedButton : public TButton {
    Q_OBJECT
public:
    explicit TSpeedButton(const QString& caption = QString(), QWidget* parent = nullptr);
};

} // namespace kemto::ui
