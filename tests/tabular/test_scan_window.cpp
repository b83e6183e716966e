// The Tabular Conversion window offscreen on a temporary program directory:
// its fresh state, importing files (good and bad), choosing the value and
// token columns with their labels, colours and lamps, an edit turning the
// value lamp yellow, the status markers and hints, the page change, help,
// the separator and column-title dialogs, and the token tables' rules.

#include "tests/tabular/scan_support.h"

#include <QHeaderView>

#include "data/layouts/layouts.h"
#include "platform/settings/passwords.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/help.h"
#include "platform/ui/navigator.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"
#include "platform/xbase/apollo.h"
#include "tabular/separate.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace kemto::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// The first column is all numbers, the second holds units and the third is text with one empty
// cell. The tests pick among them to get values that convert, tokens, or values that do not.
const std::string pipes = "Value,Unit,Note\n12.5,ft,pipe run\n7,m,\n-3.25,in,long note here\n";

QColor colour(const tabular::TLightBulb* lamp) { return lamp->BulbColor(); }

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ScanWindow : public ScanWindowFixture {};

TEST_F(ScanWindow, OpensWithItsPagesDefaultsAndTokenTables)
{
    EXPECT_EQ(scan->windowTitle(), QStringLiteral("Tabular Conversion"));
    EXPECT_EQ(scan->size(), QSize(594, 453));
    // The ampersands belong to the expected texts, since Qt keeps the shortcut marks in a tab's
    // text.
    const QStringList pages = {QStringLiteral("M&ain"), QStringLiteral("&Library"),
                               QStringLiteral("Run - &Single Factor"), QStringLiteral("Run - &MultiFactor")};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(scan->TabbedNotebook1->tabText(p), pages[p]);
    EXPECT_EQ(scan->lbMode->Caption(),
              QStringLiteral("No Token Column Selected.\nNo Value Column Selected.\nRun Not OK."));
    EXPECT_EQ(scan->pnlBoxDec->Caption(), QStringLiteral("."));
    EXPECT_EQ(scan->pnlBoxThou->Caption(), QStringLiteral(","));
    EXPECT_EQ(scan->labelBox9->Caption(), QStringLiteral("Commas, DQuotes"));
    EXPECT_EQ(scan->Button2->text(), QStringLiteral("Comma , None"));
    EXPECT_FALSE(scan->cboValCol->isEnabled());
    EXPECT_FALSE(scan->cboUnitCol->isEnabled());
    EXPECT_FALSE(scan->gbCarryOver->isEnabled());
    EXPECT_FALSE(scan->dbNavIncoming->isEnabled());
    EXPECT_EQ(colour(scan->lbVal), ui::clBtnFace());
    // The separator is stored with the quotes on both sides of it: the three characters that stand
    // between two enclosed fields.
    EXPECT_EQ(scan->reportSeparator, "\",\"");
    EXPECT_TRUE(scan->reportGroupBasic);
    EXPECT_FALSE(scan->reportGroupAudit);
    EXPECT_EQ(scan->newTablePasswordA, settings::tabularPassword1());

    // Nothing to check, define, edit or run before an import.
    for (ui::TButton* b : std::initializer_list<ui::TButton*>{
             scan->btnCheckVal, scan->btnseeProb, scan->btnCheckToken, scan->btnSelectCarry, scan->sbCustom,
             scan->sbConventional, scan->btnRegEditToken, scan->btnRevEditToken, scan->Button4, scan->Button5,
             scan->btnRunSingle, scan->sbSinglePrint, scan->btnSingleReport, scan->btnRegEditRunToken,
             scan->btnRevEditRunToken, scan->btnRunMulti, scan->sbPrintMulti, scan->btnMultiReport})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // The token tables were made, empty and with their tag, and are held.
    EXPECT_TRUE(scan->tblToken->Active());
    EXPECT_TRUE(scan->tblRunToken->Active());
    EXPECT_EQ(scan->aplToken->TagNames(), std::vector<std::string>{"TOKEN"});
    // A second handle stands for another program. It is refused because the window holds the table
    // exclusively.
    xbase::TApollo other;
    EXPECT_THROW(other.Open(programDir().toStdString(), "RUNTOKEN.DBF"), xbase::ETableInUse);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScanWindow, OpensOverARunTokenTableLeftDamaged)
{
    // The window holds RUNTOKEN.DBF exclusively, so it is destroyed first to release the file that
    // is damaged next.
    scan.reset();
    // Records past the count, as a program killed in the middle of a token
    // check leaves them.
    {
        QFile f(QDir(programDir()).filePath(QStringLiteral("RUNTOKEN.DBF")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The bytes go behind the end of the table while the record count in its header stays as
        // it was, so the file's size and its count disagree.
        f.write(QByteArray(4096, 'x'));
    }
    open();
    EXPECT_TRUE(scan->tblRunToken->Active());
    // Opening gives an empty, usable table and raises no message: the leftover bytes are not taken
    // for records.
    EXPECT_EQ(scan->aplRunToken->RecCount(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScanWindow, ShowsTheProgramsRegionalCharacters)
{
    // The setting is changed before the window is built again, and the new window shows comma and
    // point exchanged against the defaults.
    settings.setInternationalMode(2);
    scan.reset();
    open();
    EXPECT_EQ(scan->pnlBoxDec->Caption(), QStringLiteral(","));
    EXPECT_EQ(scan->pnlBoxThou->Caption(), QStringLiteral("."));
}

TEST_F(ScanWindow, ImportsAFileWithTitlesFromLineOne)
{
    importText(pipes, Titles::fromFirstLine);
    EXPECT_TRUE(titleDialogShown);
    EXPECT_TRUE(boxes.empty()) << boxes.last().text.toStdString();
    // The titles come out in capitals, and RECORD_NO, which is not in the file, stands before them
    // as field 0.
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "VALUE", "UNIT", "NOTE"}));
    EXPECT_EQ(gridRows(),
              (Rows{{"1", "12.5", "ft", "pipe run"}, {"2", "7", "m", ""}, {"3", "-3.25", "in", "long note here"}}));
    // Item n of the value list is field n + 1, while item n of the token list is field n, since
    // "None Selected" takes its place 0. The indexes passed to choose throughout these tests rest
    // on this.
    EXPECT_EQ(items(scan->cboValCol), (Texts{"VALUE", "UNIT", "NOTE"}));
    EXPECT_EQ(items(scan->cboUnitCol), (Texts{"None Selected", "VALUE", "UNIT", "NOTE"}));
    EXPECT_TRUE(scan->cboValCol->isEnabled());
    EXPECT_TRUE(scan->dbNavIncoming->isEnabled());
    EXPECT_TRUE(scan->SpeedButton1->isEnabled());
    EXPECT_TRUE(scan->incomingLoaded);
    EXPECT_TRUE(scan->sysState.tableLoaded);
    EXPECT_TRUE(scan->titlesFromFirstLine);
    // Gray marks a loaded table whose columns are not chosen yet. Before an import the lamp has
    // the button face colour.
    EXPECT_EQ(colour(scan->lbVal), ui::clGray());
    EXPECT_EQ(colour(scan->lbTok), ui::clGray());
    EXPECT_EQ(scan->lbMode->Caption(), QStringLiteral("Select Value\nand Token column(s) \nas appropriate."));
    const std::string path = (programDir() + QStringLiteral("/data.csv")).toStdString();
    EXPECT_EQ(scan->Panel1->Caption().toStdString(), path + " 3 records.");
    // The result file takes the import's name with the ending .kem and goes to the same folder, so
    // data.csv gives data.kem.
    EXPECT_EQ(scan->reportFileName, "data.kem");
    EXPECT_EQ(scan->reportDir, programDir().toStdString() + "/");
    EXPECT_EQ(scan->Label17->text().toStdString(), "Report: " + programDir().toStdString() + "/data.kem");
    EXPECT_EQ(scan->Label10->text(), scan->Label17->text());
    // The table is held exclusively and encrypted with the titles' password.
    xbase::TApollo other;
    EXPECT_THROW(other.Open(programDir().toStdString(), "incoming.dbf"), xbase::ETableInUse);
    // The window's table has to be closed first, or the second handle would be refused as it was
    // just above.
    scan->tblIncoming->Close();
    other.Open(programDir().toStdString(), "incoming.dbf");
    // Opening succeeds without a password; the wrong one is noticed only when it is set.
    EXPECT_THROW(other.SetPassword(settings::tabularPassword2()), xbase::EWrongPassword);
}

TEST_F(ScanWindow, DefaultTitlesWithLineOneAsDataOrSkipped)
{
    // With line one as data, both lines become records and the columns get numbered titles.
    importText("12.5,ft\n7,m\n", Titles::defaultsLine1Data);
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "Column_1", "Column_2"}));
    EXPECT_EQ(gridRows(), (Rows{{"1", "12.5", "ft"}, {"2", "7", "m"}}));
    // The same kind of titles, but line one is dropped, so two lines give one record. This import
    // also replaces the one before it.
    importText("Value,Unit\n7,m\n", Titles::defaultsLine1Skipped);
    EXPECT_EQ(gridRows(), (Rows{{"1", "7", "m"}}));
    EXPECT_FALSE(scan->firstLineIsData);
}

