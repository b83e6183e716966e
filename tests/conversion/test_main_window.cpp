// The main window on a copy of the catalogue: the quick match, the sentence
// under the grids, the two grids and the hand-over to the conversion dialog.
#include "tests/conversion/test_main_support.h"
#include "tests/xbase/other_copy.h"

#include "conversion/qkabout1.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/gauge.h"
#include "platform/ui/help.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/radiogroup.h"

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace kemto;
using namespace kemto::test;

namespace {

// Drives the main window and the conversion dialog with key presses, clicks and resizes, and
// compares what they show with the tables and with fixed texts. Expected unit names mostly come
// from shownUnits, which tests the records one by one, so a wrong seek cannot confirm itself. Most
// tests first use search and selectFactor to put both grids on a known row. A test that opens a
// modal dialog queues its handler with onNextModal before the press, because the press does not
// return until the dialog is left. Where message boxes matter, a MessageRecorder collects them to
// be counted.
class MainWindowTest : public MainWindowFixture {};

// --- Quick match ------------------------------------------------------------------

TEST_F(MainWindowTest, EveryKeyReleaseLandsOnTheNearestListedUnit)
{
    // The list is taken once, before any typing. nearestName does a binary search for the first
    // name not below the typed text, which works because unitsAdmitted returns the names sorted.
    const std::vector<std::string> names = shownUnits();
    ASSERT_FALSE(names.empty());
    main->edFindFrom->clear();
    std::string typed;
    // The text grows by one character per key, so thirteen prefixes are checked. The final x makes
    // "fahrenheit dx" sort after "fahrenheit degrees (temperature)", since x comes after e, so the
    // list has to move on from that unit.
    for (char c : std::string("fahrenheit dx")) {
        typed += c;
        QTest::keyClick(main->edFindFrom, c);
        EXPECT_EQ(field(*main->tblFrom, "LONG"), nearestName(names, typed)) << "after typing \"" << typed << '"';
    }
}

TEST_F(MainWindowTest, TypedCapitalsAreSearchedInLowerCase)
{
    main->edFindFrom->clear();
    type(QStringLiteral("FEET"));
    // The box itself must hold the lower-case text, not just the key used for the seek, so both
    // the box and the unit found are checked.
    EXPECT_EQ(main->edFindFrom->text(), QStringLiteral("feet"));
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "feet");
}

TEST_F(MainWindowTest, BackspaceToEmptyGoesBackToTheFirstUnit)
{
    const std::vector<std::string> names = shownUnits();
    search(QStringLiteral("meters"));
    // "meters" has six letters, so six Backspaces leave the box empty. The search before it
    // matters: it takes the list away from its first unit, so that going back can be seen.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(main->edFindFrom, Qt::Key_Backspace);
    ASSERT_TRUE(main->edFindFrom->text().isEmpty());
    EXPECT_EQ(field(*main->tblFrom, "LONG"), names.front());
}

TEST_F(MainWindowTest, AUnitTheFilterHidesIsPassedOver)
{
    // Group 1 is not listed with the start-up defaults.
    auto units = openCatalogueTable(programDir(), "UNITS.DBF");
    // The hidden unit is looked up in the table on a separate handle instead of being named here,
    // so the test does not depend on which units belong to the group.
    ASSERT_TRUE(units->Locate("TARGET = \"T\" .and. GC = 1"));
    const std::string hidden = rtrim(units->GetString(units->FieldIndex("LONG")));
    const std::vector<std::string> names = shownUnits();
    // If the same name were listed after all, there would be nothing to pass over and the checks
    // below would mean nothing. The binary search needs the sorted order of shownUnits.
    ASSERT_FALSE(std::binary_search(names.begin(), names.end(), hidden));

    main->edFindFrom->clear();
    type(QString::fromStdString(hidden));
    EXPECT_NE(field(*main->tblFrom, "LONG"), hidden);
    // The hidden name is not in the list, so nearestName gives the first listed name after it.
    EXPECT_EQ(field(*main->tblFrom, "LONG"), nearestName(names, hidden));
}

TEST_F(MainWindowTest, ACharacterNoUnitNameCanHoldIsToldOnceAndTheListStays)
{
    // A known unit and factor row come first, so that the checks below can tell a list that stayed
    // from one that moved.
    search(QStringLiteral("feet"));
    selectFactor("meters");
    ui::MessageRecorder boxes;
    const auto typeOmega = [this] {
        // The character is passed as the text of an unknown key. QTest::keyClicks turns each
        // character into Latin-1, which has no omega, so type() could not send it.
        QTest::sendKeyEvent(QTest::Click, main->edFindFrom, Qt::Key_unknown, QString::fromUtf8("\u03c9"), {});
    };
    typeOmega();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains(QString::fromUtf8("\u03c9"))) << boxes.last().text.toStdString();
    // The list, the engine under it and the sentence stay on the unit.
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "feet");
    // The engine's cursor is checked apart from the table's. A failed seek that moved only the
    // engine would leave the grid looking right while later reads came from another record.
    EXPECT_EQ(rtrim(main->aplFrom->GetString(main->aplFrom->FieldIndex("LONG"))), "feet");
    EXPECT_EQ(main->edTargname->text(), QStringLiteral("meters (exactly)."));

    // Releasing the key that closed the box, or any other that leaves the
    // text as it is, does not bring the box back.
    QTest::keyClick(main->edFindFrom, Qt::Key_Return);
    QTest::keyClick(main->edFindFrom, Qt::Key_Left);
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // Taken back, the search goes on; typed again, it is told again.
    QTest::keyClick(main->edFindFrom, Qt::Key_End);
    // The End key above is needed because Left had put the caret before the omega. Without it
    // Backspace would delete the last t of "feet" and leave the omega in the box.
    QTest::keyClick(main->edFindFrom, Qt::Key_Backspace);
    // The box now holds "feet (", which sorts after "feet", so the nearest unit is "feet (u.s.
    // survey)". The next omega makes the text unsearchable again and brings the second box.
    type(QStringLiteral(" ("));
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "feet (u.s. survey)");
    typeOmega();
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(MainWindowTest, TypingAtStartUpReplacesThePrompt)
{
    // A widget has the focus only while its window is the active one, so the wait has to come
    // before the focus check. The keys replace the prompt because it is selected when they arrive.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(main->edFindFrom->hasFocus());
    EXPECT_EQ(main->edFindFrom->selectedText(), QStringLiteral("type here"));
    type(QStringLiteral("mile"));
    EXPECT_EQ(main->edFindFrom->text(), QStringLiteral("mile"));
    EXPECT_EQ(field(*main->tblFrom, "LONG"), nearestName(shownUnits(), "mile"));
}

