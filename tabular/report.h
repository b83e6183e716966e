#pragma once
// TfrmReport: the "Report Options" dialog. It chooses what a run writes
// besides its report table: the result file's folder and name (typed, or
// chosen with btnFileGet, which always gives the name the extension
// "kem"), its separators through the separator dialog in its "report"
// mode, and the report groups. It works on a copy of the options; after OK
// the opener takes `options`, where the folder and name are those the two
// boxes show, so the label of the result file shows the path a run writes.
// Cancel leaves the opener's options as they were.

#include "platform/ui/form.h"
#include "tabular/engine/reportoptions.h"

class QGroupBox;
class QLabel;

namespace kemto::ui {
class TBitBtn;
class TButton;
class TCheckBox;
class TEdit;
class TOpenDialog;
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::tabular {

class TfrmReport : public ui::TForm {
    Q_OBJECT

public:
    // openDialog: the opener's file dialog, which btnFileGet shows.
    TfrmReport(const TReportOptions& current, ui::TOpenDialog& openDialog, QWidget* parent = nullptr);

    // The dialog's copies; after OK, the options chosen.
    TReportOptions options;

    QGroupBox* GroupBox6 = nullptr; // "Report"
    QGroupBox* GroupBox1 = nullptr; // "File Name"
    ui::TEdit* Edit3 = nullptr;     // folder
    ui::TEdit* Edit2 = nullptr;     // file name
    ui::TSpeedButton* btnFileGet = nullptr;
    QLabel* Label1 = nullptr; // "Delimiters"
    ui::TButton* btnSeparator = nullptr;
    ui::TCheckBox* cbBasic = nullptr;
    ui::TCheckBox* cbAbbr = nullptr;
    ui::TCheckBox* cbScientific = nullptr;
    ui::TCheckBox* cbBusiness = nullptr;
    ui::TCheckBox* cbAudit = nullptr;
    ui::TPanel* Panel1 = nullptr; // also the status line
    ui::TBitBtn* btnHelp = nullptr;
    ui::TBitBtn* btnCancel = nullptr;
    ui::TBitBtn* BitBtn1 = nullptr; // OK

    void FormShow();
    void FormClose();
    void btnFileGetClick();
    void btnSeparatorClick();
    void btnHelpClick();
    void btnCancelClick();
    void BitBtn1Click();

private:
    ui::TOpenDialog& openDialog_;
    void showSeparators();
};

} // namespace kemto::tabular