TEST_F(ScanWindow, SeparatorsAndEnclosersReachTheImport)
{
    // The dialog opens at the choice in force and sets the next import's.
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<tabular::TfrmSeparate*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Enter Field Separator"));
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("Comma"));
        EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("None"));
        // Item 2 is Semicolon and item 1 of the other list is DQuotes, as the button's text shows
        // after the dialog closes.
        d->ComboBox1->setCurrentIndex(2);
        d->ComboBox2->setCurrentIndex(1);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // The click does not return until the dialog is closed, so the handler that answers it has to
    // be set beforehand.
    QTest::mouseClick(scan->Button2, Qt::LeftButton);
    EXPECT_EQ(scan->Button2->text(), QStringLiteral("Semicolon , DQuotes"));
    EXPECT_EQ(scan->importSeparator, "\";\"");
    EXPECT_TRUE(scan->importLeadingEncloser);
    EXPECT_TRUE(scan->importTrailingEncloser);

    // Three things are tried in one line: a comma that is no separator now, a doubled quote that
    // stands for one quote, and a semicolon inside the enclosers that must not split the field.
    importText("\"Value\";\"Note\"\n\"1,5\";\"say \"\"hi\"\"; then\"\n", Titles::fromFirstLine);
    EXPECT_EQ(gridRows(), (Rows{{"1", "1,5", "say \"hi\"; then"}}));

    // Reopened, it shows that choice; Cancel keeps it.
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<tabular::TfrmSeparate*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("Semicolon"));
        EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("DQuotes"));
        d->ComboBox1->setCurrentIndex(1);
        QTest::mouseClick(d->SpeedButton2, Qt::LeftButton);
    });
    // The handler picks another separator before it cancels, so the check below shows that the
    // pick is dropped.
    QTest::mouseClick(scan->Button2, Qt::LeftButton);
    EXPECT_EQ(scan->importSeparator, "\";\"");
}

