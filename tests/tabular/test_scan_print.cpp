// The printed tabular report from the run pages' print buttons into a PDF
// read back with pdftotext: the pages the rows need, "Conversion Report"
// over every page, the column titles on the first page only, every row once
// and in order, the footers with one date and time, the cuts of titles and
// cells, an empty report, Abort in the middle, the refusal of a report
// table without six columns, and the grid shown again from its first row.

#include "tests/tabular/scan_support.h"

#include "platform/core/numtext.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edit.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/printing.h"
#include "platform/ui/prntabrt.h"
#include "platform/ui/reportprinter.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/reportcolumns.h"
#include "tabular/custom.h"
#include "tabular/scanreport.h"
#include "tabular/slctass.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>

#include <set>

namespace kemto::test {
namespace {

using CellText = std::function<std::string(long row, int code)>;

// Column codes in print order. Six of them is the smallest report the print accepts, and the row
// and title patterns below expect exactly this order: value, unit, factor, result, result unit,
// value with result.
const std::vector<int> basic{1, 2, 6, 3, 4, 5};

// Test text for one cell. Row 3 reads "3.5", "feet", "0.3048", "r3", "meters", "i3 (r3)" across
// the basic codes, so a lost or swapped row shows in the print. Other codes, such as 20 or 60 in
// the refusal cases, fall to the default text. printedRows() depends on the ".5" followed by
// "feet".
std::string plainCell(long row, int code)
{
    switch (code) {
    case 1: return numtext::integerText(row) + ".5";
    case 2: return "feet";
    case 6: return "0.3048";
    case 3: return "r" + numtext::integerText(row);
    case 4: return "meters";
    default: return "i" + numtext::integerText(row) + " (r" + numtext::integerText(row) + ")";
    }
}

// Fixture that prints from the real window and reads the paper back. A test first fills a report
// table with makeReport(), then print() presses the button and notes what the dialog showed, and
// then pages() and the checks built on it read the PDF at the path print() stored in `printed`.
// Reading the pages before a print has set that path gives nothing useful.
class ScanPrint : public ScanWindowFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for before going on without a window.
        ScanWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        pdf = QDir(configDir()).filePath("report.pdf");
        // Sends the print to a file of known name; the test of an unopenable printer overwrites
        // this same setting.
        settings::TRegIniFile().WriteString("Printer", "PDFFile", pdf);
    }

    // A report table as a run leaves it: RECORD_NO and the codes' fields,
    // `rows` rows, open in the window's table with the titles as labels.
    void makeReport(dataset::TTable& table, const std::vector<int>& codes, long rows, const CellText& cell = plainCell,
                    const std::vector<std::string>& carriedTitles = {})
    {
        std::vector<xbase::FieldDef> defs{{"RECORD_NO", 'N', 7, 0}};
        for (int code : codes) {
            // The result is used without a null check, so each code must be one that
            // findReportColumn() knows.
            const tabular::TReportColumn* c = tabular::findReportColumn(code);
            defs.push_back({c->fieldName, 'C', c->width, 0});
        }
        // The table may still be open from the window or from an earlier call, as in the loop over
        // refused tables, and its file is about to be created anew.
        table.Close();
        xbase::TApollo::CreateTable(programDir().toStdString(), table.TableName, defs);
        table.DatabaseName = programDir().toStdString();
        table.Open();
        // Rows are not synced one by one; the single Flush() after the loop covers all of them.
        table.SyncEachPost = false;
        for (long r = 1; r <= rows; ++r) {
            table.Append();
            table.FieldByName("RECORD_NO")->SetAsInteger(r);
            // Field 0 is RECORD_NO, so the cell of codes[i] goes into field i + 1.
            for (size_t i = 0; i < codes.size(); ++i)
                table.Fields(static_cast<int>(i) + 1)->SetAsString(cell(r, codes[i]));
            table.Post();
        }
        table.Flush();
        std::vector<std::string> names;
        for (const xbase::FieldDef& d : defs)
            names.push_back(d.name);
        // The names include RECORD_NO, which keeps the labels index for index with the table's
        // fields.
        const std::vector<std::string> labels = tabular::reportFieldLabels(names, carriedTitles);
        for (int f = 0; f < table.FieldCount(); ++f)
            table.Fields(f)->SetDisplayLabel(labels[static_cast<size_t>(f)]);
        table.Last(); // the print starts at the first row wherever the grid stands
    }

