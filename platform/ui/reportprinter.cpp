/*
 * Prints a report through callbacks: Execute opens the printer, runs the page and body handlers
 * and finishes the job, while the handlers write text, tab cells, headers and footers. Positions
 * are kept in inches from the paper's corner and turned into printer pixels when something is
 * drawn. The cursor (x_, y_), the tab index and the cached font are shared by the writing methods.
 * Handlers may call Abort at any point, so aborted_ is tested again after callbacks and before
 * drawing.
 */
#include "platform/ui/reportprinter.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/ui/application.h"
#include "platform/ui/printing.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace kemto::ui {

TReportPrinter::TReportPrinter() : font_(QStringLiteral("Arial"), 10) {}

TReportPrinter::~TReportPrinter()
{
    // An active painter has to end while its printer still exists.
    if (painter_ && painter_->isActive())
        painter_->end();
}

// Without a printer, 72 dpi stands in, so measuring does not depend on a running job.
double TReportPrinter::dpiX() const { return printer_ ? printer_->resolution() : 72.0; }
double TReportPrinter::dpiY() const { return printer_ ? printer_->resolution() : 72.0; }

// Built on first use and kept, because each cell needs it. It is tied to the printer's resolution,
// so a change of font or printer has to go through fontChanged.
const QFont& TReportPrinter::printerFont()
{
    if (!printerFont_)
        printerFont_ = std::make_unique<QFont>(font_, printer_.get());
    return *printerFont_;
}

const QFontMetricsF& TReportPrinter::metrics()
{
    if (!metrics_)
        metrics_ = std::make_unique<QFontMetricsF>(printerFont(), printer_.get());
    return *metrics_;
}

void TReportPrinter::fontChanged()
{
    // The metrics were made from the printer font, so both are dropped together.
    metrics_.reset();
    printerFont_.reset();
}

double TReportPrinter::PlannedPageHeight(TOrientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePlanningPrinter(printer);
    printer.setPageOrientation(orientation == TOrientation::poLandscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    // In inches, with the orientation applied: Letter gives 11 upright and 8.5 in landscape.
    return printer.pageLayout().fullRect(QPageLayout::Inch).height();
}

int TReportPrinter::LinesPerPage(double pageHeight, double linesPerInch, double marginTop, double marginBottom)
{
    // An 11 inch page with half-inch margins at 6 lines per inch leaves 10 inches, so 60 lines.
    const double room = pageHeight - marginTop - marginBottom;
    // The same allowance as LinesLeft, so both count alike.
    return room <= 0 || linesPerInch <= 0 ? 0 : static_cast<int>(std::floor(room * linesPerInch + 1e-6));
}

long TReportPrinter::ListPageCount(long rows, int linesPerPage, int titleLines)
{
    // The first page holds the title lines and its rows, every page keeps
    // its last line empty.
    const long first = std::max(1L, long(linesPerPage) - 1 - titleLines);
    // The lower limit of 1 also keeps the division below from dividing by zero on a tiny page.
    const long later = std::max(1L, long(linesPerPage) - 1);
    if (rows <= first)
        return 1;
    // The rest is rounded up to whole pages. For 130 rows, 60 lines and 2 title lines, first is 57
    // and later 59; the other 73 rows need 2 pages, so the result is 3.
    return 1 + (rows - first + later - 1) / later;
}

double TReportPrinter::PageWidth() const
{
    // printer_ is kept after a job, so the size of the last printer used applies until the next
    // Execute. Before the first job, Letter size is assumed.
    if (printer_)
        return printer_->pageLayout().fullRect(QPageLayout::Inch).width();
    return Orientation == TOrientation::poLandscape ? 11.0 : 8.5;
}

double TReportPrinter::PageHeight() const
{
    if (printer_)
        return printer_->pageLayout().fullRect(QPageLayout::Inch).height();
    return Orientation == TOrientation::poLandscape ? 8.5 : 11.0;
}

// A line spacing of zero or less falls back to 6 lines per inch, so LinesLeft never divides by
// zero.
double TReportPrinter::LineHeight() const { return LinesPerInch > 0 ? 1.0 / LinesPerInch : 1.0 / 6.0; }

void TReportPrinter::Execute()
{
    aborted_ = false;
    // Cached fonts and metrics belong to the previous printer, which is replaced next.
    fontChanged();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    target_ = preparePrinter(*printer_, Title);
    // The first page takes the orientation set before the painter begins; a change to Orientation
    // in OnBeforePrint comes too late for it.
    printer_->setPageOrientation(Orientation == TOrientation::poLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    tabs_.clear();
    page_ = 0;
    try {
        // The printer exists and the old tabs are gone, so this handler can measure the real page
        // and set up tabs.
        if (OnBeforePrint)
            OnBeforePrint();
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_.get())) {
            // Dropped first, so that finish() in the catch block meets no painter that never
            // began. cannotPrint throws and does not return.
            painter_.reset();
            cannotPrint(*printer_, target_);
        }
        // Percentages: 100 leaves the size alone and 50 halves it. Positions and margins shrink as
        // well, not just the letters.
        painter_->scale(ScaleX / 100.0, ScaleY / 100.0);
        startPage();
        if (OnPrint && !aborted_)
            OnPrint();
        // The last page gets its footer here; earlier ones get theirs in NewPage.
        if (!aborted_)
            endPage();
    } catch (...) {
        finish();
        throw;
    }
    // The painter has to end before OnAfterPrint, as a PDF file is complete only then.
    finish();
    if (!aborted_ && OnAfterPrint)
        OnAfterPrint();
}

