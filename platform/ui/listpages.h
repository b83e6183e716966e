#pragma once
// The page frame of the program's landscape list reports (the catalogue's
// unit and factor lists, the tabular conversion's report): 8 lines per inch
// between margins of 0.75 inch, the title centred in Arial 12 above every
// page's rows, and a footer of "Page n", the program's name and the one
// date and time of the report.

#include <QDateTime>
#include <QString>

namespace kemto::ui {

class TReportPrinter;

inline constexpr double listLinesPerInch = 8;
inline constexpr double listMarginTop = 0.75;
inline constexpr double listMarginBottom = 0.75;

// Landscape, 8 lines per inch, the margins, full scale, the status format
// "Printing page %p" and the job title.
void setUpListPrinter(TReportPrinter& rp);

// "Date: " with the short date, " Time: " with the time, as every footer of
// a report shows the moment it was started.
QString listStamp(const QDateTime& when);

// The page header: the title centred on the middle of the page, in Arial
// 12 half an inch down; the rows then go on in Arial 8.
void printListHeader(TReportPrinter& rp, const QString& title);

// The page footer: "Page n" left, "Conversion Kemto" centred and the stamp
// right, between margins of 1 inch, half an inch above the paper's edge.
void printListFooter(TReportPrinter& rp, const QString& stamp);

} // namespace kemto::ui