    // Presses a print button as the user does; `during` runs on every
    // turn of the event loop while the Printing dialog is up.
    void print(ui::TSpeedButton* button, const std::function<void(ui::TfrmPrintAbort&)>& during = {})
    {
        // makeReport() fills the table without a run, and it is a run that enables the button, so
        // it is enabled by hand here.
        button->setEnabled(true);
        // The button must be on the current notebook page to be clicked: index 2 holds the single
        // report, index 3 the multi one.
        scan->TabbedNotebook1->setCurrentIndex(button == scan->sbSinglePrint ? 2 : 3);
        QApplication::processEvents();
        // The click below does not come back until the print is over, so whatever must be seen
        // during the print is checked from this timer, which fires as the print lets events
        // through.
        auto* timer = new QTimer;
        QPointer<TfrmScan> window(scan.get());
        QObject::connect(timer, &QTimer::timeout, [this, window, during] {
            if (!window)
                return;
            auto* dialog = window->findChild<ui::TfrmPrintAbort*>();
            if (!dialog || !dialog->isVisible())
                return;
            // Stays set for the rest of the test, since print() does not reset it. A test that
            // expects no dialog over several prints therefore catches one in any of them.
            dialogSeen = true;
            EXPECT_EQ(dialog->windowTitle(), "Printing");
            EXPECT_FALSE(dialog->Button2->isVisible()) << "no Print button for the tabular report";
            EXPECT_FALSE(window->TabbedNotebook1->isEnabled()) << "the pages wait for the print";
            // This is a real attempt to close, repeated on each turn; it must be refused every
            // time for the print to reach its end.
            EXPECT_FALSE(window->close()) << "the window waits for the print";
            const QString label = dialog->Label1->text();
            if (label.startsWith("Printing page "))
                statusSeen.insert(label);
            if (during)
                during(*dialog);
        });
        timer->start(0);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        // The timer has no parent, so it is deleted by hand, and before the later checks so that
        // it cannot fire into another print.
        delete timer;
        EXPECT_EQ(scan->findChild<ui::TfrmPrintAbort*>(), nullptr) << "the Printing dialog is gone";
        EXPECT_TRUE(scan->TabbedNotebook1->isEnabled());
        // Asks the printer for the file it really used. Without a printer object, as after a
        // refusal, `printed` keeps its former value.
        if (scan->ReportPrinter1)
            printed = scan->ReportPrinter1->Target().pdfFile;
    }

    QStringList pages() const
    {
        // "-layout" keeps the cells of a row on one text line, which the row patterns need, and
        // "-" writes to standard output. Each page ends with a form feed, so the empty piece after
        // the last one is skipped.
        QProcess p;
        p.start("pdftotext", {"-layout", printed, "-"});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    }