// Ends the job on both the normal and the error path. An aborted PDF is deleted after the painter
// has let go of it.
void TReportPrinter::finish()
{
    if (painter_) {
        if (painter_->isActive())
            painter_->end();
        painter_.reset();
    }
    if (aborted_ && target_.toPdf)
        QFile::remove(target_.pdfFile);
}

void TReportPrinter::Abort()
{
    if (aborted_)
        return;
    // Set first, so a repeated call returns at once and the writing methods stop drawing.
    aborted_ = true;
    if (painter_ && printer_) {
        // A printer job is cancelled at the printer; for a PDF, finish() removes the file once
        // Execute unwinds.
        if (!target_.toPdf)
            printer_->abort();
        // The painter is ended but not freed, since a writing method further up the call stack may
        // still use the pointer.
        if (painter_->isActive())
            painter_->end();
    }
}

void TReportPrinter::startPage()
{
    // The page number rises before the status text and the handlers, so they see the new page. The
    // cursor is home by then too.
    ++page_;
    Home();
    UpdateStatus();
    if (OnNewPage)
        OnNewPage();
    if (aborted_)
        return;
    // While this is up, writeCell records the lowest line written, which decides where the body
    // starts. It is lowered on an exception too, or later body text would count as header.
    inHeader_ = true;
    headerBottom_ = 0;
    try {
        if (OnPrintHeader)
            OnPrintHeader();
    } catch (...) {
        inHeader_ = false;
        throw;
    }
    inHeader_ = false;
    afterHeader();
}

void TReportPrinter::afterHeader()
{
    // With a top margin of 0.5 and two header lines at 6 per inch, the body starts at about 0.83.
    // An empty header leaves headerBottom_ at 0, so the margin counts.
    y_ = std::max(MarginTop, headerBottom_);
    x_ = MarginLeft;
    tabIndex_ = -1;
}

void TReportPrinter::endPage()
{
    if (OnPrintFooter)
        OnPrintFooter();
}

void TReportPrinter::NewPage()
{
    if (!Printing() || aborted_)
        return;
    // The footer has to go out before newPage(), while the old page can still be drawn on; its
    // handler may also abort.
    endPage();
    if (aborted_)
        return;
    if (!printer_->newPage())
        throw EInOutError("Cannot start a new page.");
    startPage();
}

void TReportPrinter::UpdateStatus()
{
    if (!StatusLabel)
        return;
    QString s = StatusFormat;
    s.replace(QStringLiteral("%p"), QString::fromStdString(numtext::integerText(page_)));
    StatusLabel->setText(s);
    // Repaints at once, because the report can keep the event loop from running.
    StatusLabel->repaint();
}

void TReportPrinter::SetFont(const QString& name, double points)
{
    if (font_.family() == name && font_.pointSizeF() == points)
        return;
    // Bold is a separate setting and survives a change of family or size.
    const bool bold = font_.bold();
    font_ = QFont(name);
    font_.setPointSizeF(points);
    font_.setBold(bold);
    fontChanged();
}