TEST_F(ScanWindow, ReportSeparatorsWithoutEncloserAreTabs)
{
    tabular::TfrmSeparate d;
    // The mode and the choice are set before show, which then puts the choice into the lists. The
    // import dialog allows Comma with None; the report mode does not.
    d.separatorMode = QStringLiteral("report");
    d.choice = {tabular::TFieldSeparator::Semicolon, tabular::TEncloser::SQuotes};
    d.show();
    EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Semicolon"));
    EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("SQuotes"));
    // None switches the separator to tabs, and it stays there.
    d.ComboBox2->setFocus();
    // The Home key moves the list to its first item as a user would, so the dialog's own reaction
    // to the change runs.
    QTest::keyClick(d.ComboBox2, Qt::Key_Home);
    EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("None"));
    EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Tabs"));
    d.ComboBox1->setFocus();
    QTest::keyClick(d.ComboBox1, Qt::Key_Home);
    EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Tabs"));
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(d.result(), ui::mrOk);
    // The choice is read back after OK and holds the forced Tabs, not the Semicolon it was opened
    // with.
    EXPECT_EQ(d.choice, (tabular::TSeparatorChoice{tabular::TFieldSeparator::Tabs, tabular::TEncloser::None}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScanWindow, ColumnTitleDialogChoosesBySide)
{
    tabular::TfrmColHeaders d;
    // The first list holds the titles taken from the file and goes to the left memo. The second
    // holds the default titles and goes to the right.
    d.fill({"VALUE", "Alt_Col_2"}, {"Column_1", "Column_2"});
    d.show();
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("VALUE\nAlt_Col_2"));
    EXPECT_EQ(d.Memo2->toPlainText(), QStringLiteral("Column_1\nColumn_2"));
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 1);
    EXPECT_TRUE(d.CheckBox1->Checked());
    // A text edit gets its mouse events on the viewport, so the click has to go there.
    QTest::mouseClick(d.Memo1->viewport(), Qt::LeftButton);
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
    // Once line one gives the titles it cannot be data as well, so the box is cleared and locked.
    EXPECT_FALSE(d.CheckBox1->Checked());
    EXPECT_FALSE(d.CheckBox1->isEnabled());
    EXPECT_TRUE(d.Memo1->isReadOnly());
    EXPECT_EQ(d.Memo1->frameShape(), QFrame::Box);
    EXPECT_EQ(d.Memo2->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(d.Panel5->palette().color(QPalette::Window), ui::clNavy());
    QTest::mouseClick(d.Memo2->viewport(), Qt::LeftButton);
    EXPECT_EQ(d.RadioGroup1->ItemIndex(), 1);
    // Going back to the default titles unlocks the box and checks it again, whatever it was before
    // the left side took it away.
    EXPECT_TRUE(d.CheckBox1->Checked());
    EXPECT_TRUE(d.CheckBox1->isEnabled());
    EXPECT_EQ(d.Panel6->palette().color(QPalette::Window), ui::clNavy());
    d.CheckBox1->setChecked(false);
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    // Default titles with the box cleared leave both flags false, which is the case where line one
    // is skipped.
    EXPECT_FALSE(d.titlesFromFirstLine);
    EXPECT_FALSE(d.firstLineIsData);
    QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(ui::lastHelpTopic(), 1050);
}

