// Printing into the PDF file that the setting names, read back with
// pdftotext (poppler-utils).

#include "platform/core/exceptions.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/printing.h"
#include "platform/ui/prntabrt.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/reportprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kemto;
using namespace kemto::ui;

namespace {

// Sends print jobs to report.pdf in a temporary folder and reads that file back with the command
// line tools pdftotext and pdfinfo. Both tools have to be installed for these tests to pass.
class UiPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid() && out.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Must come before setPdfSetting, so that the settings are written below the temporary
        // folder and not among those of the user running the tests.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        pdf = QDir(out.path()).filePath("report.pdf");
        setPdfSetting(pdf);
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfig); }

    // Names the PDF file for the jobs that follow. Tests pass a null string to go back to having
    // no file named.
    static void setPdfSetting(const QString& file)
    {
        settings::TRegIniFile ini;
        ini.WriteString(printerSection, pdfFileValue, file);
    }

    // The text of the PDF, pages separated by form feeds.
    QString pdfText(const QStringList& extra = {}) const
    {
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps the columns of a line
        // side by side. Options in extra go in front of the file name.
        p.start("pdftotext", QStringList(extra) << "-layout" << pdf << "-");
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString pdfInfo() const
    {
        QProcess p;
        p.start("pdfinfo", {pdf});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QString squeeze(QString s) { return s.simplified(); }

    QTemporaryDir config, out;
    QByteArray oldConfig;
    QString pdf;
};

TEST_F(UiPrinting, TargetIsTheNamedPdfFile)
{
    const TPrintTarget t = printTarget();
    EXPECT_TRUE(t.toPdf);
    EXPECT_EQ(t.pdfFile, pdf);
}

TEST_F(UiPrinting, WithoutSettingTheDefaultPrinterOrTheDocumentsFile)
{
    setPdfSetting(QString());
    const QByteArray oldHome = qgetenv("HOME");
    // The documents folder is looked up below HOME, so the fallback file would otherwise be placed
    // in the real one. The old value can go back straight after the call because t already holds
    // the full path.
    qputenv("HOME", out.path().toUtf8());
    const TPrintTarget t = printTarget();
    qputenv("HOME", oldHome);
    // Which branch runs depends on the machine: the fallback is a file where there is no printer,
    // and a printer name where there is one.
    if (t.toPdf) {
        EXPECT_EQ(QFileInfo(t.pdfFile).fileName(), QStringLiteral("Conversion Kemto.pdf"));
        EXPECT_TRUE(t.pdfFile.startsWith(out.path())) << t.pdfFile.toStdString();
    } else {
        EXPECT_FALSE(t.printerName.isEmpty());
    }
}

TEST_F(UiPrinting, APrintNeverReplacesAnEarlierPdf)
{
    // With the file named by the setting, and with the documents folder's
    // file when there is neither setting nor printer.
    const TPrintTarget first = printTextLines({"first"}, QFont("Arial", 10));
    EXPECT_EQ(first.pdfFile, pdf);
    // report.pdf is taken by the first job, so this one moves on to "report (2).pdf". With both
    // names in use, freePdfName gives "report (3).pdf" below.
    const TPrintTarget second = printTextLines({"second"}, QFont("Arial", 10));
    EXPECT_EQ(second.pdfFile, QDir(out.path()).filePath("report (2).pdf"));
    // pdfText reads the first file, so this shows that the second job left its contents alone.
    EXPECT_TRUE(pdfText().contains("first"));
    EXPECT_EQ(freePdfName(pdf), QDir(out.path()).filePath("report (3).pdf"));

    setPdfSetting(QString());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", out.path().toUtf8());
    const TPrintTarget where = printTarget();
    // Prints only when the target is a file; on a machine with a printer these lines would come
    // out on paper.
    if (where.toPdf) {
        const TPrintTarget a = printTextLines({"a"}, QFont("Arial", 10));
        const TPrintTarget b = printTextLines({"b"}, QFont("Arial", 10));
        EXPECT_EQ(QFileInfo(a.pdfFile).fileName(), "Conversion Kemto.pdf");
        EXPECT_EQ(QFileInfo(b.pdfFile).fileName(), "Conversion Kemto (2).pdf");
        EXPECT_TRUE(QFileInfo::exists(a.pdfFile) && QFileInfo::exists(b.pdfFile));
    }
    qputenv("HOME", oldHome);

    MessageRecorder boxes;
    // For a file the user is told where it went, in the path style of the platform. The target
    // made up below has toPdf false, and the count staying at 1 shows that no second box appears.
    tellPrintTarget(second);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(boxes.last().text.contains(QDir::toNativeSeparators(second.pdfFile)));
    tellPrintTarget(TPrintTarget{false, "lp0", QString()});
    EXPECT_EQ(boxes.boxes().size(), 1u) << "nothing is said of a job sent to a printer";
}

TEST_F(UiPrinting, TextLinesArePrintedInOrderWithTabsAndLongLinesWrapped)
{
    // The marker stands at the very end, so it would be the first thing lost if a line were cut at
    // the margin instead of wrapped.
    const QString longLine = "12 feet is equivalent to: 3.6576 meters " + QString(40, 'x') + " END-OF-LINE";
    const QStringList lines = {
        "Converting from feet to meters",          "Description\t\t\tRounding Error\t\t\tDerivation", "", longLine,
        "Conversion Kemto Freeware Version 4.1.2",
    };
    printTextLines(lines, QFont("Arial", 10));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = pdfText();
    const qsizetype a = text.indexOf("Converting from feet to meters");
    // A tab comes back from pdftotext as some number of spaces, so the pattern accepts any white
    // space between the words.
    const qsizetype b = text.indexOf(QRegularExpression("Description\\s+Rounding Error\\s+Derivation"));
    const qsizetype c = text.indexOf("END-OF-LINE");
    const qsizetype d = text.indexOf("Conversion Kemto Freeware Version 4.1.2");
    // indexOf gives -1 for a missing text. As a is at least 0 and each position must be greater
    // than the one before, the chain proves that all four texts are there as well as their order.
    EXPECT_GE(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b) << "the long line is printed whole";
    EXPECT_GT(d, c);
}

TEST_F(UiPrinting, ManyLinesRunOntoNewPages)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QString("line %1").arg(i);
    printTextLines(lines, QFont("Arial", 10));
    const QString text = pdfText();
    // pdftotext ends each page with a form feed, so two of them mean at least two pages.
    EXPECT_GE(text.count('\f'), 2);
    EXPECT_TRUE(text.contains("line 1\n") || text.contains("line 1 "));
    EXPECT_TRUE(text.contains("line 150"));
}

