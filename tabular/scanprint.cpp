// The Tabular Conversion window's report options, carry-over columns and
// printed report.
#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/printing.h"
#include "platform/ui/prntabrt.h"
#include "platform/ui/screencursor.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/printcolumns.h"
#include "tabular/engine/reportoptions.h"
#include "tabular/report.h"
#include "tabular/scan.h"
#include "tabular/scanreport.h"
#include "tabular/slctass.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>

namespace kemto::tabular {

namespace {
// Local shorthand for turning the engine's std::string texts into QString for captions and labels.
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

// --- Report options ------------------------------------------------------------

TReportOptions TfrmScan::reportOptions() const
{
    // Filled by position, so the order here has to match the members of TReportOptions, with the
    // five group flags as a nested list in the order basic, abbreviations, scientific, business,
    // audit.
    return {reportFileName,
            reportDir,
            reportSeparator,
            reportEncloser,
            {reportGroupBasic, reportGroupAbbreviations, reportGroupScientific, reportGroupBusiness, reportGroupAudit}};
}

// The inverse of reportOptions: an option added to one has to be added to the other, or the
// dialog's choice is lost. Label10 and Label17 get the same text, so both run pages show one
// shared result file.
void TfrmScan::takeReportOptions(const TReportOptions& options)
{
    const QString label = q(options.Label());
    Label10->setText(label);
    Label17->setText(label);
    reportSeparator = options.separator;
    reportEncloser = options.encloser;
    reportDir = options.dir;
    reportFileName = options.fileName;
    reportGroupBasic = options.groups.basic;
    reportGroupAbbreviations = options.groups.abbreviations;
    reportGroupScientific = options.groups.scientific;
    reportGroupBusiness = options.groups.business;
    reportGroupAudit = options.groups.audit;
    showReportSeparators();
}

void TfrmScan::btnMultiReportClick()
{
    // The dialog starts from a value built for it, so leaving it without OK changes none of the
    // window's options.
    TfrmReport dialog(reportOptions(), OpenDialog1, this);
    const int result = dialog.ShowModal();
    pointHintHere();
    if (result == ui::mrOk)
        takeReportOptions(dialog.options);
}

// --- Carry-over columns ----------------------------------------------------------

std::vector<std::string> TfrmScan::incomingLabels() const
{
    std::vector<std::string> labels;
    // With no open table the list stays empty. Labels are added in field order, so a label's
    // position is its field number, which is what carryColumns stores.
    if (tblIncoming->Active())
        for (int f = 0; f < tblIncoming->FieldCount(); ++f)
            labels.push_back(tblIncoming->Fields(f)->DisplayLabel());
    return labels;
}

void TfrmScan::btnSelectCarryClick()
{
    std::vector<int> carried;
    for (int i = 0; i < carryColumns.Count(); ++i)
        carried.push_back(carryColumns.GetItem(i));
    TfrmAssetBuild dialog(incomingLabels(), carried, this);
    if (dialog.ShowModal() == ui::mrOk) {
        carryColumns.Clear();
        for (int f : dialog.Result())
            carryColumns.Add(f);
    }
    pointHintHere();
    lbCarryCount->setCaption(q(numtext::integerText(carryColumns.Count())));
}

// --- The printed report ------------------------------------------------------------

void TfrmScan::sbPrintMultiClick(int senderTag)
{
    // Messages go through while a report prints, so this can be entered again; without the check a
    // second click would swap printTable, printApollo and printSource under the running job.
    if (printing_)
        return;
    // Tag 1 prints the single-factor report, any other tag the multifactor one.
    const bool single = senderTag == 1;
    printTable = single ? tblReportSingle.get() : tblReportMulti.get();
    printApollo = single ? aplReportSingle : aplReportMulti;
    printSource = single ? srcReportSingle.get() : srcReportMulti.get();
    if (!ReportPrinter1)
        ReportPrinter1 = std::make_unique<TScanReport>();
    ReportPrinter1->printStartTime = QDateTime::currentDateTime();
    if (printReport())
        ui::tellPrintTarget(ReportPrinter1->Target());
}

bool TfrmScan::printReport()
{
    printSource->SetEnabled(false);
    // Whatever happens, the Printing dialog goes and the grid shows its
    // table again from the first row.
    QPointer<ui::TfrmPrintAbort> dialog;
    // Set up before the first return, so the too-few-fields exit also enables printSource again.
    // The dialog is captured by reference and still null on that path, and QPointer turns null if
    // the dialog is deleted earlier, so close reaches only a live one. Declared first, this runs
    // last, after hold and busy have been undone.
    Finally end([this, &dialog] {
        if (!printAborted && dialog)
            dialog->close();
        ui::setScreenCursor(ui::TCursor::crDefault);
        if (printTable->Active()) {
            printApollo->GoTop();
            printTable->Refresh();
        }
        printSource->SetEnabled(true);
    });
    if (!TScanReport::Printable(*printTable)) {
        ui::MessageDlg(QString::fromLatin1(tooFewFieldsText), ui::TMsgDlgType::mtInformation, ui::mbOK);
        return false;
    }

    // While the report prints, messages go through once a row: the pages,
    // the run buttons and the window's close wait until it is over, so
    // nothing changes or closes the table being printed.
    ScopedValue<bool> busy(printing_, true);
    // Remembers the enabled states instead of switching both on, so a control that was already
    // disabled stays so. The initializer reads them before the two setEnabled(false) calls.
    struct Hold {
        QWidget* pages;
        QWidget* ok;
        bool pagesOn, okOn;
        ~Hold()
        {
            pages->setEnabled(pagesOn);
            ok->setEnabled(okOn);
        }
    } hold{TabbedNotebook1, BitBtn1, TabbedNotebook1->isEnabled(), BitBtn1->isEnabled()};
    TabbedNotebook1->setEnabled(false);
    BitBtn1->setEnabled(false);

    printAborted = false;
    ui::SetPrintCaller(QString::fromLatin1(ui::printCallerScan));
    dialog = new ui::TfrmPrintAbort(this);
    // The abort only raises a flag; Print asks for it before each row and ends the job itself.
    dialog->OnScanAbort = [this] { printAborted = true; };
    dialog->show();
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    {
        ui::TfrmPrintAbort::TReportRun run(dialog);
        ReportPrinter1->Print(*printTable, dialog->Label1, [this] { return printAborted; });
    }
    return !ReportPrinter1->Aborted();
}

} // namespace kemto::tabular
