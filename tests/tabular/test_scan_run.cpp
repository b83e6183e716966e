// The runs in the Tabular Conversion window: a multifactor run after the
// import and both checks, with a carried column, its report grid and result
// file; the question before a result file is replaced; the window held
// still while a run goes on (a second Run, a page change, closing); and a
// single-factor run from the page's panels.

#include "tests/tabular/scan_support.h"

#include "platform/xbase/apollo.h"
#include "tabular/engine/reportcolumns.h"
#include "tabular/engine/tokenrow.h"

#include <QLabel>

#include <fstream>
#include <sstream>

namespace kemto::test {
namespace {

using Texts = std::vector<std::string>;

// Binary mode keeps the \r\n line ends as they are on disk, and the tests compare them. A file
// that cannot be opened gives an empty string, so a missing result shows up as a failed
// comparison.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test starts with an open window whose Token Library holds one row, ft to m. Rows with any
// other token therefore have no factor and fail in a multifactor run.
class ScanRun : public ScanWindowFixture {
protected:
    void SetUp() override
    {
        ScanWindowFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the library row is written.
        if (HasFatalFailure())
            return;
        // feet to meters in the Token Library, as the Token Properties
        // dialog leaves it.
        tabular::TTokenRow row;
        row.token = tabular::tokenKey("ft");
        row.source = "feet";
        row.target = "meters";
        row.sabb = "ft";
        row.tabb = "m";
        row.incomprec = "Automatic";
        row.rounding = "Standard";
        row.factor = "0.3048";
        row.significan = "E";
        addLibraryRow(row);
    }

    // Imports the rows, chooses Value and Unit (both checks run) and
    // carries Site.
    void prepare(const std::string& rows)
    {
        // The title line is put in front here, so callers pass data rows only, each with three
        // fields and its own line end.
        importText("Site,Value,Unit\n" + rows);
        // The two lists count differently. The value list begins with the first column, so item 1
        // is Value; the token list begins with "None Selected", so item 3 is Unit.
        choose(scan->cboValCol, 1);
        choose(scan->cboUnitCol, 3);
        // Carried columns go by field number, where field 0 is RECORD_NO and field 1 is Site.
        scan->carryColumns.Add(1);
        scan->TabbedNotebook1->setCurrentIndex(3);
        QApplication::processEvents();
    }

    // The parts are joined without a slash, so reportDir has to end in one.
    std::string resultPath() const { return scan->reportDir + scan->reportFileName; }