void TReportPrinter::SetBold(bool on)
{
    if (font_.bold() == on)
        return;
    font_.setBold(on);
    fontChanged();
}

void TReportPrinter::Home()
{
    x_ = MarginLeft;
    y_ = MarginTop;
    tabIndex_ = -1;
}

void TReportPrinter::NewLine()
{
    // Does not start a page by itself; the report checks LinesLeft and calls NewPage.
    y_ += LineHeight();
    x_ = MarginLeft;
    tabIndex_ = -1;
}

void TReportPrinter::GotoXY(double x, double y)
{
    // The tab index is left alone: the next tab character goes on from the last tab used on this
    // line.
    x_ = x;
    y_ = y;
}

int TReportPrinter::LinesLeft() const
{
    const double room = PageHeight() - MarginBottom - y_;
    // A small allowance, so that a line ending exactly on the margin counts.
    return room <= 0 ? 0 : static_cast<int>(std::floor(room / LineHeight() + 1e-6));
}

void TReportPrinter::ClearTabs()
{
    tabs_.clear();
    tabIndex_ = -1;
}

void TReportPrinter::SetTab(double pos, TPrintJustify justify, double width, int margin, unsigned border, int shade)
{
    // NA joins the cell to the one before: after a cell at 1.0 with width 2.5, the new one starts
    // at 3.5. The margin comes in hundredths of an inch, so 5 means 0.05.
    if (pos == NA)
        pos = tabs_.empty() ? MarginLeft : tabs_.back().pos + tabs_.back().width;
    tabs_.push_back(Tab{pos, width, justify, margin / 100.0, border, shade});
}

void TReportPrinter::writeCell(const QString& text, double left, double width, TPrintJustify j, double margin)
{
    if (!painter_ || !painter_->isActive() || aborted_)
        return;
    // Inches to pixels: at 600 dpi a left edge of 1.5 becomes 900.
    const QRectF cell(left * dpiX(), y_ * dpiY(), width * dpiX(), LineHeight() * dpiY());
    QRectF inner = cell.adjusted(margin * dpiX(), 0, -margin * dpiX(), 0);
    int align = Qt::AlignVCenter | Qt::TextSingleLine;
    align |= j == TPrintJustify::pjCenter  ? Qt::AlignHCenter
             : j == TPrintJustify::pjRight ? Qt::AlignRight
                                           : Qt::AlignLeft;
    const QFont& f = printerFont();
    // A text wider than its cell is cut to the characters that fit, so
    // nothing runs into the next cell.
    const QFontMetricsF& fm = metrics();
    QString shown = text;
    if (fm.horizontalAdvance(shown) > inner.width()) {
        // The longest start that fits, found by halving.
        qsizetype lo = 0, hi = shown.size();
        while (lo < hi) {
            // The first lo characters are known to fit. Rounding up makes progress certain: with
            // lo 3 and hi 4, mid is 4, while rounding down would test 3 for ever. If not even one
            // character fits, lo stays 0 and the cell is empty.
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fm.horizontalAdvance(shown.left(mid)) <= inner.width())
                lo = mid;
            else
                hi = mid - 1;
        }
        shown.truncate(lo);
    }
    painter_->setFont(f);
    painter_->setPen(Qt::black);
    painter_->drawText(inner, align, shown);
    // Uses the line's full height, so the body clears the header line and not just its letters.
    if (inHeader_)
        headerBottom_ = std::max(headerBottom_, y_ + LineHeight());
}

void TReportPrinter::drawText(const QString& text, double x, TPrintJustify j)
{
    if (!painter_ || !painter_->isActive() || aborted_)
        return;
    const double w = metrics().horizontalAdvance(text) / dpiX();
    // x is the anchor: for text 2 inches wide at 4.25, centring starts at 3.25 and right
    // justification at 2.25.
    const double left = j == TPrintJustify::pjCenter ? x - w / 2 : j == TPrintJustify::pjRight ? x - w : x;
    // The extra hundredth of an inch keeps rounding from making writeCell cut the last character.
    writeCell(text, left, w + 0.01, TPrintJustify::pjLeft, 0);
}

