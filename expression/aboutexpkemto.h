#pragma once
// TfrmAboutExpKemto: "About Expression Kemto", the calculator's About box.

#include "platform/ui/form.h"

class QPlainTextEdit;

namespace kemto::ui {
class TBitBtn;
class TPanel;
} // namespace kemto::ui

namespace kemto::expression {

class TfrmAboutExpKemto : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmAboutExpKemto(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TBitBtn* BitBtn1 = nullptr; // OK

    // Puts the version into the memo's first line.
    void FormShow();
};

} // namespace kemto::expression