    // What every page carries; the pages come back.
    QStringList checkPages(long rows)
    {
        // Checks the frame of a report with the basic columns; the title pattern fits no other
        // set. `rows` is used for the expected page count alone, the rows themselves are compared
        // through printedRows().
        const QStringList all = pages();
        const double height = ui::TReportPrinter::PlannedPageHeight(ui::TOrientation::poLandscape);
        EXPECT_EQ(all.size(),
                  ui::TReportPrinter::ListPageCount(rows, ui::TReportPrinter::LinesPerPage(height, 8, 0.75, 0.75)));
        // Collects the distinct footer stamps. Two pages printed with different times would leave
        // two entries, and no stamp at all would leave none; both fail the check for one.
        std::set<QString> stamps;
        for (int i = 0; i < all.size(); ++i) {
            const QString& page = all[i];
            EXPECT_TRUE(page.contains("Conversion Report")) << i;
            EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Page %1\\s+Conversion Kemto").arg(i + 1))))
                << i;
            const QRegularExpressionMatch stamp = QRegularExpression("Date: .+ Time: .+").match(page);
            EXPECT_TRUE(stamp.hasMatch()) << i;
            stamps.insert(stamp.captured(0).trimmed());
            // Compared with i == 0, so a missing title on page 1 fails as well as a repeated one
            // later. "Initial Va" is "Initial Value" cut to the 10 characters the second column's
            // title gets.
            EXPECT_EQ(
                page.contains(QRegularExpression(
                    "RecID\\s+Initial Va\\s+Initial Unit\\s+Factor\\s+Result\\s+Result Unit\\s+Initial \\(Result\\)")),
                i == 0)
                << "title line on page 1 only, " << i;
        }
        EXPECT_EQ(stamps.size(), 1u) << "one date and time for the whole report";
        return all;
    }

    // The record numbers of the printed rows, in print order.
    static std::vector<long> printedRows(const QStringList& all)
    {
        std::vector<long> ids;
        // Fits rows made by plainCell() with the basic codes: "12 12.5 feet" yields 12. Title,
        // heading and footer lines do not match, so an empty report gives an empty list.
        const QRegularExpression row("^\\s*(\\d+)\\s+\\d+\\.5\\s+feet");
        for (const QString& page : all)
            for (const QString& line : page.split('\n')) {
                const QRegularExpressionMatch m = row.match(line);
                if (m.hasMatch())
                    ids.push_back(m.captured(1).toLong());
            }
        return ids;
    }

    // The grid of the report shows its rows again, from the first.
    void expectGridBack(dataset::TTable& table, ui::TDBGrid* grid, long rows)
    {
        // The table is told apart by name, because both reports share this check.
        EXPECT_TRUE((table.TableName == scan->tblReportSingle->TableName ? scan->srcReportSingle : scan->srcReportMulti)
                        ->Enabled());
        EXPECT_EQ(grid->gridModel()->rowCount(), rows);
        if (rows > 0) {
            // makeReport() left the table on its last row, so a 1 here shows that it was moved
            // back. An empty table has no row to ask.
            EXPECT_EQ(table.FieldByName("RECORD_NO")->AsInteger(), 1);
        }
    }

    // The path set up for the print; used where a refused print may never have filled `printed`,
    // the path taken from the printer.
    QString pdf;
    QString printed;
    bool dialogSeen = false;
    std::set<QString> statusSeen;
};

TEST_F(ScanPrint, ABasicReportOverSeveralPages)
{
    // Enough rows for at least three pages, so that there are two page breaks at which a row could
    // be lost or doubled.
    const long rows = 130;
    makeReport(*scan->tblReportSingle, basic, rows);
    print(scan->sbSinglePrint);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(statusSeen.count("Printing page 2")) << "the dialog shows the page being printed";
    const QStringList all = checkPages(rows);
    ASSERT_GE(all.size(), 3);
    std::vector<long> expected;
    for (long r = 1; r <= rows; ++r)
        expected.push_back(r);
    EXPECT_EQ(printedRows(all), expected) << "every row once, in order, none lost between pages";
    EXPECT_TRUE(all[0].contains(QRegularExpression("1\\s+1\\.5\\s+feet\\s+0\\.3048\\s+r1\\s+meters\\s+i1 \\(r1\\)")))
        << all[0].left(800).toStdString();
    EXPECT_EQ(boxes.last().text, ui::printedToPdfText(printed)) << "the user hears where the PDF went";
    expectGridBack(*scan->tblReportSingle, scan->dbgSingle, rows);
    EXPECT_FALSE(scan->printAborted);
}