TEST_F(MainWindowTest, ClickingThePromptEmptiesItAndDoubleClickCopiesTheUnitName)
{
    ASSERT_EQ(main->edFindFrom->text(), QStringLiteral("type here"));
    // The first click finds the prompt and empties the box. The second finds it empty, and the
    // text typed afterwards must arrive whole.
    QTest::mouseClick(main->edFindFrom, Qt::LeftButton);
    EXPECT_TRUE(main->edFindFrom->text().isEmpty());
    QTest::mouseClick(main->edFindFrom, Qt::LeftButton); // no prompt: nothing to empty
    type(QStringLiteral("yar"));
    EXPECT_EQ(main->edFindFrom->text(), QStringLiteral("yar"));

    // visualRect gives viewport coordinates, so the double click is sent to the viewport and not
    // to the grid. The current row is the unit nearest to "yar", and its full name must replace
    // those three letters.
    QTest::mouseDClick(main->DBGrid1->viewport(), Qt::LeftButton, {},
                       main->DBGrid1->visualRect(main->DBGrid1->currentIndex()).center());
    EXPECT_EQ(main->edFindFrom->text().toStdString(), field(*main->tblFrom, "LONG"));
}

// --- The sentence under the grids ----------------------------------------------------

struct SentenceCase {
    const char* name;
    // Typed into the search box and then compared with LONG, so it has to be the full lower-case
    // name of a listed unit.
    const char* unit;
    const char* target;
    // "One" for an ordinary factor and "Zero" for a temperature row, where the sentence states
    // what zero degrees of the first unit come to. For example, zero Fahrenheit is -17.7778
    // Celsius.
    const char* lbl1;
    const char* fromName;
    const char* factor; // nullptr: FACTOR + " E" + POWER of the row
    const char* targName;
    const char* ending; // "(exactly)" only where the figure shown is exact
};

void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.name; }

// The value-parameterised base adds GetParam to the main window fixture, so each row of the table
// runs on a window of its own.
class SentenceTest : public MainWindowFixture, public ::testing::WithParamInterface<SentenceCase> {};

TEST_P(SentenceTest, BoxesStateTheCurrentFactorRow)
{
    const SentenceCase& c = GetParam();
    search(QString::fromUtf8(c.unit));
    selectFactor(c.target);
    const dataset::TTable& t = *main->tblTarg;
    // With no fixed text, the figure is put together from the row: a FACTOR of 3.048 and a POWER
    // of -1 would give "3.048 E-1". Rows whose shown figure is computed, such as the temperatures,
    // must give their text instead.
    const std::string factor = c.factor
                                   ? std::string(c.factor)
                                   : field(t, "FACTOR") + " E" + std::to_string(t.FieldByName("POWER")->AsInteger());
    const std::string ending = c.ending;
    EXPECT_EQ(main->lbl1->text().toStdString(), c.lbl1);
    EXPECT_EQ(main->lbl2->text(), QStringLiteral(" is equivalent to "));
    EXPECT_EQ(main->edFromName->text().toStdString(), c.fromName);
    EXPECT_EQ(main->edFactor->text().toStdString(), factor);
    // The ending is joined to the target name because the box shows both as one text, such as
    // "meters (exactly).". For an empty name no ending is expected.
    EXPECT_EQ(main->edTargname->text().toStdString(), c.targName + (c.targName[0] ? ending : std::string()));
    // The conversion kept for the dialog holds the bare name of the target, without the ending
    // shown in the box.
    EXPECT_EQ(current().targName.toStdString(), c.target);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, SentenceTest,
    ::testing::Values(
        SentenceCase{"exact", "feet", "meters", "One", "foot", "3.048 E-1", "meters", " (exactly)."},
        SentenceCase{"ordinary", "feet", "light years", "One", "foot", nullptr, "light years", "."},
        // -160/9 shown as -17.7778 is no exact figure
        SentenceCase{"temperature", "fahrenheit degrees (temperature)", "celsius degrees (temperature)", "Zero",
                     "degree Fahrenheit", "-17.7778", "celsius degrees (temperature)", "."},
        SentenceCase{"temperature to kelvin", "fahrenheit degrees (temperature)", "kelvin", "Zero",
                     "degree Fahrenheit", "255.3722", "kelvin", "."},
        SentenceCase{"rankine to fahrenheit", "rankine degrees", "fahrenheit degrees (temperature)", "Zero",
                     "degree Rankine", "-459.6700", "fahrenheit degrees (temperature)", " (exactly)."}),
    [](const ::testing::TestParamInfo<SentenceCase>& info) {
        // Google Test allows only letters, digits and underscores in these names, so each space is
        // replaced: "temperature to kelvin" becomes "temperature_to_kelvin".
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });
// clang-format on

TEST_F(MainWindowTest, AnAngleRowShowsNAAndTheLongNameAndKeepsTheLabels)
{
    // The temperature row sets the label to "Zero", so the "One" checked after the radians row
    // shows that an ordinary row writes the label again and does not just find it there.
    search(QStringLiteral("fahrenheit degrees (temperature)"));
    ASSERT_EQ(main->lbl1->text(), QStringLiteral("Zero"));
    search(QStringLiteral("degrees (angle)"));
    selectFactor("radians");
    ASSERT_EQ(main->lbl1->text(), QStringLiteral("One"));
    // The marker is a text that no row writes. If the angle row touched the label, even to set
    // "One" again, the check below would notice.
    main->lbl1->setText(QStringLiteral("(as before)"));
    // Taken from the radians row. The angle row changes the kind to "D" but must leave this factor
    // text as it was.
    const QString factorBefore = current().factorText;

    selectFactor("degrees, minutes, seconds");
    EXPECT_EQ(main->edFactor->text(), QStringLiteral("NA"));
    EXPECT_EQ(main->edFromName->text(), QStringLiteral("degrees (angle)"));
    EXPECT_EQ(main->edTargname->text(), QStringLiteral("degrees, minutes, seconds."));
    EXPECT_EQ(main->lbl1->text(), QStringLiteral("(as before)"));
    EXPECT_EQ(current().kindCode, QStringLiteral("D"));
    EXPECT_EQ(current().factorText, factorBefore);
}

// The setting has to be in the file before the main window is created. SetUp calls beforeStart
// ahead of start, so overriding it is enough.
class CommaStartTest : public MainWindowFixture {
protected:
    void beforeStart() override
    {
        // The QSettings object is local, and its destructor writes the pending value to the file
        // when the function ends, before the window starts.
        QSettings ini(settingsFile(), QSettings::IniFormat);
        ini.setValue("Format/International", "2");
    }
};

