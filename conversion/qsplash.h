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
};

// The live splash window during start-up, or nullptr.
extern TSplashForm* SplashForm;

} // namespace kemto::conversion
