#pragma once
// TfrmPrintAbort: the "Printing" dialog, a status line and an Abort button
// beside a running report, for its two callers, told apart by the print
// caller (at most four characters):
//
// - "main", the main window's printed lists: the dialog is shown modally
//   with a Print button; Print runs OnPrintReport with reportKind (1 the
//   factor list, 2 the unit list; any other kind prints nothing) under the
//   hourglass, and the dialog closes when the report is over. The caller
//   then closes the dialog if it is still there and puts the default cursor
//   back, also when an error passed.
// - "scan", the tabular window's report: the dialog is shown without
//   blocking and only shows its label (the report's status label) and
//   Abort, which runs OnScanAbort (the caller's abort flag). The caller
//   prints itself, letting messages through after every row and stopping
//   when its flag is set.
//
// Abort while a report runs only asks: the report loop sees the request at
// its next row and ends, and the dialog closes once the report is over
// (each caller holds a TReportRun while its report runs), so nothing reads
// a closed table or a freed window. Abort with no report running closes the
// dialog at once. The dialog frees itself when it closes.
//
//     SetPrintCaller("scan");
//     auto* dialog = new TfrmPrintAbort(this);
//     dialog->OnScanAbort = [this] { printAborted = true; };
//     report.StatusLabel = dialog->Label1;
//     dialog->show();
//     { TfrmPrintAbort::TReportRun run(dialog); report.Execute(); }

#include "platform/ui/form.h"

#include <QPointer>
#include <QString>
#include <functional>

class QLabel;

namespace kemto::ui {

class TButton;

inline constexpr const char* printCallerMain = "main";
inline constexpr const char* printCallerScan = "scan";

// Keeps the first four characters of the caller id; the dialog shown next
// reads it.
void SetPrintCaller(const QString& caller);
QString PrintCaller();

class TfrmPrintAbort : public TForm {
    Q_OBJECT
public:
    explicit TfrmPrintAbort(QWidget* parent = nullptr);
    ~TfrmPrintAbort() override;

    QLabel* Label1 = nullptr;   // the status line
    TButton* Button1 = nullptr; // "Abort"
    TButton* Button2 = nullptr; // "Print" ("main" only)

    // 0 nothing to print, 1 the factor list, 2 the unit list.
    int reportKind = 0;
    // Abort was pressed while the caller is "main".
    bool abortRequested() const { return abortRequested_; }
    void clearAbortRequest() { abortRequested_ = false; }

    std::function<void(int reportKind)> OnPrintReport;
    TNotifyEvent OnScanAbort;

    // Held by a caller while its report runs.
    class TReportRun {
    public:
        explicit TReportRun(TfrmPrintAbort* dialog);
        ~TReportRun();
        TReportRun(const TReportRun&) = delete;
        TReportRun& operator=(const TReportRun&) = delete;

    private:
        QPointer<TfrmPrintAbort> dialog_;
    };
    bool reportRunning() const { return running_ > 0; }

    void FormShow();
    void Button1Click(); // Abort
    void Button2Click(); // Print

private:
    bool abortRequested_ = false;
    int running_ = 0;
    bool closePending_ = false;
};

} // namespace kemto::ui
