/*
 * Runs the small dialog that starts or aborts a report, with two behaviours chosen by the print
 * caller id. FormShow adapts the layout to the caller, the Print button runs the report callback,
 * and Abort passes the request on. Closing is tied to the running_ count: while a TReportRun
 * exists, Abort just marks the close as pending, and the last TReportRun to end carries it out.
 */
#include "platform/ui/prntabrt.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/screencursor.h"

#include <QLabel>

namespace kemto::ui {

namespace {

// Shared by all dialogs and read at each use, so changing it while a dialog is open also changes
// what its Abort does.
QString printCaller;

constexpr int clientWidth = 222;
constexpr int clientHeight = 68;
constexpr int scanWidth = 179;

QFont arialBold()
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    return f;
}

} // namespace

void SetPrintCaller(const QString& caller) { printCaller = caller.left(4); }

QString PrintCaller() { return printCaller; }

TfrmPrintAbort::TfrmPrintAbort(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmPrintAbort"));
    setWindowTitle(QStringLiteral("Printing"));
    setAttribute(Qt::WA_DeleteOnClose);
    setBorderStyle(TBorderStyle::bsDialog);
    setBorderIcons(0);
    setScreenCenter(true);
    setClientSize(clientWidth, clientHeight);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(arialBold());
    Label1->setStyleSheet(QStringLiteral("color: black"));
    Label1->setGeometry(52, 8, clientWidth - 56, 18);
    Button1 = new TButton(QStringLiteral("Abort"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(arialBold());
    Button1->setGeometry(14, 29, 89, 33);
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(QStringLiteral("Print"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFont(arialBold());
    Button2->setGeometry(112, 29, 89, 33);
    Button2->OnClick = [this] { Button2Click(); };
    setDefaultButton(Button2);

    OnShow = [this] { FormShow(); };
}

TfrmPrintAbort::~TfrmPrintAbort() = default;

void TfrmPrintAbort::FormShow()
{
    if (PrintCaller() != QLatin1String(printCallerScan))
        return;
    // The scan form is 179 wide: the label keeps 4 pixels free on each side, and the 89 pixel
    // Abort button moves close to the middle.
    Label1->move(4, Label1->y());
    Label1->resize(scanWidth - 8, Label1->height());
    Button1->move(47, Button1->y());
    Button2->hide();
    // Button2 was the default button and is now hidden.
    setDefaultButton(nullptr);
    setFixedSize(scanWidth, clientHeight);
}

void TfrmPrintAbort::Button1Click()
{
    const QString caller = PrintCaller();
    // For "main" the report polls abortRequested(); for "scan" the caller's own handler has to
    // record the request.
    if (caller == QLatin1String(printCallerMain))
        abortRequested_ = true;
    else if (caller == QLatin1String(printCallerScan) && OnScanAbort)
        OnScanAbort();
    if (running_ > 0) {
        // The report ends at its next row; the dialog goes with it.
        closePending_ = true;
        Button1->setEnabled(false);
        return;
    }
    TApplication::ProcessMessages();
    close();
}

void TfrmPrintAbort::Button2Click()
{
    // Set before the kind is checked, so the caller has to restore the cursor even when nothing is
    // printed.
    setScreenCursor(TCursor::crHourGlass);
    if (reportKind != 1 && reportKind != 2)
        return;
    // The report callback can let messages through, and the dialog may be gone when it returns;
    // the QPointer is then null.
    QPointer<TfrmPrintAbort> self(this);
    // Stops a second Print while the first report handles messages.
    Button2->setEnabled(false);
    {
        // The inner scope ends the run before close() below, and also when the callback throws.
        TReportRun run(this);
        if (OnPrintReport)
            OnPrintReport(reportKind);
    }
    if (self)
        close();
}

TfrmPrintAbort::TReportRun::TReportRun(TfrmPrintAbort* dialog) : dialog_(dialog)
{
    if (dialog_)
        ++dialog_->running_;
}

TfrmPrintAbort::TReportRun::~TReportRun()
{
    if (!dialog_)
        return;
    // Runs may nest, so just the last one closes. dialog_ turns null if the dialog was destroyed
    // meanwhile.
    if (--dialog_->running_ == 0 && dialog_->closePending_)
        dialog_->close();
}

} // namespace kemto::ui
