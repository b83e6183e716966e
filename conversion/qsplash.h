#pragma once
// The splash window shown once during start-up, before the message loop.

#include "platform/ui/form.h"

class QLabel;

namespace kemto::ui {
class TBevel;
}

namespace kemto::conversion {

class TSplashForm : public kemto::ui::TForm {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    QLabel* Label1;
    kemto::ui::TBevel* Bevel1;
    QLabel* Image1;
    QLabel* Label2; // the maker's details
    QLabel* Label3;

    void FormShow();

    // Shows the window and waits, letting no user input through, until the
    // window system has put it on screen and it has painted itself there
    // (at most waitLimitMs), so that what follows may hold up the event
    // loop with the window already painted.
    void showPainted(int waitLimitMs = 2000);
    // The window has painted itself since it was last shown.
    bool painted() const { return painted_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool painted_ = false;
};

// The live splash window during start-up, or nullptr.
extern TSplashForm* SplashForm;

} // namespace kemto::conversion
