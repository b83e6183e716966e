#pragma once
// The About window: the program's name, version and the maker's notices,
// opened modally from the main window's Help menu. It frees itself when it
// closes.
//
//     QPointer<TfrmAbout> about = new TfrmAbout(this);
//     about->ShowModal();

#include "platform/ui/form.h"

class QLabel;
class QTabWidget;

namespace kemto::ui {
class TBitBtn;
}

namespace kemto::conversion {

class TSizingPanel;

class TfrmAbout : public kemto::ui::TForm {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

    TSizingPanel* SizingPanel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label1; // the maker's details
    QLabel* Label2;
    QTabWidget* TabbedNotebook1;
    TSizingPanel* SizingPanel2;
    kemto::ui::TBitBtn* BitBtn1;

    void FormShow();
    void BitBtn1Click();
};

} // namespace kemto::conversion