TEST_F(ScanPrint, LongCellsAndTitlesAreCut)
{
    // Narrow letters, so the page could hold more: the cut is the report's.
    const std::string factor = std::string(35, 'i') + "ABCDEFG";
    // The text must be longer than the 36 characters that are printed, or the cut would not be
    // tested. 35 times "i" plus "A" makes 36, so "B" is the first letter that must be missing.
    ASSERT_EQ(factor.size(), 42u);
    makeReport(*scan->tblReportMulti, {60, 1, 6, 3, 4, 5}, 2,
               [&](long row, int code) {
                   // "carried" has 7 letters, so a cut at 15 leaves it with 8 of the 20 "l"; the
                   // pattern below refuses a ninth.
                   if (code == 60)
                       return std::string("carried") + std::string(20, 'l') + "XYZ";
                   return code == 6 ? factor : plainCell(row, code);
               },
               {tabular::carriedTitle(1, "NOTES")});
    print(scan->sbPrintMulti);
    const QString text = pages().join('\f');
    EXPECT_TRUE(text.contains(QRegularExpression("RecID\\s+CO COL1 NO\\s+Initial Value\\s+Factor")))
        << text.left(600).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("i{35}A(?!B)"))) << "a factor prints its first 36 characters";
    EXPECT_TRUE(text.contains(QRegularExpression("carriedl{8}(?!l)"))) << "the second column its first 15";
    expectGridBack(*scan->tblReportMulti, scan->dbgRepMulti, 2);
}

TEST_F(ScanPrint, AnEmptyReportPrintsItsFrame)
{
    // With no rows the page count must still come to one, and checkPages() expects the heading,
    // titles and footer on it.
    makeReport(*scan->tblReportSingle, basic, 0);
    print(scan->sbSinglePrint);
    const QStringList all = checkPages(0);
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(printedRows(all).empty());
}