void TReportPrinter::Print(const QString& text)
{
    if (!Printing() || aborted_)
        return;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // The part before the first tab character uses no tab. The index lasts across Print calls,
        // so a line can be built from several of them until NewLine resets it.
        if (i > 0)
            ++tabIndex_;
        if (i > 0 && tabIndex_ >= 0 && tabIndex_ < int(tabs_.size())) {
            const Tab& t = tabs_[size_t(tabIndex_)];
            // Shade and border are drawn for an empty part too, which keeps table rows closed. The
            // shade goes first, or it would cover the text.
            if (t.shade > 0) {
                // Percent of black: 0 is white, 100 black, and 20 gives 255 - 51 = 204.
                const int grey = 255 - std::clamp(t.shade, 0, 100) * 255 / 100;
                painter_->fillRect(QRectF(t.pos * dpiX(), y_ * dpiY(), t.width * dpiX(), LineHeight() * dpiY()),
                                   QColor(grey, grey, grey));
            }
            writeCell(part, t.pos, t.width, t.justify, t.margin);
            if (t.border != BOXLINENONE) {
                const double l = t.pos * dpiX(), r = (t.pos + t.width) * dpiX();
                const double top = y_ * dpiY(), bottom = (y_ + LineHeight()) * dpiY();
                QPen pen(Qt::black);
                // A hundredth of an inch at any resolution, 6 pixels at 600 dpi.
                pen.setWidthF(dpiX() / 100.0);
                painter_->setPen(pen);
                if (t.border & BOXLINELEFT)
                    painter_->drawLine(QPointF(l, top), QPointF(l, bottom));
                if (t.border & BOXLINERIGHT)
                    painter_->drawLine(QPointF(r, top), QPointF(r, bottom));
                if (t.border & BOXLINETOP)
                    painter_->drawLine(QPointF(l, top), QPointF(r, top));
                if (t.border & BOXLINEBOTTOM)
                    painter_->drawLine(QPointF(l, bottom), QPointF(r, bottom));
            }
            // Text past the last tab continues from this cell's right edge.
            x_ = t.pos + t.width;
        } else if (!part.isEmpty()) {
            // Text before the first tab, or past the last one, runs on from
            // the cursor.
            const double w = metrics().horizontalAdvance(part) / dpiX();
            writeCell(part, x_, w + 0.01, TPrintJustify::pjLeft, 0);
            x_ += w;
        }
    }
}

void TReportPrinter::PrintLn(const QString& text)
{
    Print(text);
    NewLine();
}

void TReportPrinter::PrintCenter(const QString& text, double x) { drawText(text, x, TPrintJustify::pjCenter); }

void TReportPrinter::PrintLeft(const QString& text, double x) { drawText(text, x, TPrintJustify::pjLeft); }

void TReportPrinter::PrintRight(const QString& text, double x) { drawText(text, x, TPrintJustify::pjRight); }

// Writes text on the line whose top is at y, justified between the left and
// right margins; the cursor stays where it was.
void TReportPrinter::printBetweenMargins(const QString& text, TPrintJustify justify, double y)
{
    const double keepY = y_;
    // drawText takes its line from y_, so the cursor is moved for the call and put back
    // afterwards.
    y_ = y;
    const double left = MarginLeft, right = PageWidth() - MarginRight;
    const double x = justify == TPrintJustify::pjLeft    ? left
                     : justify == TPrintJustify::pjRight ? right
                                                         : (left + right) / 2;
    drawText(text, x, justify);
    y_ = keepY;
}

void TReportPrinter::PrintFooter(const QString& text, TPrintJustify justify)
{
    // The footer takes the last line above the bottom margin: on 11 inches with a 0.5 margin at 6
    // lines per inch its top is at about 10.33. LinesLeft still counts that line, so a body with a
    // footer has to stop one line early.
    printBetweenMargins(text, justify, PageHeight() - MarginBottom - LineHeight());
}

void TReportPrinter::PrintHeader(const QString& text, TPrintJustify justify)
{
    // Inside OnPrintHeader this line also pushes the body down; elsewhere it leaves the body's
    // start alone.
    printBetweenMargins(text, justify, MarginTop);
}

} // namespace kemto::ui
