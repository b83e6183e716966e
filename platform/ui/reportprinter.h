#pragma once
// The report printer: pages with margins, fonts, boxed tab columns, a
// header and a footer per page, page events and a status label, in inches,
// portrait or landscape, on the print target of printing.h.
//
// Execute runs: OnBeforePrint; page 1 (OnNewPage, OnPrintHeader); OnPrint,
// the body, which prints lines and calls NewPage for page breaks (each
// break runs OnPrintFooter, then on the new page OnNewPage and
// OnPrintHeader); OnPrintFooter of the last page; OnAfterPrint.
//
// The cursor stands on a line LineHeight high (1 / LinesPerInch). Home goes
// to the first line under the top margin at the left margin. Print writes
// at the cursor and stays on the line; PrintLn also ends the line. A tab
// character in a printed text moves to the next tab set with SetTab; the
// text after it is written into that tab's cell, justified and clipped to
// its width, and the cell's border lines are drawn. Tab positions are
// measured from the paper's left edge. After the header of a new page the
// cursor stands on the first line below both the header and the top margin.
// Abort ends the job: nothing further is printed and a PDF target file is
// removed.
//
// Pages of a list report (a title line on the first page, one row per line,
// a new page whenever one line is left, as the catalogue lists and the
// tabular report print) can be worked out before the job: LinesPerPage and
// ListPageCount, with the page height PlannedPageHeight gives.

#include "platform/ui/events.h"
#include "platform/ui/printing.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFontMetricsF;
class QLabel;
class QPainter;
class QPrinter;

namespace kemto::ui {

enum class TOrientation { poPortrait, poLandscape };
enum class TPrintJustify { pjLeft, pjCenter, pjRight };

// Border lines of a tab cell; combine with |.
enum TBoxLine : unsigned {
    BOXLINENONE = 0,
    BOXLINELEFT = 1,
    BOXLINERIGHT = 2,
    BOXLINETOP = 4,
    BOXLINEBOTTOM = 8,
    BOXLINEALL = 15,
};

// "follows": the tab starts where the one before it ends.
inline constexpr double NA = -1.0e300;

class TReportPrinter {
public:
    TReportPrinter();
    ~TReportPrinter();
    TReportPrinter(const TReportPrinter&) = delete;
    TReportPrinter& operator=(const TReportPrinter&) = delete;

    // Settings (inches).
    TOrientation Orientation = TOrientation::poPortrait;
    double LinesPerInch = 6;
    double MarginTop = 0.5;
    double MarginBottom = 0.5;
    double MarginLeft = 0;
    double MarginRight = 0;
    int ScaleX = 100; // per cent
    int ScaleY = 100;
    QString Title = QStringLiteral("ReportPrinter Report");
    QPointer<QLabel> StatusLabel;
    QString StatusFormat = QStringLiteral("Printing page %p");

    // Events; an exception in one ends the job (the printer is closed, a
    // PDF target keeps what was printed) and reaches Execute's caller.
    TNotifyEvent OnBeforePrint;
    TNotifyEvent OnPrint;
    TNotifyEvent OnPrintHeader;
    TNotifyEvent OnPrintFooter;
    TNotifyEvent OnNewPage;
    TNotifyEvent OnAfterPrint;

    // Runs the job. Throws EInOutError when the printer cannot be opened.
    void Execute();
    // Where the last job went (a PDF file's name is known once it starts).
    const TPrintTarget& Target() const { return target_; }
    bool Printing() const { return painter_ != nullptr; }
    void Abort();
    bool Aborted() const { return aborted_; }

    // The following work while the job runs.
    void SetFont(const QString& name, double points);
    void SetBold(bool on);
    QFont Font() const { return font_; }

    void Home();
    void NewLine();
    void NewPage();
    void GotoXY(double x, double y); // y: top of the cursor line
    double XPos() const { return x_; }
    double YPos() const { return y_; }
    double LineHeight() const;
    // Whole lines left between the cursor line and the bottom margin,
    // counting the cursor line.
    int LinesLeft() const;
    int CurrentPage() const { return page_; }
    double PageWidth() const; // of the paper, in inches
    double PageHeight() const;

    void ClearTabs();
    // pos NA: follows the tab before; margin in hundredths of an inch.
    void SetTab(double pos, TPrintJustify justify, double width, int margin, unsigned border, int shade);

    void Print(const QString& text);
    void PrintLn(const QString& text);
    // On the cursor line, without moving to the next line.
    void PrintCenter(const QString& text, double x);
    void PrintLeft(const QString& text, double x);
    void PrintRight(const QString& text, double x);
    // On the footer line: the line just above the bottom margin, between
    // the left and right margins.
    void PrintFooter(const QString& text, TPrintJustify justify);
    // On the header line: the first line under the top margin.
    void PrintHeader(const QString& text, TPrintJustify justify);

    // Writes the status format, with the page number for %p, into the
    // status label and lets the label repaint.
    void UpdateStatus();

    // The height in inches of the pages a job in this orientation would
    // get on the present print target.
    static double PlannedPageHeight(TOrientation orientation);
    // Whole lines between the two margins of a page.
    static int LinesPerPage(double pageHeight, double linesPerInch, double marginTop, double marginBottom);
    // Pages of a list report of `rows` rows under `titleLines` title lines
    // on the first page: every page leaves its last line empty.
    static long ListPageCount(long rows, int linesPerPage, int titleLines = 1);

private:
    struct Tab {
        double pos, width;
        TPrintJustify justify;
        double margin;
        unsigned border;
        int shade;
    };
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    TPrintTarget target_;
    QFont font_;
    // font_ as the printer draws it, and its metrics, made once per font.
    std::unique_ptr<QFont> printerFont_;
    std::unique_ptr<QFontMetricsF> metrics_;
    std::vector<Tab> tabs_;
    int tabIndex_ = -1; // the tab the cursor is in, -1 before the first
    double x_ = 0, y_ = 0;
    int page_ = 0;
    bool aborted_ = false;
    bool inHeader_ = false;
    double headerBottom_ = 0;

    double dpiX() const;
    double dpiY() const;
    const QFont& printerFont();
    const QFontMetricsF& metrics();
    void fontChanged();
    void startPage();
    void endPage();
    void writeCell(const QString& text, double left, double width, TPrintJustify j, double margin);
    void drawText(const QString& text, double x, TPrintJustify j);
    void printBetweenMargins(const QString& text, TPrintJustify justify, double y);
    void afterHeader();
    void finish();
};

} // namespace kemto::ui