TEST_F(UiPrinting, UnwritableTargetRaisesInOutError)
{
    // An ordinary file stands where the path needs a folder, so the folder cannot be created
    // whatever rights the test runs with.
    QFile blocker(QDir(out.path()).filePath("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setPdfSetting(QDir(out.path()).filePath("plain-file/sub/report.pdf"));
    EXPECT_THROW(printTextLines({"x"}, QFont("Arial", 10)), EInOutError);
}

// A landscape list report like the unit list: header, one title line on the
// first page, boxed rows, a page break whenever one line is left, footer.
class ListReport {
public:
    // Sets up the report and its handlers; nothing is printed until a test calls rp.Execute(). The
    // handlers capture this, so the object must stay where it was made for as long as it prints.
    explicit ListReport(int rows) : rows_(rows)
    {
        rp.Orientation = TOrientation::poLandscape;
        rp.LinesPerInch = 8;
        rp.MarginTop = 0.75;
        rp.MarginBottom = 0.75;
        rp.StatusLabel = &status;
        // The header borrows the top margin and the font that the body uses too. It moves the
        // margin up to 0.5 inch, so that Home starts above the body, and afterwards sets 0.75 and
        // the 8 point font again; without that the rows would start too high.
        rp.OnPrintHeader = [this] {
            rp.MarginTop = 0.5;
            rp.SetFont("Arial", 12);
            rp.Home();
            rp.PrintCenter("Units of Measurement", rp.PageWidth() / 2);
            rp.MarginTop = 0.75;
            rp.SetFont("Arial", 8);
        };
        // Works like the header: the bottom margin and the side margins are changed for the three
        // footer texts and then set back, because the rows are placed by the same values.
        rp.OnPrintFooter = [this] {
            rp.MarginBottom = 0.5;
            rp.MarginLeft = 1;
            rp.MarginRight = 1;
            rp.PrintFooter("Page " + QString::number(rp.CurrentPage()), TPrintJustify::pjLeft);
            rp.PrintFooter("Conversion Kemto", TPrintJustify::pjCenter);
            rp.PrintFooter("Date: 01/02/26", TPrintJustify::pjRight);
            rp.MarginBottom = 0.75;
            rp.MarginLeft = 0;
            rp.MarginRight = 0;
            // Counted once for each page, so a test can compare it with the number of pages in the
            // file.
            ++footers;
        };
        rp.OnPrint = [this] {
            // The page size is kept from inside the job, so that a test can work out the expected
            // number of lines after Execute has returned.
            pageHeight = rp.PageHeight();
            pageWidth = rp.PageWidth();
            rp.SetFont("Arial", 8);
            rp.Home();
            // The title line gets its columns with margin 1, and the rows get theirs with margin 2
            // just before the loop.
            setTabs(1);
            rp.PrintLn("\tUnit name\tAbbreviation");
            setTabs(2);
            for (int i = 1; i <= rows_; ++i) {
                // Asked before the row is printed, so the row that finds one line left goes to the
                // top of the next page and the last line of the old page stays empty.
                if (rp.LinesLeft() == 1)
                    rp.NewPage();
                // Runs before the checks for an abort, so when a test aborts from this hook the
                // same row is no longer printed.
                if (eachRow)
                    eachRow(i);
                if (i == abortAt)
                    rp.Abort();
                // Abort does not leave the handler by itself. Without this return the loop would
                // go on through the remaining rows.
                if (rp.Aborted())
                    return;
                // Each tab moves to the next column, so row 5 puts "unit5" in the first cell and
                // "u5" in the second.
                rp.PrintLn(QString("\tunit%1\tu%1").arg(i));
            }
        };
        // Not reached by an aborted report, which is how the abort test tells the two endings
        // apart.
        rp.OnAfterPrint = [this] { afterPrint = true; };
    }
    void setTabs(int margin)
    {
        // SetTab adds a column to those already there, so the old ones have to go first.
        rp.ClearTabs();
        rp.SetTab(1.0, TPrintJustify::pjLeft, 2.25, margin, BOXLINEALL, 0);
        rp.SetTab(NA, TPrintJustify::pjLeft, 0.75, margin, BOXLINEALL, 0);
    }

    TReportPrinter rp;
    QLabel status;
    int footers = 0;
    // Rows count from 1, so the starting value 0 means that no row aborts.
    int abortAt = 0;
    std::function<void(int row)> eachRow;
    double pageHeight = 0, pageWidth = 0;
    bool afterPrint = false;

private:
    int rows_;
};

TEST_F(UiPrinting, ReportPagesHaveHeaderFooterAndBreakWithOneLineLeft)
{
    ListReport r(120);
    r.rp.Execute();
    EXPECT_TRUE(r.afterPrint);
    EXPECT_GT(r.pageWidth, r.pageHeight) << "landscape";
    // pdfinfo prints width and height as two numbers, and the width must be the larger one for a
    // landscape page.
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(pdfInfo());
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());

    // 8 lines per inch between the margins (0.75 inch each); the last line
    // of a page stays empty, and the first page also holds the title line.
    const int lines = int((r.pageHeight - 1.5) * 8 + 1e-6);
    // The first page loses two lines, one left empty and one for the title line; later pages lose
    // only the empty one. A page 8.5 inches high would have (8.5 - 1.5) * 8 = 56 lines, giving 54
    // rows and then 55.
    const int firstPage = lines - 2, laterPage = lines - 1;
    // Adding laterPage - 1 before the division rounds up, so a partly filled page counts as a
    // page. With 54 and 55 rows this is 1 + (66 + 54) / 55 = 3 pages, holding 54, 55 and 11 rows.
    const int pageCount = 1 + (120 - firstPage + laterPage - 1) / laterPage;
    // The pages worked out before the job are the pages it prints.
    EXPECT_EQ(TReportPrinter::LinesPerPage(TReportPrinter::PlannedPageHeight(TOrientation::poLandscape), 8, 0.75, 0.75),
              lines);
    EXPECT_EQ(TReportPrinter::ListPageCount(120, lines), pageCount);
    // The edges of the count: rows that just fill the first page need one page, one row more needs
    // two, and a list without rows still takes one.
    EXPECT_EQ(TReportPrinter::ListPageCount(firstPage, lines), 1);
    EXPECT_EQ(TReportPrinter::ListPageCount(firstPage + 1, lines), 2);
    EXPECT_EQ(TReportPrinter::ListPageCount(0, lines), 1);
    // The form feed after the last page leaves an empty piece at the end of the split, which would
    // otherwise count as a page.
    const QStringList pages = pdfText().split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), pageCount);
    EXPECT_EQ(r.footers, pageCount);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains("Units of Measurement")) << p;
        EXPECT_TRUE(pages[p].contains("Page " + QString::number(p + 1))) << p;
        EXPECT_TRUE(pages[p].contains("Conversion Kemto")) << p;
    }
    // The word boundaries keep "unit5" from being found in "unit54", on which the checks for the
    // last and first row of a page depend.
    const auto unit = [](int i) { return QRegularExpression(QString("\\bunit%1\\b").arg(i)); };
    EXPECT_TRUE(pages[0].contains("Unit name"));
    EXPECT_FALSE(pages[1].contains("Unit name"));
    // Looks at the rows on both sides of each page break, so a break one row early or late is
    // noticed.
    EXPECT_TRUE(pages[0].contains(unit(firstPage)));
    EXPECT_FALSE(pages[0].contains(unit(firstPage + 1)));
    EXPECT_TRUE(pages[1].contains(unit(firstPage + 1)));
    EXPECT_TRUE(pages[1].contains(unit(firstPage + laterPage)));
    EXPECT_FALSE(pages[1].contains(unit(firstPage + laterPage + 1)));
    EXPECT_TRUE(pages.back().contains(unit(120)));
    // The label shows the page being printed, so after the job it still names the last one.
    EXPECT_EQ(r.status.text(), QStringLiteral("Printing page %1").arg(pageCount));
}