TEST_F(ScanWindow, ChoosingColumnsRelabelsColoursAndLights)
{
    importText(pipes);

    // The value column; its values are checked at once.
    choose(scan->cboValCol, 0);
    // Item 0 of the value list is field 1, since field 0 is the record number.
    EXPECT_EQ(scan->valueField, 1);
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "Values", "UNIT", "NOTE"}));
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("All Values same type.\nNo Tokens."));
    EXPECT_EQ(colour(scan->lbVal), ui::clGreen());
    EXPECT_EQ(scan->sysState.scanMode, tabular::smNoTokens);
    EXPECT_TRUE(scan->gbCarryOver->isEnabled());
    EXPECT_EQ(scan->lbMode->Caption(),
              QStringLiteral("No Token Column Selected.\nValues all convertible.\nSingle Factor Run OK"));

    // A token column of its own: both checks run, and the library has none
    // of the tokens.
    choose(scan->cboUnitCol, 2);
    EXPECT_EQ(scan->tokenField, 2);
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "Values", "Tokens", "NOTE"}));
    // Yellow and status code 2 go together here: the token check ran, but the library is empty, so
    // the tokens have no factors yet.
    EXPECT_EQ(colour(scan->lbTok), ui::clYellow());
    EXPECT_EQ(scan->sysState.scanMode, tabular::smTokenColumn);
    EXPECT_EQ(scan->sysState.ComposeStatus(), 2);

    // The cells: the value column maroon, the token column blue.
    scan->dbgIncoming->clearSelection();
    // The selection was cleared first because selected cells are painted in other colours and
    // would hide the ones looked for.
    const QImage shot = scan->dbgIncoming->viewport()->grab().toImage();
    // Looks for at least one pixel of exactly this colour within the column. Smoothed letter edges
    // have mixed colours, so a single full match is enough.
    auto holds = [&](int column, const QColor& c) {
        const int x0 = scan->dbgIncoming->columnViewportPosition(column);
        const int w = scan->dbgIncoming->columnWidth(column);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = x0; x < x0 + w && x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(holds(1, ui::clMaroon()));
    EXPECT_TRUE(holds(2, ui::clBlue()));
    // The Note column shows neither colour, so the colours belong to the chosen columns and not to
    // the whole grid.
    EXPECT_FALSE(holds(3, ui::clMaroon()));
    EXPECT_FALSE(holds(3, ui::clBlue()));

    // The token column the same as the value column.
    choose(scan->cboUnitCol, 1);
    // One column now has both roles and one common label, and UNIT gets back the title it had
    // before it was the token column.
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "Units and Values", "UNIT", "NOTE"}));
    EXPECT_EQ(scan->sysState.scanMode, tabular::smSameColumn);
    const QHeaderView* header = scan->dbgIncoming->horizontalHeader();
    // The new label is longer than the title it replaces, so the column has to grow with it.
    EXPECT_GT(scan->dbgIncoming->columnWidth(1),
              header->fontMetrics().horizontalAdvance(QStringLiteral("Units and Values")))
        << "the new title is not cut";

    // The same item again changes nothing, not even the lamps.
    scan->lbTok->setBulbColor(ui::clGreen());
    // The green bulb was set by hand as a mark. Taking the choice up again would run the check and
    // set the lamp anew.
    choose(scan->cboUnitCol, 1);
    EXPECT_EQ(colour(scan->lbTok), ui::clGreen());

    // The value column moves away: the column keeps its token label. The
    // token check that follows finds digits in the token column and says so
    // over the note.
    choose(scan->cboValCol, 2);
    // Field 1 loses only its value role. It is still the token column, so its label becomes Tokens
    // and not VALUE.
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "Tokens", "UNIT", "Values"}));
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("Numbers precede alphas in Tokens column."));

    // No token column: its label comes back, the lamp goes to button face.
    choose(scan->cboUnitCol, 0);
    EXPECT_EQ(scan->tokenField, 0);
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "VALUE", "UNIT", "Values"}));
    EXPECT_EQ(colour(scan->lbTok), ui::clBtnFace());
    EXPECT_FALSE(scan->btnCheckToken->isEnabled());
    EXPECT_EQ(scan->sysState.scanMode, tabular::smNoTokens);
    // Code 8 stands for values that do not convert: the value column is now Note, which holds
    // text.
    EXPECT_EQ(scan->sysState.ComposeStatus(), 8) << "the notes are no numbers";
}