TEST_F(CommaStartTest, CommaModeWritesTheFactorAndTheSentenceEndWithACommaMark)
{
    EXPECT_EQ(mirror().DecimalSymbol, ',');
    EXPECT_EQ(mirror().ThousandsSeparator, '.');
    search(QStringLiteral("feet"));
    selectFactor("light years");
    std::string factor = field(*main->tblTarg, "FACTOR");
    // The table keeps its factors with a point, so the expected text is the stored one with the
    // point changed to a comma.
    std::replace(factor.begin(), factor.end(), '.', ',');
    EXPECT_EQ(current().factorText.toStdString(), factor);
    EXPECT_TRUE(main->edFactor->text().startsWith(QString::fromStdString(factor) + " E"));
    // The mark that ends the sentence follows the decimal symbol too, so the text ends in a comma
    // where the other mode has a full stop.
    EXPECT_EQ(main->edTargname->text(), QStringLiteral("light years,"));
    search(QStringLiteral("fahrenheit degrees (temperature)"));
    selectFactor("celsius degrees (temperature)");
    EXPECT_EQ(main->edFactor->text(), QStringLiteral("-17,7778"));
    // The box shows what zero Fahrenheit comes to, while the conversion keeps a different factor
    // text. The two must not be taken for one another.
    EXPECT_EQ(current().factorText, QStringLiteral("1,0000"));
}

// A factor row whose text is no number, written into the copy of the catalogue.
class BadFactorTest : public MainWindowFixture {
protected:
    void beforeStart() override
    {
        auto factors = openCatalogueTable(programDir(), "FACTORS.DBF");
        // TRIM removes the blanks that pad the fields, and == asks for the whole text, so "feet
        // (u.s. survey)" does not match "feet".
        ASSERT_TRUE(factors->Locate("TRIM(SOURCEUNIT) == \"feet\" .and. TRIM(TARGETUNIT) == \"meters\""));
        // The record is changed as a whole: its buffer is taken, one field is set in it, and
        // Replace writes it back with the other fields as they were.
        xbase::RecordBuffer r = factors->Buffer();
        r.SetString(factors->FieldIndex("FACTOR"), "3.0x48");
        factors->Replace(r);
    }
};

TEST_F(BadFactorTest, TheMessageShowsOnceAndNothingOfTheRowIsTaken)
{
    // The row to inches is a good one and is selected first. Its factor and sentence are what the
    // boxes must still show after the bad row has been refused.
    search(QStringLiteral("feet"));
    selectFactor("inches");
    const QString factorBefore = main->edFactor->text();

    ui::MessageRecorder boxes;
    selectFactor("meters");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.last().plain);
    // The row holds "3.0x48", but the message reads "30x48": the point is already gone from the
    // text when it is reported.
    EXPECT_EQ(boxes.last().text, QStringLiteral("tried to convert invalid number: 30x48"));
    EXPECT_EQ(main->edFactor->text(), factorBefore);
    EXPECT_EQ(main->edTargname->text(), QStringLiteral("inches (exactly)."));
    EXPECT_EQ(current().targName, QStringLiteral("inches"));

    // The window is activated again when the box closes: no second box.
    main->activateWindow();
    QApplication::processEvents();
    // activateWindow may change nothing when the window is active already, so the event is also
    // sent directly to make sure that the window handles it.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(main.get(), &activation);
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // Convert hands on the conversion the boxes still state, and the bad
    // row stays current without a second message.
    const QString handedFactor = current().factorText;
    // The handler is queued before the click because the click does not return until the dialog is
    // left. The conversion's fields are read afterwards, since the dialog object lives on when it
    // is closed.
    onNextModal([this](QWidget*) { convert->SpeedButton6->click(); });
    main->btnMultiply->click();
    EXPECT_EQ(convert->convToName, QStringLiteral("inches"));
    EXPECT_EQ(convert->convFactor, handedFactor);
    EXPECT_EQ(field(*main->tblTarg, "TARGETUNIT"), "meters");
    EXPECT_EQ(main->edTargname->text(), QStringLiteral("inches (exactly)."));
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // Another row and back: the message shows again.
    selectFactor("yards");
    selectFactor("meters");
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

// --- The grids ---------------------------------------------------------------------