TEST_F(UiPrinting, EmptyReportStillPrintsHeaderTitleLineAndFooter)
{
    // With no rows the loop does not run at all; the title line is printed before it, and header
    // and footer come from their own handlers.
    ListReport r(0);
    r.rp.Execute();
    const QString text = pdfText();
    EXPECT_EQ(text.split('\f', Qt::SkipEmptyParts).size(), 1);
    EXPECT_TRUE(text.contains("Units of Measurement"));
    EXPECT_TRUE(text.contains("Unit name"));
    EXPECT_TRUE(text.contains("Page 1"));
}

TEST_F(UiPrinting, AbortedReportLeavesNoFile)
{
    ListReport r(200);
    // Stops with most of the 200 rows still to come. The file must not be left behind half
    // written, and OnAfterPrint must not run.
    r.abortAt = 70;
    r.rp.Execute();
    EXPECT_TRUE(r.rp.Aborted());
    EXPECT_FALSE(r.afterPrint);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(UiPrinting, FailureInsideTheReportReachesTheCaller)
{
    ListReport r(10);
    // Replaces the row handler of ListReport with one that fails at once. The error has to pass
    // through Execute unchanged, and Printing() being false afterwards shows that the job was
    // ended on the way out.
    r.rp.OnPrint = [] { throw EDataVal("table closed"); };
    EXPECT_THROW(r.rp.Execute(), EDataVal);
    EXPECT_FALSE(r.rp.Printing());
}

TEST_F(UiPrinting, CellTextIsCutToItsColumn)
{
    TReportPrinter rp;
    rp.OnPrint = [&] {
        rp.Home();
        rp.SetFont("Courier New", 10);
        rp.ClearTabs();
        // Half an inch is 36 points, and a 10 point letter of this fixed-width font takes about 6,
        // so roughly six of the sixteen letters fit. The second cell must come out whole beside
        // the clipped one.
        rp.SetTab(1.0, TPrintJustify::pjLeft, 0.5, 2, BOXLINEALL, 0);
        rp.SetTab(NA, TPrintJustify::pjCenter, 1.0, 2, BOXLINEALL, 0);
        rp.PrintLn("\tABCDEFGHIJKLMNOP\t-5");
    };
    rp.Execute();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains("-5"));
    EXPECT_FALSE(text.contains("ABCDEFGHIJKLMNOP")) << "a cell is clipped to its width";
    EXPECT_TRUE(text.contains("ABC"));
}