TEST_F(ScanWindow, AnEditTurnsAValueLampYellowAndUnchecksTheValues)
{
    importText(pipes);
    // An edit before any value column is chosen makes no column the value
    // column, the record number least of all.
    ui::TDBGridModel* m = scan->dbgIncoming->gridModel();
    // Column 3 is Note. With no value column chosen, the field number is still 0, which is also
    // the number of RECORD_NO, so the two must not be taken for each other.
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("first edit")));
    EXPECT_FALSE(scan->sysState.valueColumnSelected);
    EXPECT_EQ(scan->sysState.valueColumn, 0);

    choose(scan->cboValCol, 0);
    // The flag is set by hand and then polled, so that the edit below starts from checked values
    // and a green lamp.
    scan->sysState.SetValuesChecked(true);
    scan->pollStatus();
    EXPECT_EQ(colour(scan->lbVal), ui::clGreen());
    const QString status = scan->lbMode->Caption();

    ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("7.5")));
    // The edit itself sets the lamp and clears the flag at once. Only the status text waits for
    // the poll.
    EXPECT_EQ(colour(scan->lbVal), ui::clYellow());
    EXPECT_FALSE(scan->sysState.valuesChecked);
    EXPECT_EQ(scan->lbMode->Caption(), status) << "the next poll shows the change";
    // The next poll checks the values again.
    scan->pollStatus();
    // 7.5 is a number, so the new check ends with the same text and the green lamp.
    EXPECT_EQ(scan->lbMode->Caption(),
              QStringLiteral("No Token Column Selected.\nValues all convertible.\nSingle Factor Run OK"));
    EXPECT_EQ(colour(scan->lbVal), ui::clGreen());
    EXPECT_EQ(gridRows()[1][1], "7.5");
    // Record numbers are the file's; the grid does not edit them.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
}

// One bad file: its name becomes part of the test's name, its bytes are written as they are, and
// the message is a part of the error text that must appear.
struct BadImport {
    const char* name;
    std::string bytes;
    const char* message;
};

// Each entry breaks a different rule: too many fields in a line, too many columns, too long a
// field, a control character, and no content at all.
const BadImport badImports[] = {
    {"ExtraFields", "a,b\n1,2\n3,4,5\n", "  line 3: 3 fields"},
    {"ThreeHundredColumns",
     [] {
         // Three hundred times "c," and a last "c" make 301 fields.
         std::string s;
         for (int i = 0; i < 300; ++i)
             s += "c,";
         return s + "c\n";
     }(),
     "Line 1 has 301 fields"},
    {"ThreeHundredCharacters", "a\n" + std::string(300, 'x') + "\n", "Line 2, field 1 holds 300 characters"},
    {"Binary",
     std::string("\x7F"
                 "ELF\x02\x01\x01\0\0\0",
                 10),
     "control character"},
    {"Empty", "", "is empty"},
};

// Google Test uses this to print the parameter when a test fails; without it the raw bytes of the
// object would be shown.
std::ostream& operator<<(std::ostream& os, const BadImport& c) { return os << c.name; }

class BadImports : public ScanWindowFixture, public ::testing::WithParamInterface<BadImport> {};

TEST_P(BadImports, AreToldAndLeaveTheEarlierImport)
{
    importText(pipes);
    choose(scan->cboValCol, 0);
    // The rows, panel and status are kept from the good import, and the bad one has to leave them
    // equal.
    const Rows rows = gridRows();
    const QString panel = scan->Panel1->Caption();
    const QString mode = scan->lbMode->Caption();
    boxes.clear();

    importFile(writeFile(QStringLiteral("bad.csv"), GetParam().bytes));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtError);
    EXPECT_TRUE(boxes.last().text.contains(QString::fromUtf8(GetParam().message))) << boxes.last().text.toStdString();
    // The file is rejected before the titles are asked for, so the user does not answer a dialog
    // for nothing.
    EXPECT_FALSE(titleDialogShown);
    EXPECT_EQ(gridRows(), rows);
    EXPECT_EQ(scan->valueField, 1);
    EXPECT_EQ(items(scan->cboValCol), (Texts{"VALUE", "UNIT", "NOTE"}));
    EXPECT_EQ(scan->Panel1->Caption(), panel);
    EXPECT_EQ(scan->lbMode->Caption(), mode);
    EXPECT_TRUE(scan->SpeedButton1->isEnabled());
    EXPECT_TRUE(scan->cboValCol->isEnabled());
    EXPECT_TRUE(scan->BitBtn1->isEnabled());
    // The new table is built under the ~ name, and a refused file must not leave it behind.
    EXPECT_FALSE(QFile::exists(programDir() + QStringLiteral("/~incoming.dbf")));
}

