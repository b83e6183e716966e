/*
 * Sets up a list report and prints the header and footer of its pages. Both change the printer's
 * margins and font for their own lines and then put back the values the rows use, so they can run
 * between rows of any page.
 */
#include "platform/ui/listpages.h"

#include "platform/core/numtext.h"
#include "platform/ui/reportprinter.h"

#include <QLocale>

namespace kemto::ui {

namespace {
const QString arial = QStringLiteral("Arial");
}

void setUpListPrinter(TReportPrinter& rp)
{
    rp.Orientation = TOrientation::poLandscape;
    rp.LinesPerInch = listLinesPerInch;
    rp.MarginTop = listMarginTop;
    rp.MarginBottom = listMarginBottom;
    rp.ScaleX = rp.ScaleY = 100;
    rp.StatusFormat = QStringLiteral("Printing page %p");
    rp.Title = QStringLiteral("ReportPrinter Report");
}

QString listStamp(const QDateTime& when)
{
    // Follows the user's system settings, so the stamp's form differs between machines.
    const QLocale locale = QLocale::system();
    return QStringLiteral("Date: ") + locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" Time: ")
           + locale.toString(when.time(), QLocale::LongFormat);
}

void printListHeader(TReportPrinter& rp, const QString& title)
{
    // Holds for the title only; listMarginTop has to be back before the rows follow.
    rp.MarginTop = 0.5;
    rp.SetFont(arial, 12);
    rp.Home();
    rp.PrintCenter(title, rp.PageWidth() / 2);
    rp.MarginTop = listMarginTop;
    rp.SetFont(arial, 8);
}

void printListFooter(TReportPrinter& rp, const QString& stamp)
{
    rp.MarginBottom = 0.5;
    rp.MarginLeft = 1;
    rp.MarginRight = 1;
    rp.SetFont(arial, 8);
    rp.PrintFooter(QStringLiteral("Page ") + QString::fromStdString(numtext::integerText(rp.CurrentPage())),
                   TPrintJustify::pjLeft);
    rp.PrintFooter(QStringLiteral("Conversion Kemto"), TPrintJustify::pjCenter);
    rp.PrintFooter(stamp, TPrintJustify::pjRight);
    rp.MarginBottom = listMarginBottom;
    // The rows use side margins of 0; left at 1, they would shift on the next page.
    rp.MarginLeft = 0;
    rp.MarginRight = 0;
    rp.SetFont(arial, 8);
}

} // namespace kemto::ui