// The Printing dialog beside a report its caller runs: Abort asks the
// caller's flag ("scan") or the dialog's own ("main"), the report ends at
// its next row, and the dialog goes only once the report is over.
struct AbortRow {
    const char* caller;
    bool scanFlag;  // Abort sets the caller's flag
    // When both flags are false, as in the "tabular" row, the click reaches neither the caller nor
    // the dialog's request, and the report runs to its end.
    bool mainFlag;  // Abort sets the dialog's own request
    bool scanShape; // the dialog shows its label and Abort only
};

TEST_F(UiPrinting, AbortEndsTheRunningReportBeforeTheDialogGoes)
{
    for (const AbortRow& r : {AbortRow{"scan", true, false, true}, AbortRow{"main", false, true, false},
                              AbortRow{"tabular", false, false, false}}) {
        SCOPED_TRACE(r.caller);
        SetPrintCaller(QString::fromLatin1(r.caller));
        // Only the first four characters are kept, so "tabular" is read back as "tabu", while
        // "scan" and "main" are unchanged.
        EXPECT_EQ(PrintCaller(), QString::fromLatin1(r.caller).left(4));
        bool printAborted = false;
        // A QPointer turns null when its object is destroyed. The test needs that to look at the
        // dialog during the report and to see afterwards that it is gone.
        QPointer<TfrmPrintAbort> dialog = new TfrmPrintAbort;
        dialog->OnScanAbort = [&] { printAborted = true; };
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
        EXPECT_EQ(dialog->Button2->isVisible(), !r.scanShape);
        EXPECT_EQ(dialog->width(), r.scanShape ? 179 : 222);
        EXPECT_EQ(dialog->Button1->x(), r.scanShape ? 47 : 14);

        ListReport report(400);
        // Puts the page messages on the dialog's label in place of the report's own, as a caller
        // with this dialog would see them.
        report.rp.StatusLabel = dialog->Label1;
        bool stillThere = false;
        int stoppedAt = 0;
        // The order within one row matters: the click at row 60 comes first, then pending events
        // are handled, and only then are the flags read. So the report stops at row 60 itself and
        // not one row later.
        report.eachRow = [&](int row) {
            if (row == 60)
                dialog->Button1->click();
            TApplication::ProcessMessages();
            // Written again for every row from 60 on, so the value left at the end is that of the
            // last row. In the "tabular" case this covers all rows up to 400 after the click.
            if (row >= 60)
                stillThere = dialog && dialog->isVisible();
            // Asks for either kind of abort. The pointer is tested first because abortRequested()
            // can only be called while the dialog exists.
            if (printAborted || (dialog && dialog->abortRequested())) {
                stoppedAt = row;
                report.rp.Abort();
            }
        };
        {
            // Tells the dialog that a report is running for as long as run exists. The braces end
            // it right after Execute, before the checks that the dialog has gone.
            TfrmPrintAbort::TReportRun run(dialog);
            report.rp.Execute();
        }
        // A widget released with deleteLater goes only when its DeferredDelete event is handled.
        // No event loop runs here, so the event is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(printAborted, r.scanFlag);
        // The conditional applies to the whole "or": 60 when either flag was set, and 0 when
        // nothing stopped the report.
        EXPECT_EQ(stoppedAt, r.scanFlag || r.mainFlag ? 60 : 0);
        EXPECT_TRUE(stillThere) << "the dialog stays while the report runs";
        EXPECT_FALSE(dialog) << "and goes when it is over";
        EXPECT_EQ(QFileInfo::exists(pdf), !(r.scanFlag || r.mainFlag));
        // Clears the name for the next round. If the file stayed, the next report would be printed
        // under a numbered name and the check on pdf would look at the old one.
        QFile::remove(pdf);
    }
    // Abort with no report running closes the dialog at once.
    SetPrintCaller("main");
    // No TReportRun is made for this dialog, so the same click that only asked for an abort above
    // now closes it.
    QPointer<TfrmPrintAbort> idle = new TfrmPrintAbort;
    idle->show();
    idle->Button1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(idle);
}

} // namespace