TEST_F(ScanPrint, AbortInTheMiddleEndsCleanly)
{
    // Far more rows than three pages hold, so page 3 is reached with work still to do when the
    // print is aborted.
    makeReport(*scan->tblReportSingle, basic, 400);
    bool pressed = false;
    print(scan->sbSinglePrint, [&](ui::TfrmPrintAbort& dialog) {
        // The label can read the same on several turns of the timer; the flag keeps Abort to a
        // single press.
        if (!pressed && dialog.Label1->text() == "Printing page 3") {
            pressed = true;
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        }
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(scan->printAborted);
    EXPECT_FALSE(QFileInfo::exists(printed)) << "an aborted report leaves no file";
    // A finished print announces its file in a message box, so an aborted one must leave the
    // recorder empty.
    EXPECT_TRUE(boxes.empty()) << "no word of a PDF";
    expectGridBack(*scan->tblReportSingle, scan->dbgSingle, 400);

    // The next print starts afresh.
    print(scan->sbSinglePrint);
    // The flag from the aborted print must not carry over, and all 400 rows must come out this
    // time.
    EXPECT_FALSE(scan->printAborted);
    EXPECT_EQ(printedRows(pages()).size(), 400u);
}

TEST_F(ScanPrint, APrinterThatCannotBeOpenedIsToldAndTheWindowGoesOn)
{
    // The PDF file would have to lie inside a file.
    const QString blocker = QDir(programDir()).filePath("blocker");
    // A plain file stands where the path needs a folder, so the PDF cannot be created.
    writeFile("blocker", "not a folder");
    settings::TRegIniFile().WriteString("Printer", "PDFFile", blocker + "/report.pdf");
    makeReport(*scan->tblReportSingle, basic, 5);
    print(scan->sbSinglePrint);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtError);
    EXPECT_TRUE(boxes.last().text.startsWith("Cannot print to")) << boxes.last().text.toStdString();
    expectGridBack(*scan->tblReportSingle, scan->dbgSingle, 5);
    EXPECT_TRUE(scan->BitBtn1->isEnabled());
    EXPECT_FALSE(scan->printing());
}

TEST_F(ScanPrint, ATableWithoutSixColumnsIsRefused)
{
    struct Case {
        const char* name;
        std::vector<int> codes;
    };
    // Two, three and five columns beside RECORD_NO. Five is the nearest miss, as the basic report
    // with six is printed.
    const Case cases[] = {
        {"ScientificAlone", {20, 21}},
        {"ScientificWithOneCarried", {60, 20, 21}},
        {"FiveColumns", {60, 61, 20, 21, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lasts for the whole test, so it is emptied to count this case's box alone.
        boxes.clear();
        makeReport(*scan->tblReportSingle, c.codes, 4);
        print(scan->sbSinglePrint);
        EXPECT_FALSE(dialogSeen) << "no print job";
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.last().text, "This printer only prints five fields plus the record number.\nYou need at "
                                     "least six fields  to print. Aborting.");
        EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtInformation);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        expectGridBack(*scan->tblReportSingle, scan->dbgSingle, 4);
    }
    // Before any run there is no report table at all.
    boxes.clear();
    // With the table closed the button must still answer with one message, and neither a dialog
    // nor a file may appear.
    scan->tblReportMulti->Close();
    print(scan->sbPrintMulti);
    EXPECT_FALSE(dialogSeen);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(ScanPrint, TheReportOfARunWithACarriedColumn)
{
    importText("Site,Value\nNorth,12.3\nSouth,7\n");
    choose(scan->cboValCol, 1);
    // Site carried through the carry-over dialog.
    withModal<tabular::TfrmAssetBuild>([this] { QTest::mouseClick(scan->btnSelectCarry, Qt::LeftButton); },
                                       [](tabular::TfrmAssetBuild& d) {
                                           // Row 1 of the source list is Site, as the North and
                                           // South cells in the print confirm.
                                           d.lbSource->setCurrentRow(1);
                                           QTest::mouseClick(d.btnAdd, Qt::LeftButton);
                                           QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
                                       },
                                       [](tabular::TfrmAssetBuild& d) {
                                           QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
                                       });
    ASSERT_EQ(scan->carryColumns.Count(), 1);
    scan->TabbedNotebook1->setCurrentIndex(2);
    // feet to meters from the catalogue, through the Token Properties dialog.
    withModal<tabular::TfrmCustom>([this] { QTest::mouseClick(scan->Button4, Qt::LeftButton); },
                                   [](tabular::TfrmCustom& d) {
                                       // The names are typed in, so the dialog has to be the
                                       // active window before its lookup can take the focus.
                                       d.activateWindow();
                                       EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                                       d.dbpFromQK->setFocus();
                                       QTest::keyClicks(d.dbpFromQK->Edit(), QStringLiteral("feet"));
                                       QTest::keyClicks(d.dbpToQK->Edit(), QStringLiteral("meters"));
                                       QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
                                   },
                                   [](tabular::TfrmCustom& d) { QTest::mouseClick(d.SpeedButton3, Qt::LeftButton); });
    ASSERT_TRUE(scan->btnRunSingle->isEnabled());
    QTest::mouseClick(scan->btnRunSingle, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(scan->sbSinglePrint->isEnabled()) << "a run makes its report printable";
    // Drops what the import and the run may have reported before the print is judged.
    boxes.clear();
    print(scan->sbSinglePrint);
    const QStringList all = pages();
    ASSERT_EQ(all.size(), 1);
    // The carried column makes seven after the record number, one more than fits. The line must
    // end after "Result Unit", and the carried title is cut to 10 characters, "CO COL1 SI".
    EXPECT_TRUE(all[0].contains(QRegularExpression(
        "RecID\\s+CO COL1 SI\\s+Initial Value\\s+Initial Unit\\s+Factor\\s+Result\\s+Result Unit\\s*\\n")))
        << all[0].toStdString();
    // The run writes the factor 0.3048 in scientific form, as 3.048 E-1.
    EXPECT_TRUE(all[0].contains(QRegularExpression("1\\s+North\\s+12\\.3\\s+feet\\s+3\\.048 E-1")))
        << all[0].toStdString();
    EXPECT_TRUE(all[0].contains(QRegularExpression("2\\s+South\\s+7\\s+feet"))) << all[0].toStdString();
    EXPECT_FALSE(all[0].contains("Initial (Result)")) << "six columns after the record number";
}

} // namespace
} // namespace kemto::test