    Texts reportTitles() const
    {
        Texts t;
        ui::TDBGridModel* m = scan->dbgRepMulti->gridModel();
        for (int c = 0; c < m->columnCount(); ++c)
            t.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
        return t;
    }
    // Reads the cells through the grid's model, so the texts are those the grid shows, with the
    // record number first in each row.
    std::vector<Texts> reportRows(ui::TDBGrid* grid) const
    {
        std::vector<Texts> rows;
        ui::TDBGridModel* m = grid->gridModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            Texts row;
            for (int c = 0; c < m->columnCount(); ++c)
                row.push_back(m->data(m->index(r, c)).toString().toStdString());
            rows.push_back(row);
        }
        return rows;
    }
};

// The three rows take three different ways through the run: A converts, B has a token the library
// lacks, and C has no value.
TEST_F(ScanRun, MultifactorRunFillsTheReportGridAndTheResultFile)
{
    prepare("A,12.3,ft\nB,5,xyz\nC,,ft\n");
    ASSERT_TRUE(scan->btnRunMulti->isEnabled()) << scan->lbMode->Caption().toStdString();
    boxes.clear();
    QTest::mouseClick(scan->btnRunMulti, Qt::LeftButton);
    QApplication::processEvents();

    ASSERT_FALSE(boxes.empty());
    // The counts add up to the records: A is converted, B and C fail, and none falls under the
    // rounding message.
    EXPECT_EQ(boxes.last().text.toStdString(),
              "The run is complete: 3 records.\n1 converted, 2 failed, 0 \"R.E. too high\" (too few digits to round).");
    EXPECT_EQ(scan->Label10->text().toStdString(), "Report: " + resultPath());
    EXPECT_TRUE(scan->dbgRepMulti->isVisible());
    EXPECT_TRUE(scan->DBGrid3->isVisible());
    EXPECT_TRUE(scan->btnRunMulti->isEnabled());
    EXPECT_EQ(reportTitles(), (Texts{"RECORD_NO", "CO COL1 SITE", "Initial Value", "Initial Unit", "Factor", "Result",
                                     "Result Unit", "Initial (Result)"}));
    const std::vector<Texts> rows = reportRows(scan->dbgRepMulti);
    ASSERT_EQ(rows.size(), 3u);
    // 12.3 times 0.3048 is 3.74904, which the Standard rounding of the library row brings to 3.7
    // E0. The last column joins the initial value and the result with their short units.
    EXPECT_EQ(rows[0],
              (Texts{"1", "A", "12.3", "feet", "0.3048 E0 Exactly", "3.7 E0", "meters", "12.3 ft (3.7 E0 m)"}));
    // A record without a factor still gets its row, so the report keeps one row for each imported
    // record. Even the carried Site is N.A. there.
    EXPECT_EQ(rows[1], (Texts{"2", "N.A.", "N.A.", "N.A.", "N.A.", "N.A.", "N.A.", "N.A."}));
    EXPECT_EQ(rows[2][2], "No Data in Value.");
    // The labels stay after the table is opened again.
    scan->tblReportMulti->Close();
    // Field labels are put on again by labelReportTable after the table opens. Field 0 is the
    // record number, so the carried column is field 1.
    scan->tblReportMulti->Open();
    scan->labelReportTable(2);
    EXPECT_EQ(scan->tblReportMulti->Fields(1)->DisplayLabel(), "CO COL1 SITE");
    EXPECT_EQ(scan->tblReportMulti->Fields(7)->DisplayLabel(), "Initial (Result)");

    const std::string file = readFile(resultPath());
    // The title line of the file is the grid's without RECORD_NO, so the two are compared with
    // separate lists.
    EXPECT_EQ(file.substr(0, file.find("\r\n")),
              "\"CO COL1 SITE\",\"Initial Value\",\"Initial Unit\",\"Factor\",\"Result\",\"Result Unit\",\"Initial "
              "(Result)\"");
    EXPECT_NE(file.find(
                  "\"A\",\"12.3\",\"feet\",\"0.3048 E0 Exactly\",\"3.7 E0\",\"meters\",\"12.3 ft (3.7 E0 m)\"\r\n"),
              std::string::npos);
}

TEST_F(ScanRun, AnExistingResultFileIsReplacedOnlyWhenTheUserSaysSo)
{
    prepare("A,12.3,ft\n");
    writeFile(QString::fromStdString(scan->reportFileName), "kept\r\n");
    boxes.clear();
    boxes.answerNext(ui::mrNo);
    // The handler is called directly with the button as sender; the single-factor test passes
    // btnRunSingle to the same handler.
    scan->btnRunSingleClick(scan->btnRunMulti);
    // One box means that the question was asked and no end message followed, so the run stopped
    // before it touched the file or opened the report table.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text.toStdString(), "The result file " + resultPath() + " exists already.\nReplace it?");
    EXPECT_EQ(readFile(resultPath()), "kept\r\n");
    EXPECT_FALSE(scan->tblReportMulti->Active());

    boxes.clear();
    boxes.answerNext(ui::mrYes);
    scan->btnRunSingleClick(scan->btnRunMulti);
    EXPECT_EQ(boxes.boxes().size(), 2u);
    // rfind with position 0 tests only the start of the file: the title line has taken the place
    // of "kept".
    EXPECT_EQ(readFile(resultPath()).rfind("\"CO COL1 SITE\"", 0), 0u);
}

TEST_F(ScanRun, TheImportedFileIsNeverWrittenOver)
{
    prepare("A,12.3,ft\n");
    // data.csv is the name under which importText wrote the file, so the result would land on the
    // import itself.
    scan->reportFileName = "data.csv";
    boxes.clear();
    scan->btnRunSingleClick(scan->btnRunMulti);
    // The single box is the refusal. No question about replacing comes first, so there is no Yes
    // that could lead to the loss of the import.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.last().text.indexOf(QStringLiteral("is the imported file")), -1);
    EXPECT_EQ(readFile(resultPath()), "Site,Value,Unit\nA,12.3,ft\n");
}

TEST_F(ScanRun, NothingDisturbsARunInProgress)
{
    std::string rows;
    // The run has to be long enough to let messages through before it ends, since the timer below
    // can only fire from inside it.
    for (int i = 0; i < 4000; ++i)
        rows += "S" + std::to_string(i) + "," + std::to_string(i) + ".25,ft\n";
    prepare(rows);
    bool checked = false;
    // The first messages the run lets through: the user clicks Run again,
    // changes the page and closes the window.
    QTimer::singleShot(0, scan.get(), [this, &checked] {
        // Without this flag the test would pass unnoticed if the run never let the timer fire.
        checked = true;
        EXPECT_TRUE(scan->running());
        // The override cursor is null when none is set. The arrow stands in for it, so that case
        // fails the comparison and does not crash.
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        EXPECT_FALSE(scan->btnRunMulti->isVisible());
        EXPECT_FALSE(scan->BitBtn1->isEnabled());
        EXPECT_FALSE(scan->SpeedButton1->isEnabled());
        EXPECT_TRUE(scan->Label20->isVisible());
        scan->btnRunSingleClick(scan->btnRunMulti);
        scan->TabbedNotebook1->setCurrentIndex(0);
        EXPECT_FALSE(scan->close());
    });
    boxes.clear();
    // The click returns when the run is over, so the checks below need no waiting.
    QTest::mouseClick(scan->btnRunMulti, Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(scan->running());
    EXPECT_TRUE(scan->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u) << "one run, one end message";
    EXPECT_NE(boxes.last().text.indexOf(QStringLiteral("4000 records")), -1);
    // The label still shows record 3900 after 4000 records, because it is not renewed for each
    // one. The character at its end is the program's decimal symbol.
    EXPECT_EQ(scan->Label20->text().toStdString(),
              "Conversion Kemto is processing record 3900 of 4000" + std::string(1, settings.DecimalSymbol));
    EXPECT_EQ(scan->tblReportMulti->RecordCount(), 4000);
    EXPECT_TRUE(scan->BitBtn1->isEnabled());
}

TEST_F(ScanRun, SingleFactorRunFromThePanels)
{
    importText("Value\n12.3\n0\n");
    // With no token column chosen, the factor comes from the page's panels and not from the
    // library.
    choose(scan->cboValCol, 0);
    scan->TabbedNotebook1->setCurrentIndex(2);
    // What the Token Properties dialog leaves on the page.
    scan->labelBox2->setCaption(QStringLiteral("feet"));
    scan->labelBox3->setCaption(QStringLiteral("meters"));
    scan->labelBox11->setCaption(QStringLiteral("ft"));
    scan->labelBox12->setCaption(QStringLiteral("m"));
    scan->labelBox4->setCaption(QStringLiteral("Liberal"));
    scan->labelBox5->setCaption(QStringLiteral("2"));
    scan->labelBox6->setCaption(QStringLiteral("0.3048"));
    scan->labelBox7->setCaption(QStringLiteral("0"));
    scan->labelBox8->setCaption(QStringLiteral("E"));
    scan->cbExact->setChecked(false);
    scan->cbAutomatic->setChecked(false);
    scan->reportGroupBasic = false;
    scan->reportGroupScientific = true;
    boxes.clear();
    scan->btnRunSingleClick(scan->btnRunSingle);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // 12.3 times 0.3048 is 3.74904, which these settings round to 3.749, two digits more than the
    // multifactor run keeps. A zero is written as a bare 0, without exponent or unit.
    EXPECT_EQ(reportRows(scan->dbgSingle), (std::vector<Texts>{{"1", "3.749 E0", "3.749 E0 m"}, {"2", "0", "0"}}));
    EXPECT_TRUE(xbase::TApollo::Exists(scan->programDir, "REPSINGL.dbf"));
    // The two kinds of run keep separate report tables, and a single-factor run does not make the
    // other one.
    EXPECT_FALSE(xbase::TApollo::Exists(scan->programDir, "REPMULTI.dbf"));
}

} // namespace
} // namespace kemto::test