// Google Test allows only letters, digits and underscores in these names and wants each one once,
// so the name field of a new entry has to keep to that.
INSTANTIATE_TEST_SUITE_P(Files, BadImports, ::testing::ValuesIn(badImports),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanWindow, AFileThatCannotBeReadOrATableThatCannotBeMadeLeavesTheEarlierImport)
{
    importText(pipes);
    const Rows rows = gridRows();
    boxes.clear();
    // A folder chosen as the file.
    importFile(programDir().toStdString());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("Is a directory"))) << boxes.last().text.toStdString();
    // The new table cannot be built beside the old one.
    QDir(programDir()).mkdir(QStringLiteral("~incoming.dbf"));
    // A folder now has the name of the table being built, so the file cannot be made. This import
    // gets past reading and titles and fails later than the others.
    importText("x\n9\n");
    // The boxes were not cleared in between, so the count includes the one about the folder.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("cannot be written"))) << boxes.last().text.toStdString();
    EXPECT_TRUE(titleDialogShown);
    EXPECT_EQ(gridRows(), rows);
    // The earlier table is not only unchanged but open and shown again, so work can go on.
    EXPECT_TRUE(scan->incomingLoaded);
    EXPECT_TRUE(scan->tblIncoming->Active());
    EXPECT_TRUE(scan->dbgIncoming->isVisible());
}

TEST_F(ScanWindow, ShortLinesLoadOnlyWhenTheUserAgrees)
{
    importText(pipes);
    const Rows rows = gridRows();
    // The answer is set before the import, because the question comes up while importText is still
    // running.
    boxes.answerNext(ui::mrNo);
    importText("a,b\n1,2\n3\n");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("Not every line has the 2 fields of line 1:\n  line 3: 1 field\nLoad the file with the "
                             "missing fields left empty?"));
    EXPECT_EQ(gridRows(), rows);

    // The No was used up by the first import. This time the file loads, and record 2 has an empty
    // second field.
    importText("a,b\n1,2\n3\n");
    EXPECT_EQ(gridRows(), (Rows{{"1", "1", "2"}, {"2", "3", ""}}));
}

