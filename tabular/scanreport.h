#pragma once
// The printed report of a tabular run: the report table's record number and
// its first six columns as a landscape list, boxed columns cut to their
// widths (tabular/engine/printcolumns.h), the column titles (the fields'
// display labels) on the first page only, a new page whenever one line is
// left, "Conversion Report" over every page and a footer with the page, the
// program's name and the date and time the print was started.

#include "platform/ui/printing.h"
#include "platform/ui/reportprinter.h"

#include <QDateTime>

#include <functional>

class QLabel;

namespace kemto::dataset {
class TTable;
}

namespace kemto::tabular {

class TScanReport {
public:
    TScanReport();

    ui::TReportPrinter ReportPrinter1;
    // Taken when the print button was pressed; every footer shows it.
    QDateTime printStartTime;

    // The table holds the record number and six columns at least.
    static bool Printable(const dataset::TTable& table);

    // Prints the table's rows from its first, showing the page in `status`;
    // `aborted` is asked before every row and ends the job when it says so.
    // The table is only read (its cursor moves).
    void Print(dataset::TTable& table, QLabel* status, const std::function<bool()>& aborted);

    bool Aborted() const { return ReportPrinter1.Aborted(); }
    const ui::TPrintTarget& Target() const { return ReportPrinter1.Target(); }
};

} // namespace kemto::tabular