TEST_F(MainWindowTest, TheUnitListRefusesNewRowsSilently)
{
    ui::MessageRecorder boxes;
    // The count is taken before the keys. With the browse state and the absence of boxes it shows
    // that no row was added, none is left half entered and nothing was said.
    const long rows = main->tblFrom->RecordCount();
    main->DBGrid1->setFocus();
    QTest::keyClick(main->DBGrid1, Qt::Key_Insert);
    // On the last row, Down is the key that would open a new row in an editable grid, so the
    // selection goes there first. Insert is tried from the row that was current before.
    main->DBGrid1->selectRow(main->DBGrid1->model()->rowCount() - 1);
    QTest::keyClick(main->DBGrid1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(main->tblFrom->RecordCount(), rows);
    EXPECT_EQ(main->tblFrom->State(), dataset::TDataSetState::dsBrowse);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, AnAbbreviationEditedInTheGridIsPosted)
{
    search(QStringLiteral("yards"));
    QAbstractItemModel* model = main->DBGrid1->model();
    // Column 0 holds the unit's name and column 1 its abbreviation, and only the second may be
    // edited. Both indexes are on the row that the search made current.
    const QModelIndex abbr = model->index(main->DBGrid1->currentIndex().row(), 1);
    const QModelIndex name = model->index(abbr.row(), 0);
    EXPECT_FALSE(model->flags(name) & Qt::ItemIsEditable);
    ASSERT_TRUE(model->flags(abbr) & Qt::ItemIsEditable);
    ASSERT_TRUE(model->setData(abbr, QStringLiteral("yd.")));
    // A table back in browse state has no edit pending, so setData has posted the value itself
    // without waiting for a move to another row.
    EXPECT_EQ(main->tblFrom->State(), dataset::TDataSetState::dsBrowse);
    // A second handle reads the record from the table files, so a value held only in the grid or
    // in the main window's buffer would not pass.
    auto units = openCatalogueTable(programDir(), "UNITS.DBF");
    ASSERT_TRUE(units->Locate("TRIM(LONG) == \"yards\""));
    EXPECT_EQ(rtrim(units->GetString(units->FieldIndex("ABBR"))), "yd.");
}

TEST_F(MainWindowTest, AnAbbreviationAnotherCopyChangedMeanwhileIsRefusedAndTheGridShowsTheirs)
{
    ui::MessageRecorder boxes;
    search(QStringLiteral("yards"));
    QAbstractItemModel* model = main->DBGrid1->model();
    const QModelIndex abbr = model->index(main->DBGrid1->currentIndex().row(), 1);
    // Another copy of the program changes the same unit first.
    const std::string recNo = std::to_string(main->tblFrom->RecNo());
    // The other copy must finish its change after the grid has read the record and before setData
    // is called. Only then is the edit based on an outdated record. The record number names the
    // same record to both programs.
    ASSERT_EQ(kemto::test::runOtherCopy(
                  {"set", programDir().toStdString(), "UNITS.DBF", settings::tablePassword(), recNo, "ABBR", "yds"}),
              0);
    EXPECT_FALSE(model->setData(abbr, QStringLiteral("yd.")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("the record was changed by another copy of the program")))
        << boxes.last().text.toStdString();
    EXPECT_EQ(main->tblFrom->State(), dataset::TDataSetState::dsBrowse);
    // The same index now gives "yds", so after the refusal the grid has read the record again and
    // shows neither its old text nor the rejected "yd.".
    EXPECT_EQ(model->data(abbr).toString(), QStringLiteral("yds"));
    auto units = openCatalogueTable(programDir(), "UNITS.DBF");
    ASSERT_TRUE(units->Locate("TRIM(LONG) == \"yards\""));
    // Read through another handle, the record must still hold the first writer's "yds". A refusal
    // that came after the write would show here.
    EXPECT_EQ(rtrim(units->GetString(units->FieldIndex("ABBR"))), "yds");
}

TEST_F(MainWindowTest, TheFactorGridShowsExactAndDrawsMultiplesInMaroon)
{
    search(QStringLiteral("feet"));
    dataset::TTable& t = *main->tblTarg;
    int multiple = -1, plain = -1;
    // One pass checks the signif text of each row and picks the first multiple row and the first
    // plain row for the colour checks. Both start at -1, which the two assertions below take as
    // not found.
    for (long r = 0; r < t.RowCount(); ++r)
        t.ReadRow(r, [&] {
            // The code "E" is shown as "Exact"; any other value is shown as it is stored.
            EXPECT_EQ(field(t, "signif"), field(t, "SIGNIFICAN") == "E" ? "Exact" : field(t, "SIGNIFICAN"));
            // Row 0 is left out because it is selected further down, and a selected row is drawn
            // in other colours.
            if (field(t, "MULTIPLE") == "T" && multiple < 0 && r > 0)
                multiple = static_cast<int>(r);
            if (field(t, "MULTIPLE") != "T" && plain < 0 && r > 0)
                plain = static_cast<int>(r);
        });
    ASSERT_GE(multiple, 0);
    ASSERT_GE(plain, 0);
    // Selecting row 0 leaves both measured rows unselected. The scrolling is needed because a cell
    // outside the viewport cannot be grabbed as an image.
    main->DBGrid2->selectRow(0);
    main->DBGrid2->scrollTo(main->DBGrid2->model()->index(multiple, 0));

    // Counts the pixels of the row's first cell that are exactly maroon. Blended pixels at the
    // edges of letters have other values and are not counted, so the checks ask for a minimum and
    // not for a fixed number.
    auto maroonPixels = [this](int row) {
        const QRect cell = main->DBGrid2->visualRect(main->DBGrid2->model()->index(row, 0));
        const QImage shot = main->DBGrid2->viewport()->grab(cell).toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == QColor(0x80, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(maroonPixels(multiple), 0);
    main->DBGrid2->scrollTo(main->DBGrid2->model()->index(plain, 0));
    EXPECT_EQ(maroonPixels(plain), 0);
    // A selected multiple row: white on maroon.
    main->DBGrid2->selectRow(multiple);
    QApplication::processEvents();
    // The limit is higher than for the unselected row because maroon now has to fill the
    // background and not just the letters.
    EXPECT_GT(maroonPixels(multiple), 20);
}

// --- Convert ---------------------------------------------------------------------------

struct HandOver {
    // Holds what the dialog was given, copied while it is up. The member order matters, because
    // convertBy fills the struct by position.
    QString from, to, kind, singular, signif, factor;
    int power = 0;
    bool found = false;
    QString amount, memo;
    // Starts as true, the opposite of what is wanted while the dialog is up, so a handler that did
    // not run cannot pass for a disabled grid.
    bool gridEnabled = true;
};

class ConvertTest : public MainWindowFixture {
protected:
    // Presses Convert in some way, looks at the dialog while it is up, and
    // leaves it by Return.
    HandOver convertBy(const std::function<void()>& press, const std::function<void()>& inspect = {})
    {
        HandOver h;
        // The handler refers to this function's locals, so it has to run before the function
        // returns. A press that opens the dialog with a delay must therefore wait for it itself,
        // as the Alt+C test does.
        onNextModal([&](QWidget* w) {
            EXPECT_EQ(w, convert.get());
            // inspect runs before the copy is taken, so anything it changes in the dialog also
            // appears in the returned values.
            if (inspect)
                inspect();
            // The values are matched to the members by position. Six strings stand next to each
            // other, so two in the wrong order would still compile.
            h = {convert->convFromName,     convert->convToName,
                 convert->convKind,         convert->convSingular,
                 convert->convSignif,       convert->convFactor,
                 convert->convPower,        convert->convFound,
                 convert->Edit1->text(),    convert->Note2->toPlainText(),
                 main->DBGrid2->isEnabled()};
            convert->SpeedButton6->click();
        });
        press();
        QApplication::processEvents();
        return h;
    }
};

TEST_F(ConvertTest, ButtonEnterAndDoubleClickHandOverTheCurrentRow)
{
    search(QStringLiteral("feet"));
    selectFactor("meters");
    // Three ways to start the conversion from the same row: the button, Return in the factor grid
    // and a double click on its current row. Each must hand over the same values.
    const std::vector<std::function<void()>> presses = {
        [this] { QTest::mouseClick(main->btnMultiply, Qt::LeftButton); },
        [this] {
            main->DBGrid2->setFocus();
            QTest::keyClick(main->DBGrid2, Qt::Key_Return);
        },
        [this] {
            QTest::mouseDClick(main->DBGrid2->viewport(), Qt::LeftButton, {},
                               main->DBGrid2->visualRect(main->DBGrid2->currentIndex()).center());
        }};
    for (const auto& press : presses) {
        const HandOver h = convertBy(press);
        EXPECT_EQ(h.from, QStringLiteral("feet"));
        EXPECT_EQ(h.to, QStringLiteral("meters"));
        EXPECT_EQ(h.kind, QStringLiteral("rg"));
        EXPECT_EQ(h.singular, QStringLiteral("foot"));
        EXPECT_EQ(h.signif, QStringLiteral("E"));
        EXPECT_EQ(h.factor, QStringLiteral("3.048"));
        EXPECT_EQ(h.power, -1);
        EXPECT_TRUE(h.found);
        EXPECT_EQ(h.amount, QStringLiteral("Enter amount here"));
        EXPECT_EQ(h.memo, QStringLiteral("Converting from feet to meters"));
        EXPECT_FALSE(h.gridEnabled);
    }
    // After three conversions the grid must be usable again and both tables must have their
    // controls enabled, so whatever is switched off for the dialog has to be switched on again
    // each time.
    EXPECT_TRUE(main->DBGrid2->isEnabled());
    EXPECT_FALSE(main->tblFrom->ControlsDisabled());
    EXPECT_FALSE(main->tblTarg->ControlsDisabled());
}

TEST_F(ConvertTest, AnAngleRowAddsTheExpectedInputForm)
{
    search(QStringLiteral("degrees (angle)"));
    selectFactor("degrees, minutes, seconds");
    const HandOver h = convertBy([this] { main->btnMultiply->click(); });
    // The kind "D" is what separates this row from the "rg" of feet to meters, for which the memo
    // has just its first line.
    EXPECT_EQ(h.kind, QStringLiteral("D"));
    EXPECT_EQ(h.memo, QStringLiteral("Converting from degrees (angle) to degrees, minutes, seconds\n \n"
                                     "Enter value in the form: degrees as a decimal\n\n"
                                     "Example 1: 231.2343\nExample 2: -76.3421"));
}

// --- The row that looks current is the row used ----------------------------------

// The rows a grid shows highlighted.
std::vector<int> highlightedRows(const ui::TDBGrid& grid)
{
    // The selection lists cells, not rows, so a highlighted row of several columns appears several
    // times. Each row number is kept once.
    std::vector<int> rows;
    for (const QModelIndex& i : grid.selectionModel()->selectedIndexes())
        if (std::find(rows.begin(), rows.end(), i.row()) == rows.end())
            rows.push_back(i.row());
    return rows;
}

// The highlighted row, the grid's current row and the table's cursor are
// one row, and it is the row named.
void expectCursorRowShown(const ui::TDBGrid& grid, const char* column, const std::string& name)
{
    const dataset::TTable& t = *grid.DataSource()->DataSet();
    EXPECT_EQ(field(t, column), name);
    // The view's current row and its selection are separate in Qt and can drift apart, so each is
    // compared with the table's cursor. The one-element list also fails when a second row is still
    // highlighted.
    EXPECT_EQ(grid.currentIndex().row(), t.CurrentRow());
    EXPECT_EQ(highlightedRows(grid), std::vector<int>{static_cast<int>(t.CurrentRow())});
}

// Scrolls the grid so that the row is its bottom row, cut off half way by
// the grid's lower edge, and gives a point on the part of it that shows.
QPoint halfShownAtTheBottom(ui::TDBGrid& grid, int row)
{
    // With rows of 20, a grid 121 high and a viewport of 117, extra is 4 and five rows fit. The
    // new height is 4 + 100 + 10 = 114, which leaves a viewport of 110: five full rows and half of
    // a sixth.
    const int rowHeight = grid.rowHeight(row);
    const int extra = grid.height() - grid.viewport()->height();
    const int fullRows = grid.viewport()->height() / rowHeight;
    grid.resize(grid.width(), extra + fullRows * rowHeight + rowHeight / 2);
    // The scroll bar counts rows here. For row 12 with five full rows it is set to 7, so rows 7 to
    // 11 show in full and row 12 is cut. A row with fewer rows above it cannot be placed so, and
    // the checks below report it.
    grid.verticalScrollBar()->setValue(row - fullRows);
    QApplication::processEvents();
    const QRect shown = grid.visualRect(grid.model()->index(row, 0));
    EXPECT_LT(shown.top(), grid.viewport()->height());
    EXPECT_GT(shown.bottom(), grid.viewport()->height());
    // The point lies half way between the row's top and the viewport's lower edge: with a top of
    // 100 and an edge of 110 it is at 105, inside the visible half.
    return {shown.left() + 10, (shown.top() + grid.viewport()->height()) / 2};
}

int rowNamed(const ui::TDBGrid& grid, const char* column, const std::string& name)
{
    dataset::TTable& t = *grid.DataSource()->DataSet();
    for (long r = 0; r < t.RowCount(); ++r) {
        bool same = false;
        // The comparison runs inside ReadRow because the fields stand for row r just during that
        // callback; the result is carried out in same.
        t.ReadRow(r, [&] { same = field(t, column) == name; });
        if (same)
            return static_cast<int>(r);
    }
    // ADD_FAILURE records the failure but does not stop the test, so a usable row number still has
    // to be returned.
    ADD_FAILURE() << "no row " << name;
    return 0;
}

// Clicks the row named where the grid's lower edge cuts it, and waits as a
// user looks before a double click: longer than the view waits to tell a
// click from a double click. Gives the point clicked.
QPoint clickHalfShown(ui::TDBGrid& grid, const char* column, const std::string& name)
{
    const QPoint at = halfShownAtTheBottom(grid, rowNamed(grid, column, name));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    // Checked after the wait, so that a highlight or scroll position that changes late, once the
    // double-click time has passed, is caught as well.
    expectCursorRowShown(grid, column, name);
    return at;
}

TEST_F(ConvertTest, AHalfShownFactorRowClickedIsTheRowConverted)
{
    search(QStringLiteral("miles"));
    ui::TDBGrid& grid = *main->DBGrid2;
    // The point is kept for the double click below. If the list scrolled after the first click,
    // another row would lie under it and the memo would name the wrong unit.
    const QPoint at = clickHalfShown(grid, "TARGETUNIT", "kilometers");
    EXPECT_TRUE(main->edTargname->text().startsWith(QStringLiteral("kilometers")))
        << main->edTargname->text().toStdString();

    const HandOver h = convertBy([&] { QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at); });
    EXPECT_EQ(h.memo, QStringLiteral("Converting from miles to kilometers"));
    expectCursorRowShown(grid, "TARGETUNIT", "kilometers");

    // Keys past the last row shown.
    grid.setFocus();
    // The clicked row is at the lower edge, so moving down from it makes the grid scroll. The
    // cursor and the highlight have to stay together while it does.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    // The row reached depends on the order of the table, so its name is read from the cursor and
    // then looked for in the sentence and the highlight.
    const std::string reached = field(*main->tblTarg, "TARGETUNIT");
    expectCursorRowShown(grid, "TARGETUNIT", reached);
    EXPECT_TRUE(main->edTargname->text().startsWith(QString::fromStdString(reached)))
        << main->edTargname->text().toStdString();
}

TEST_F(ConvertTest, AHalfShownUnitClickedIsTheUnitUsed)
{
    search(QStringLiteral("miles"));
    ui::TDBGrid& grid = *main->DBGrid1;
    const QPoint at = clickHalfShown(grid, "LONG", "miles (u.s. survey)");
    // The sentence uses the unit's singular name with its capitals, while the grid and the search
    // box use the lower-case plural.
    EXPECT_EQ(main->edFromName->text(), QStringLiteral("mile (U.S. survey)"));

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(main->edFindFrom->text(), QStringLiteral("miles (u.s. survey)"));
    expectCursorRowShown(grid, "LONG", "miles (u.s. survey)");
    // The unit handed to the dialog is the last link: the click, the search box and the conversion
    // must all mean the same record.
    EXPECT_EQ(convertBy([this] { main->btnMultiply->click(); }).from, QStringLiteral("miles (u.s. survey)"));

    // A seek from the search box moves the highlight with the cursor.
    search(QStringLiteral("yards"));
    expectCursorRowShown(grid, "LONG", "yards");
}

TEST_F(ConvertTest, AltCAtStartUpConvertsTheRowShown)
{
    // The key's release reaches the search box, which still holds its
    // prompt: the prompt is no search, so the list stays where it is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_EQ(main->edFindFrom->text(), QStringLiteral("type here"));
    // Unit and target are read before the key is pressed. Reading them afterwards would compare
    // the dialog with a list that the key might already have moved.
    const QString unit = QString::fromStdString(field(*main->tblFrom, "LONG"));
    const QString target = QString::fromStdString(field(*main->tblTarg, "TARGETUNIT"));
    const HandOver h = convertBy([this] {
        QTest::keyClick(main->edFindFrom, Qt::Key_C, Qt::AltModifier);
        QTest::qWait(300); // the button's shortcut clicks after its flash
    });
    EXPECT_EQ(h.from, unit);
    EXPECT_EQ(h.to, target);
}

TEST_F(ConvertTest, ATargetTheFilterHidesCannotBeChained)
{
    // Non-SI units only: meters is hidden, inches is listed.
    conversion::TUnitFilter nonSI = main->unitFilter();
    // Only the category part of a copy of the current filter is replaced, so the other conditions
    // stay in force.
    nonSI.categoryExpr = conversion::categoryPart(1).expression;
    // keepUnitFilter takes the new filter and applyUnitFilter has no argument, so the filter has
    // to be kept first for the second call to apply it.
    main->keepUnitFilter(nonSI);
    main->applyUnitFilter();
    search(QStringLiteral("feet"));
    selectFactor("meters");
    // The factor row to meters is still offered and can be converted, although the unit list hides
    // meters. What is lost is convFound, which tells whether the target can be found in the unit
    // list.
    EXPECT_FALSE(convertBy([this] { main->btnMultiply->click(); }).found);
    selectFactor("inches");
    EXPECT_TRUE(convertBy([this] { main->btnMultiply->click(); }).found);
}

struct PresetCase {
    const char* name;
    // The dialog as the last conversion left it.
    int leftRounding, leftFormat;
    // The left values are set in the dialog before Convert is pressed. They differ from the mirror
    // in most fields, so a choice that was not refreshed shows up.
    bool leftSpelled;
    // The settings mirror and the chain.
    int rounding, accuracy, format;
    bool spelled, chain;
    // The dialog as Convert shows it.
    int wantRounding, wantFormat;
    bool wantAnalysis, wantSpelled;
    // "12" is wanted only with the chain on. The last answer is set to 12 in each case, so the
    // chain flag alone decides between it and the prompt.
    const char* wantAmount;
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class PresetTest : public ConvertTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTest, TheDialogShowsTheSettingsMirror)
{
    const PresetCase& c = GetParam();
    search(QStringLiteral("feet"));
    selectFactor("inches");
    // The flag is cleared before the controls are set, so the leftovers are put in place with the
    // dialog's events inactive and the mirror is filled afterwards.
    convert->eventsActive = false;
    convert->RadioGroup1->setItemIndex(c.leftRounding);
    convert->ansFormatRadioGroup->setItemIndex(c.leftFormat);
    convert->cbSpelled->setChecked(c.leftSpelled);
    mirror().roundingSetting = c.rounding;
    mirror().accuracySetting = c.accuracy;
    mirror().formatSetting = c.format;
    mirror().spelledOut = c.spelled;
    chain().Smart(c.chain);
    chain().getLastAnswer("12");
    const HandOver h = convertBy([this] { main->btnMultiply->click(); },
                                 [&] {
                                     // The controls are compared while the dialog is up, before
                                     // convertBy leaves it, because what counts is what the user
                                     // is shown.
                                     EXPECT_EQ(convert->RadioGroup1->ItemIndex(), c.wantRounding);
                                     EXPECT_EQ(convert->ansFormatRadioGroup->ItemIndex(), c.wantFormat);
                                     // The box is wanted ticked for an accuracy of 1 and unticked
                                     // for both 0 and the unread -1.
                                     EXPECT_EQ(convert->AnalysisBox->Checked(), c.wantAnalysis);
                                     EXPECT_EQ(convert->cbSpelled->Checked(), c.wantSpelled);
                                 });
    EXPECT_EQ(h.amount, QString::fromUtf8(c.wantAmount));
    // Setting up the dialog must not write back to the mirror. In SpelledAfterScientific the
    // format goes from 2 to 0 while spelling is set, and the stored choice has to survive that.
    EXPECT_EQ(mirror().spelledOut, c.spelled);
}

// clang-format off
const PresetCase presetCases[] = {
    {.name = "StoredChoices", .leftRounding = 0, .leftFormat = 0, .leftSpelled = false,
     .rounding = 2, .accuracy = 0, .format = 3, .spelled = true, .chain = true,
     .wantRounding = 2, .wantFormat = 3, .wantAnalysis = false, .wantSpelled = true, .wantAmount = "12"},
    // left on Scientific, which unticks spelling: the stored choice still shows
    {.name = "SpelledAfterScientific", .leftRounding = 0, .leftFormat = 2, .leftSpelled = false,
     .rounding = 0, .accuracy = 1, .format = 0, .spelled = true, .chain = false,
     .wantRounding = 0, .wantFormat = 0, .wantAnalysis = true, .wantSpelled = true, .wantAmount = "Enter amount here"},
    // a mirror not read yet leaves the groups as they were
    {.name = "UnreadMirror", .leftRounding = 1, .leftFormat = 1, .leftSpelled = true,
     .rounding = -1, .accuracy = -1, .format = -1, .spelled = false, .chain = false,
     .wantRounding = 1, .wantFormat = 1, .wantAnalysis = false, .wantSpelled = false, .wantAmount = "Enter amount here"},
};

// The case names serve directly as test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Mirror, PresetTest, ::testing::ValuesIn(presetCases),
                         [](const ::testing::TestParamInfo<PresetCase>& info) { return info.param.name; });
// clang-format on

TEST_F(ConvertTest, AChainMovesTheUnitListToTheTarget)
{
    ui::MessageRecorder boxes;
    search(QStringLiteral("feet"));
    selectFactor("yards");
    // convertBy is not used here because it leaves the dialog by Return, and this test has to
    // leave it by Chain.
    onNextModal([this](QWidget*) {
        convert->Edit1->setText(QStringLiteral("3.00"));
        // A disabled button ignores click(), so the button is enabled first. The calculation has
        // to come before Chain, which without an answer shows a message instead of closing.
        convert->BitBtn2->setEnabled(true);
        convert->BitBtn2->click();
        convert->smartButton->click();
        // If Chain did not close the dialog, the failure is recorded and the dialog is left by
        // Return. Otherwise the modal loop would go on and the test would hang.
        if (convert->isVisible()) {
            ADD_FAILURE() << "Chain left the dialog open";
            convert->SpeedButton6->click();
        }
    });
    main->btnMultiply->click();
    QApplication::processEvents();
    // The target of the finished conversion is now the unit to convert from. The table, the search
    // box and the current conversion must agree on it, or the next step of the chain would start
    // from the wrong unit.
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "yards");
    EXPECT_EQ(main->edFindFrom->text(), QStringLiteral("yards"));
    EXPECT_TRUE(chain().chainActive());
    EXPECT_EQ(current().fromLong, QStringLiteral("yards"));
    EXPECT_FALSE(lastAnswer().isEmpty());
    // The text after << is evaluated only when the check fails, and then there is a last box to
    // read.
    EXPECT_TRUE(boxes.empty()) << boxes.last().text.toStdString();
}

} // namespace