TEST_F(ScanWindow, CancelledTitlesLeaveTheEarlierImportOpen)
{
    importText(pipes);
    choose(scan->cboValCol, 0);
    // The titles are asked for before the old table is given up, so Cancel can still leave the
    // first import and its value column in place.
    importText("x,y\n1,2\n", Titles::cancel);
    EXPECT_TRUE(titleDialogShown);
    EXPECT_TRUE(scan->tblIncoming->Active());
    EXPECT_EQ(gridRows().size(), 3u);
    EXPECT_EQ(scan->valueField, 1);

    // Cancelling the file dialog leaves everything, the prompt aside.
    ui::setOpenDialogHook([](const ui::TOpenDialog& d) {
        EXPECT_EQ(d.Filter, QStringLiteral("Text Files|*.txt;*.csv;*.asc|Conversion Kemto Files|*.kem|All Files|*.*"));
        // An optional without a value stands for Cancel in the file dialog.
        return std::optional<QString>();
    });
    QTest::mouseClick(scan->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(gridRows().size(), 3u);
    // The prompt is set before the file dialog opens, so it stays although a value column is still
    // chosen.
    EXPECT_EQ(scan->lbMode->Caption(), QStringLiteral("Select Value\nand Token column(s) \nas appropriate."));
}

TEST_F(ScanWindow, ANewImportForgetsThePreviousChoicesAndChecks)
{
    importText(pipes);
    choose(scan->cboValCol, 0);
    choose(scan->cboUnitCol, 2);
    scan->sysState.SetValuesChecked(false);
    importText("Amount\n5\n");
    EXPECT_EQ(scan->valueField, 0);
    EXPECT_EQ(scan->tokenField, 0);
    EXPECT_FALSE(scan->sysState.valuesChecked);
    EXPECT_FALSE(scan->sysState.tokensChecked);
    // Code 16 is the state of a fresh import, with no value or token column chosen.
    EXPECT_EQ(scan->sysState.ComposeStatus(), 16);
    EXPECT_EQ(gridTitles(), (Texts{"RECORD_NO", "AMOUNT"}));
    // A page change finds no stale check to offer problems for.
    scan->TabbedNotebook1->setCurrentIndex(2);
    EXPECT_FALSE(scan->btnseeProb->isEnabled());
}

TEST_F(ScanWindow, AnImportInProgressCannotBeDisturbed)
{
    std::string big = "Value,Unit\n";
    // With 3000 lines the import lasts long enough to let the timer in several times.
    for (int i = 0; i < 3000; ++i)
        big += std::to_string(i) + ",ft\n";
    const std::string path = writeFile(QStringLiteral("big.csv"), big);
    int meddled = 0, dialogs = 0;
    bool closed = false;
    QTimer meddle;
    QObject::connect(&meddle, &QTimer::timeout, [&] {
        // The timer also fires before and after the import, when these same actions would be
        // allowed, so such ticks are left out.
        if (!scan->importing())
            return;
        ++meddled;
        // closed stays true once a close has got through, so one success among many attempts is
        // not lost.
        closed = closed || scan->close() || !scan->isVisible();
        scan->SpeedButton1Click();
        scan->Button2Click();
        // Goes through the four pages in turn, so both real page changes and the page already open
        // are tried.
        scan->TabbedNotebook1->setCurrentIndex(meddled % 4);
    });
    importFile(path); // sets the dialog hook; count its calls from here on
    ui::setOpenDialogHook([&](const ui::TOpenDialog&) {
        ++dialogs;
        return std::optional<QString>(QString::fromStdString(path));
    });
    // A timer of 0 fires whenever the event loop is free, so it gets in each time the import lets
    // messages through.
    meddle.start(0);
    onNextModal([](QWidget* w) {
        if (auto* d = qobject_cast<tabular::TfrmColHeaders*>(w)) {
            // Item 0 takes the titles from line one, so the 3001 lines give the 3000 records
            // counted below.
            d->RadioGroup1->setItemIndex(0);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        }
    });
    QTest::mouseClick(scan->SpeedButton1, Qt::LeftButton);
    meddle.stop();
    EXPECT_GT(meddled, 0) << "the import lets messages through";
    EXPECT_FALSE(closed);
    // SpeedButton1Click was called on each tick, yet the file dialog opened only for the real
    // click.
    EXPECT_EQ(dialogs, 1) << "no second import started";
    EXPECT_TRUE(scan->isVisible());
    EXPECT_EQ(gridRows().size(), 3000u);
    EXPECT_EQ(mainTables.opened, 0);
    EXPECT_TRUE(scan->BitBtn1->isEnabled());
    EXPECT_TRUE(scan->SpeedButton1->isEnabled());
}

TEST_F(ScanWindow, MarkersStandEightSecondsAndKeepHintsAway)
{
    // A marker is a status message that keeps its place for a time. While it stands, hints for the
    // same label are dropped.
    scan->showMarker(QStringLiteral("Alphas precede numbers in Values column."));
    EXPECT_EQ(scan->labelBox1->palette().color(QPalette::WindowText), ui::clMaroon());
    ui::Application().setHint(QStringLiteral("a hint"));
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("Alphas precede numbers in Values column."));
    // The tests move this clock by hand, so nothing waits. At exactly eight seconds the marker
    // still stands, and 36 milliseconds later the timer's next call takes it away.
    clockNow += std::chrono::seconds(8);
    scan->Timer1Timer();
    EXPECT_TRUE(scan->marker.markerShowing);
    clockNow += std::chrono::milliseconds(36);
    scan->Timer1Timer();
    EXPECT_FALSE(scan->marker.markerShowing);
    EXPECT_EQ(scan->labelBox1->Caption(), QString());
    // The colour goes back to black together with the text, or the next hint would appear in the
    // marker's maroon.
    EXPECT_EQ(scan->labelBox1->palette().color(QPalette::WindowText), ui::clBlack());
    ui::Application().setHint(QStringLiteral("another hint"));
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("another hint"));
    EXPECT_EQ(scan->Timer1->interval(), 1000);
    EXPECT_TRUE(scan->Timer1->isActive());
}

TEST_F(ScanWindow, HelpFollowsThePage)
{
    // The topics stand in page order and not in number order: the last page has 1035 and the one
    // before it 1038.
    const int topics[] = {1032, 1034, 1038, 1035};
    for (int p = 0; p < 4; ++p) {
        scan->TabbedNotebook1->setCurrentIndex(p);
        QTest::mouseClick(scan->SpeedButton5, Qt::LeftButton);
        EXPECT_EQ(ui::lastHelpTopic(), topics[p]) << "page " << p;
    }
}

