/*
 * Prints a report table by giving TReportPrinter lambdas for header, footer and body and then
 * calling Execute. The body walks the table's cursor from the first row and turns each record into
 * one line of tabbed cells, placed by tab stops taken from printColumns. Callers check Printable
 * first and set printStartTime before Print, because the footer stamp is made from it once, up
 * front.
 */
#include "tabular/scanreport.h"

#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/listpages.h"
#include "tabular/engine/printcolumns.h"

#include <QLabel>

namespace kemto::tabular {

namespace {

void setTabs(ui::TReportPrinter& rp, int margin)
{
    // Old tabs are cleared because page one calls this twice, with margin 1 for the titles and 2
    // for the rows.
    rp.ClearTabs();
    for (size_t i = 0; i < printColumns.size(); ++i)
        rp.SetTab(i == 0 ? firstColumnAt : ui::NA,
                  printColumns[i].align == TPrintAlign::centre ? ui::TPrintJustify::pjCenter
                                                               : ui::TPrintJustify::pjLeft,
                  printColumns[i].width, margin, ui::BOXLINEALL, 0);
}

QString line(const std::function<std::string(int column)>& text)
{
    QString out;
    // Each cell gets a leading tab, the first included, so the first cell lands on the first tab
    // stop and not at the left edge.
    for (int c = 0; c < printedColumns; ++c)
        out += QLatin1Char('\t') + QString::fromStdString(text(c));
    return out;
}

} // namespace

TScanReport::TScanReport() { ui::setUpListPrinter(ReportPrinter1); }

bool TScanReport::Printable(const dataset::TTable& table)
{
    return table.Active() && table.FieldCount() >= printableFields;
}

void TScanReport::Print(dataset::TTable& table, QLabel* status, const std::function<bool()>& aborted)
{
    ui::TReportPrinter& rp = ReportPrinter1;
    // The events see this call's locals: they go with it.
    Finally clear([&rp] { rp.OnPrint = rp.OnPrintHeader = rp.OnPrintFooter = nullptr; });
    rp.StatusLabel = status;
    const QString stamp = ui::listStamp(printStartTime);
    rp.OnPrintHeader = [&] { ui::printListHeader(rp, QStringLiteral("Conversion Report")); };
    rp.OnPrintFooter = [&] { ui::printListFooter(rp, stamp); };
    rp.OnPrint = [&] {
        const QString titles = line([&](int c) { return printTitle(c, table.Fields(c)->DisplayLabel()); });
        rp.UpdateStatus();
        rp.SetFont(QStringLiteral("Arial"), 8);
        rp.Home();
        if (rp.CurrentPage() == 1) {
            setTabs(rp, 1);
            rp.PrintLn(titles);
        }
        setTabs(rp, 2);
        table.First();
        const long rows = table.RecordCount();
        for (long n = 0; n < rows && !table.Eof() && rp.LinesLeft() >= 1; ++n) {
            // The last line of every page stays empty.
            if (rp.LinesLeft() == 1)
                rp.NewPage();
            // Messages are let through before the flag is read, so an abort clicked while the
            // previous row printed stops the job before this row goes out.
            ui::TApplication::ProcessMessages();
            if (aborted()) {
                rp.Abort();
                return;
            }
            rp.PrintLn(line([&](int c) { return printCell(c, table.Fields(c)->AsString()); }));
            table.Next();
        }
    };
    rp.Execute();
}

} // namespace kemto::tabular