namespace {

TEST_F(ConvertTest, AnAmountConvertsThroughTheDialogFromTheMainWindow)
{
    ui::MessageRecorder boxes;
    search(QStringLiteral("feet"));
    selectFactor("meters");
    QString answer;
    convertBy([this] { main->btnMultiply->click(); },
              [&] {
                  convert->Edit1->setText(QStringLiteral("12.00"));
                  // Return in the amount box starts the calculation. The answer is read inside the
                  // handler, while the dialog is still up.
                  QTest::keyClick(convert->Edit1, Qt::Key_Return);
                  answer = convert->AnswerEdit->text();
              });
    // 12 feet are 3.6576 meters; the digits kept are the engine's to choose.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("3.6"))) << answer.toStdString();
    // The chain must hold exactly the text the dialog shows, digit for digit, since that text
    // becomes the amount of a chained conversion.
    EXPECT_EQ(lastAnswer(), answer);
    EXPECT_TRUE(boxes.empty());
}

} // namespace

namespace {

// --- The window's frame ---------------------------------------------------------

TEST_F(MainWindowTest, EachControlFollowsAResizeByItsTieFlags)
{
    // Each number says how much of the change in width or height the control takes up: 1 for the
    // whole change, 0 for none. dx and dy move it, dw and dh stretch it.
    struct Tie {
        const char* name;
        int dx, dy, dw, dh; // in units of the change of width and height
    };
    const Tie ties[] = {
        {"Panel1", 0, 0, 1, 0},       {"btnChangeMultiple", 0, 0, 0, 0},
        {"edFindFrom", 0, 0, 1, 0},   {"DBGrid1", 0, 0, 1, 0},
        {"DBGrid2", 0, 0, 1, 1},      {"lbl1", 0, 1, 0, 0},
        {"edFromName", 0, 1, 1, 0},   {"lbl2", 0, 1, 0, 0},
        {"edFactor", 0, 1, 1, 0},     {"edTargname", 0, 1, 1, 0},
        {"Bevel2", 0, 1, 1, 0},       {"btnMultiply", 1, 1, 0, 0},
        {"SpeedButton1", 1, 1, 0, 0},
    };
    // The geometries are stored in the order of ties, so the same index finds a control and its
    // starting place in the loops below.
    std::vector<QRect> before;
    for (const Tie& t : ties) {
        auto* w = main->findChild<QWidget*>(QString::fromLatin1(t.name));
        ASSERT_NE(w, nullptr) << t.name;
        before.push_back(w->geometry());
    }
    const QSize start = main->size();
    QWidget* client = main->centralWidget();
    // The client area lies under the menu bar and reaches the window's
    // bottom edge, whatever changed.
    const auto expectClientUnderTheMenu = [&](const char* change) {
        // Any gap or overlap between menu bar, client area and window edge fails here. With a menu
        // bar 20 high and a window 400 high, the client must start at 20 and be 380 high.
        EXPECT_EQ(client->geometry(),
                  QRect(0, main->menuBar()->height(), main->width(), main->height() - main->menuBar()->height()))
            << change;
    };
    struct Change {
        const char* name;
        int wider, higher;
    };
    // Width and height are first changed alone, so a control tied to the wrong direction is found,
    // and then together. Each change starts from the original size.
    for (const Change& c : {Change{"width only", 100, 0}, Change{"height only", 0, 66}, Change{"both", 100, 60}}) {
        main->resize(start.width() + c.wider, start.height() + c.higher);
        QApplication::processEvents();
        expectClientUnderTheMenu(c.name);
        for (size_t i = 0; i < std::size(ties); ++i) {
            const Tie& t = ties[i];
            const QRect now = main->findChild<QWidget*>(QString::fromLatin1(t.name))->geometry();
            const QRect& was = before[i];
            // With 100 wider and 60 higher, btnMultiply moves 100 right and 60 down at its old
            // size, while DBGrid2 stays in place and grows by 100 and 60.
            EXPECT_EQ(now, QRect(was.x() + t.dx * c.wider, was.y() + t.dy * c.higher, was.width() + t.dw * c.wider,
                                 was.height() + t.dh * c.higher))
                << t.name << ", " << c.name;
        }
        // Going back must restore each rectangle exactly. A layout that adds up changes or loses
        // pixels would fail here, and it would also spoil the next change.
        main->resize(start);
        QApplication::processEvents();
        expectClientUnderTheMenu("back");
        for (size_t i = 0; i < std::size(ties); ++i)
            EXPECT_EQ(main->findChild<QWidget*>(QString::fromLatin1(ties[i].name))->geometry(), before[i])
                << ties[i].name << " back from " << c.name;
    }
}

// What a window asks of the window manager: the buttons of its title bar
// and whether it can be resized.
struct Frame {
    // The order of the members is the order in which frameOf fills them, and four bools in the
    // wrong order would still compile.
    bool closeBox, minimiseBox, maximiseBox, fixedSize;
    bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& f, std::ostream* os)
{
    *os << "close " << f.closeBox << ", minimise " << f.minimiseBox << ", maximise " << f.maximiseBox << ", fixed "
        << f.fixedSize;
}

// Reads the buttons from the window flags. The two checks in it make sure that the flags decide: a
// window that is neither customised nor a dialog could get buttons it did not ask for.
Frame frameOf(const QWidget& w)
{
    const Qt::WindowFlags f = w.windowFlags();
    EXPECT_TRUE(f & Qt::WindowTitleHint) << w.objectName().toStdString();
    // Without CustomizeWindowHint the window system adds the buttons it likes.
    EXPECT_TRUE((f & Qt::CustomizeWindowHint) || (f & Qt::WindowType_Mask) == Qt::Dialog)
        << w.objectName().toStdString();
    // A size counts as fixed when the minimum and the maximum are equal, which leaves the user no
    // room to resize.
    return {bool(f & Qt::WindowCloseButtonHint), bool(f & Qt::WindowMinimizeButtonHint),
            bool(f & Qt::WindowMaximizeButtonHint), w.minimumSize() == w.maximumSize()};
}

// Minimises a window the way a window manager's button does and tells
// whether it came back.
bool comesBackWhenMinimised(QWidget& w)
{
    // The minimised bit is added to the present state, so a bit such as maximised is kept. The
    // short wait lets the window react in the event loop before it is asked again.
    w.setWindowState(w.windowState() | Qt::WindowMinimized);
    QTest::qWait(20);
    return w.isVisible() && !(w.windowState() & Qt::WindowMinimized);
}

TEST_F(ConvertTest, EachWindowAsksForTheBorderIconsOfItsDesign)
{
    EXPECT_EQ(frameOf(*main),
              (Frame{.closeBox = true, .minimiseBox = false, .maximiseBox = false, .fixedSize = false}));
    convertBy([this] { main->btnMultiply->click(); },
              [this] {
                  EXPECT_EQ(frameOf(*convert),
                            (Frame{.closeBox = false, .minimiseBox = false, .maximiseBox = false, .fixedSize = true}));
                  EXPECT_TRUE(comesBackWhenMinimised(*convert)) << "left only through Chain or Return";
                  // Queued while the conversion dialog is already up, so the next modal window is
                  // the message box that Chain brings up. It has to stand before the click, which
                  // does not return until the box is closed.
                  onNextModal([](QWidget* box) {
                      EXPECT_TRUE(qobject_cast<QMessageBox*>(box));
                      EXPECT_EQ(
                          frameOf(*box),
                          (Frame{.closeBox = true, .minimiseBox = false, .maximiseBox = false, .fixedSize = true}));
                      EXPECT_TRUE(comesBackWhenMinimised(*box));
                      // Closing the box returns control to the dialog, which stays open because
                      // nothing was calculated; convertBy then leaves it by Return.
                      box->close();
                  });
                  convert->smartButton->click(); // "You did not calculate anything yet"
              });
    EXPECT_FALSE(convert->isVisible());
}

TEST_F(MainWindowTest, TheFilterGaugeIsAMaroonPieOnGrey)
{
    EXPECT_EQ(main->Gauge1->Kind(), ui::TGaugeKind::gkPie);
    EXPECT_EQ(main->Gauge1->ForeColor(), QColor(0x80, 0, 0));
    EXPECT_EQ(main->Gauge1->BackColor(), QColor(0x80, 0x80, 0x80));
    // The gauge and the bevel each carry a hint of their own, so both are looked up separately.
    EXPECT_EQ(ui::TApplication::hintOf(main->Gauge1), QStringLiteral("Filter Gauge"));
    EXPECT_EQ(ui::TApplication::hintOf(main->findChild<QWidget*>(QStringLiteral("Bevel1"))),
              QStringLiteral("Gauge shows how many units are filtered."));
}

// --- The menu ---------------------------------------------------------------------

TEST_F(MainWindowTest, TheMenuOffersEveryCommandAndDisablesThoseWithoutTheirWindow)
{
    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
    };
    // The captions include the & that marks the shortcut letter, because text() returns it as
    // written. The last column tells whether the command can be used in this window as the fixture
    // sets it up.
    const Item items[] = {
        {"Editaddfactors1", "&Edit and Add Factors", false},
        {"scientificmultiplier1", "&Scientific Multiplier", false},
        {"ScanandConvert1", "Ta&bular Conversion", false},
        {"exit1", "&Exit", true},
        {"Factors1", "Fac&tors", false},
        {"Units", "&Units", false},
        {"Filter2", "&Filter", true},
        {"International1", "&International", true},
        {"Expression1", "Expression!", false},
        {"help2", "&Help", true},
        {"AboutConversionKemto1", "&About Conversion Kemto", true},
    };
    for (const Item& i : items) {
        auto* a = main->findChild<QAction*>(QString::fromLatin1(i.name));
        // A missing action has to stop the test, because the lines below use the pointer.
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
    }
    QStringList menus;
    for (QAction* a : main->menuBar()->actions())
        menus << a->text();
    // The list fixes both the titles and their order. "Expression!" stands in the menu bar itself,
    // next to the menus.
    EXPECT_EQ(menus, (QStringList{"&Action", "&Print", "&Settings", "Expression!", "&Help"}));
    EXPECT_FALSE(main->btnChangeMultiple->isEnabled());
}

TEST_F(MainWindowTest, HelpAndAboutOpenFromTheHelpMenu)
{
    ui::MessageRecorder boxes;
    ui::setHelpViewer([](const QString&) { return true; });
    main->findChild<QAction*>(QStringLiteral("help2"))->trigger();
    EXPECT_EQ(ui::lastHelpTopic(), 1018);
    ui::setHelpViewer(nullptr);

    QString shown;
    onNextModal([&](QWidget* w) {
        // The class name is copied before the window is closed, and it includes the namespaces. An
        // empty text would mean that no modal window appeared.
        shown = w->metaObject()->className();
        w->close();
    });
    main->findChild<QAction*>(QStringLiteral("AboutConversionKemto1"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("kemto::conversion::TfrmAbout"));
}

} // namespace