TEST_F(ScanWindow, RunPagesOpenByTheStatusCode)
{
    importText(pipes);
    // The notes are no numbers, code 8: the single-factor page stays closed.
    choose(scan->cboValCol, 2);
    EXPECT_EQ(scan->sysState.ComposeStatus(), 8);
    scan->TabbedNotebook1->setCurrentIndex(2);
    EXPECT_FALSE(scan->GroupBox3->isEnabled());
    EXPECT_FALSE(scan->Label2->isEnabled());
    EXPECT_FALSE(scan->Button4->isEnabled());

    // Values all convertible without tokens, code 4, opens it; a control
    // whose action is not built stays disabled.
    scan->TabbedNotebook1->setCurrentIndex(0);
    choose(scan->cboValCol, 0);
    EXPECT_EQ(scan->sysState.ComposeStatus(), 4);
    scan->TabbedNotebook1->setCurrentIndex(2);
    EXPECT_TRUE(scan->GroupBox3->isEnabled());
    EXPECT_TRUE(scan->Label2->isEnabled());
    EXPECT_TRUE(scan->Button4->isEnabled());
    EXPECT_TRUE(scan->Button5->isEnabled());
    EXPECT_FALSE(scan->cbExact->isEnabled());
    // An open page is not enough for a run: the button also waits for a factor, and none has been
    // chosen here.
    EXPECT_FALSE(scan->btnRunSingle->isEnabled()) << "no single-run factor chosen";
    EXPECT_FALSE(scan->sbSinglePrint->isEnabled()) << "printing is not built";

    // The multifactor page needs codes 1 or 2.
    scan->TabbedNotebook1->setCurrentIndex(3);
    // The code is still 4, which opens the single-factor page but not this one.
    EXPECT_FALSE(scan->DBGrid3->isEnabled());
    EXPECT_FALSE(scan->btnRegEditRunToken->isEnabled());
    scan->TabbedNotebook1->setCurrentIndex(0);
    choose(scan->cboUnitCol, 2);
    // Code 2 opens the page although the tokens have no factors, so that they can be given one
    // here.
    EXPECT_EQ(scan->sysState.ComposeStatus(), 2) << "the tokens are not in the library";
    scan->TabbedNotebook1->setCurrentIndex(3);
    EXPECT_TRUE(scan->DBGrid3->isEnabled());
    EXPECT_TRUE(scan->Label15->isEnabled());
    EXPECT_TRUE(scan->btnRegEditRunToken->isEnabled());
}

TEST_F(ScanWindow, TokenTablesTakeNoStrayRowsAndTheLibraryPacksADelete)
{
    // Two library rows, written beside the window's handle.
    for (const char* token : {"ft", "m"}) {
        // The rows go in through the table handle and not through the dataset, since a user's
        // Insert is refused, as the checks below show.
        xbase::RecordBuffer r = scan->aplToken->BlankRecord();
        r.SetString(0, token);
        scan->aplToken->Append(r);
    }
    // The dataset does not know of rows appended beside it until it is refreshed.
    scan->tblToken->Refresh();
    scan->TabbedNotebook1->setCurrentIndex(1);
    ASSERT_EQ(scan->tblToken->RecordCount(), 2);

    // An insert the user starts is refused by the silent abort.
    EXPECT_THROW(scan->tblToken->Insert(), EAbort);
    // The refused insert must leave the table browsing, or it would be stuck in an unfinished
    // record.
    EXPECT_EQ(scan->tblToken->State(), dataset::TDataSetState::dsBrowse);
    EXPECT_THROW(scan->tblRunToken->Insert(), EAbort);
    EXPECT_EQ(scan->tblRunToken->State(), dataset::TDataSetState::dsBrowse);
    // While the token check runs, rows are taken.
    scan->tokenCheckRunning = true;
    // The flag is what lets this insert through; the same call was refused just above.
    scan->tblRunToken->Insert();
    scan->tblRunToken->FieldByName("SABB")->SetAsString("ft");
    scan->tblRunToken->Post();
    // The flag is put back at once, so that later inserts are refused again.
    scan->tokenCheckRunning = false;
    EXPECT_EQ(scan->aplRunToken->RecCount(), 1);

    // A delete asks, and the row leaves the file at once.
    QTest::mouseClick(scan->DBNavigator1->button(ui::TNavigateBtn::nbDelete), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Delete record?"));
    // The count is taken from the file's handle as well as from the dataset: the row is gone from
    // the table and not merely hidden from the grid.
    EXPECT_EQ(scan->aplToken->RecCount(), 1);
    EXPECT_EQ(scan->tblToken->RecordCount(), 1);
}

} // namespace
} // namespace kemto::test
