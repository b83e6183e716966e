// The factor editor opened from the main window: an edit posted and seen by
// the main window afterwards, the checks before a row is stored, deletes
// that ask first and take a unit off the list of source units with its last
// factor, the search, and the entry window in place of a new row.
#include "tests/conversion/test_main_support.h"

#include "conversion/editfact.h"
#include "conversion/newfac1.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edit.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/navigator.h"
#include "tests/conversion/test_convert_support.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kemto;
using namespace kemto::test;
using conversion::TfrmEditFactors;
using ui::MessageRecorder;
using ui::TNavigateBtn;

namespace {

// Drives the factor editor from the main window: withEditor queues a test's body with onNextModal,
// triggers the menu action and checks the main window before and after. goTo makes a row current
// and setCell writes to that current row, so a test positions first and edits second. flagOf and
// factorsOf open the DBF files afresh, so they report what is stored and not what the grid shows.
// beforeStart adds one unit with a single factor, on which the delete and insert tests depend. The
// three constants are column positions in the grid's model.
constexpr int factorColumn = 2, powerColumn = 3, signifColumn = 4;

class EditorTest : public MainWindowFixture {
protected:
    // A unit with one factor only, made as the entry window makes it.
    void beforeStart() override
    {
        conversion::TSettingsMirror m;
        // Mode 1 makes the point the decimal character even where the system uses a comma, so the
        // "4.2" entered below has the form this mode expects.
        m.setInternationalMode(1);
        // Takes any message boxes the saves raise, so that none waits for an answer during set-up.
        MessageRecorder quiet;
        // A QPointer turns null if the window is destroyed on its own, and the delete at the end
        // then does nothing.
        QPointer<conversion::TfrmNewFac> entry = new conversion::TfrmNewFac(m);
        entry->Edit1->setText("solo units");
        entry->Edit2->setText("solo unit");
        entry->cmbsciarea->setCurrentIndex(0);
        // The unit has to be saved before its factor, because the source box below looks it up by
        // the name typed there.
        ASSERT_TRUE(entry->SpeedButton3Click());
        QTest::keyClicks(entry->DBLookupCombo1->Edit(), "solo units");
        QTest::keyClicks(entry->DBLookupCombo2->Edit(), "meters");
        entry->Edit4->setText("4.2");
        entry->edit5->setText("0");
        ASSERT_TRUE(entry->SpeedButton7Click());
        delete entry.data();
    }

    // Opens the editor from the Action menu, runs `body` on it and leaves
    // through OK unless the body did.
    void withEditor(const std::function<void(TfrmEditFactors&)>& body)
    {
        // The checks on the editor run inside a callback, so a menu action that opened nothing
        // would skip them all silently; this flag turns that into a failure.
        bool ran = false;
        // Has to be queued before the action fires, since the body works on the editor while it is
        // open.
        onNextModal([&](QWidget* w) {
            auto* editor = qobject_cast<TfrmEditFactors*>(w);
            ASSERT_NE(editor, nullptr);
            EXPECT_FALSE(main->isVisible()) << "the main window hides meanwhile";
            EXPECT_FALSE(main->tblFrom->Active());
            // Set only once the cast has succeeded. A failed ASSERT leaves just this lambda, and
            // the flag, still false, then stops withEditor itself.
            ran = true;
            body(*editor);
            if (editor->isVisible())
                clickControl(editor->SpeedButton1);
        });
        main->findChild<QAction*>(QStringLiteral("Editaddfactors1"))->trigger();
        // Lets whatever the closing has queued run before the main window's state is checked.
        QApplication::processEvents();
        ASSERT_TRUE(ran);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->tblFrom->Active());
    }

    // Moves the editor's grid to the row of a pair by typing its source name.
    static void goTo(TfrmEditFactors& e, const std::string& source, const std::string& target)
    {
        e.Edit1->setFocus();
        // Selecting everything first makes the typed name replace the prompt or an earlier search
        // instead of extending it.
        e.Edit1->selectAll();
        QTest::keyClicks(e.Edit1, QString::fromStdString(source));
        dataset::TTable& t = *e.tblFactorView;
        // The search only brings the table to the source's rows, so the target is found by
        // stepping on. The loop ends at the target, at a different source, or after 200 steps,
        // which keeps it finite should Next() stop moving at the end of the table.
        for (int guard = 0; field(t, "SOURCEUNIT") == source && field(t, "TARGETUNIT") != target && guard < 200;
             ++guard)
            t.Next();
        ASSERT_EQ(field(t, "SOURCEUNIT"), source);
        ASSERT_EQ(field(t, "TARGETUNIT"), target);
    }

    // Sets a cell of the current row as the grid's in-place editor does.
    static bool setCell(TfrmEditFactors& e, int column, const QString& text)
    {
        QAbstractItemModel* m = e.grdFactorView->model();
        // The row comes from the table's cursor and not from the grid's selection. The result is
        // false when the editor refuses the text, which the test of unusable values relies on.
        return m->setData(m->index(int(e.tblFactorView->CurrentRow()), column), text);
    }

    // The TARGET flag of a unit as the file holds it.
    std::string flagOf(const std::string& name) const
    {
        auto a = openCatalogueTable(programDir(), "UNITS.DBF");
        // Character fields in a DBF file are padded with blanks to their full width, so the name
        // is trimmed before it is compared.
        for (a->GoTop(); !a->Eof(); a->Skip())
            if (rtrim(a->GetString(a->FieldIndex("LONG"))) == name)
                return a->GetString(a->FieldIndex("TARGET"));
        // An unknown unit gives an empty text, which equals neither "T" nor "F", so a misspelt
        // name cannot satisfy a check on the flag.
        return {};
    }
    int factorsOf(const std::string& source) const
    {
        auto a = openCatalogueTable(programDir(), "FACTORS.DBF");
        int n = 0;
        // Deleting a DBF record only marks it and leaves it in the file, so marked records are
        // left out; otherwise a deleted factor would still be counted.
        for (a->GoTop(); !a->Eof(); a->Skip())
            n += !a->Deleted() && rtrim(a->GetString(a->FieldIndex("SOURCEUNIT"))) == source;
        return n;
    }
};

TEST_F(EditorTest, AnEditIsPostedAndTheMainWindowSeesIt)
{
    const std::string filter = main->aplFrom->Filter();
    // Two empty filters would also compare equal, so the check after the editor closes means
    // something only if there was a filter to begin with.
    ASSERT_FALSE(filter.empty());
    withEditor([&](TfrmEditFactors& e) {
        EXPECT_EQ(e.windowTitle(), "Edit Factors, Power, Significant Digits");
        goTo(e, "inches", "feet");
        // Typed into the grid cell as a user does.
        const QModelIndex cell = e.grdFactorView->model()->index(int(e.tblFactorView->CurrentRow()), factorColumn);
        e.grdFactorView->setFocus();
        e.grdFactorView->setCurrentIndex(cell);
        // F2 opens the cell's in-place editor, which takes the focus. The check below makes sure
        // of that, as the keys would otherwise go to the grid itself.
        QTest::keyClick(e.grdFactorView, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, e.grdFactorView);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "8.34");
        // Return commits the text from the cell editor to the table, where the next line reads it.
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(field(*e.tblFactorView, "FACTOR"), "8.34");
        EXPECT_TRUE(setCell(e, powerColumn, "-2"));
        EXPECT_TRUE(setCell(e, signifColumn, "3"));
    });
    // The main lists are filtered as before the editor opened.
    EXPECT_EQ(main->aplFrom->Filter(), filter);
    EXPECT_EQ(main->aplQuickMatch->Filter(), filter);
    search("inches");
    selectFactor("feet");
    // The main window joins the two stored fields: factor "8.34" and power "-2" are shown as "8.34
    // E-2".
    EXPECT_EQ(main->edFactor->text(), "8.34 E-2");
    EXPECT_EQ(current().signif, "3");
}

TEST_F(EditorTest, NothingUnusableIsStored)
{
    struct Row {
        const char* name;
        int column;
        const char* text;
        const char* message;
    };
    // Each row fails for a reason of its own: "0" is a number but not above zero, "120" is whole
    // but beyond 99, "1.5" is within range but not whole. "1.2.3" and "1 234.5" break the same
    // rule and differ only in the text quoted back.
    const Row rows[] = {
        {"empty factor", factorColumn, "",
         "Factor must contain a value. It can contain only numbers and one decimal character (\".\")."},
        {"zero factor", factorColumn, "0", "A factor must be a number above zero. You entered \"0\""},
        {"two points", factorColumn, "1.2.3",
         "A factor can contain only numbers and one decimal character (\".\"), without blanks. You entered "
         "\"1.2.3\""},
        {"blank inside", factorColumn, "1 234.5",
         "A factor can contain only numbers and one decimal character (\".\"), without blanks. You entered "
         "\"1 234.5\""},
        {"fractional power", powerColumn, "1.5",
         "A power of ten must be a whole number from -99 to 99. You entered \"1.5\""},
        {"power too large", powerColumn, "120",
         "A power of ten must be a whole number from -99 to 99. You entered \"120\""},
        {"empty significance", signifColumn, "",
         "Significance must contain a value. Only numbers or a single capital letter \"E\" (exact) are OK"},
        {"E with a digit", signifColumn, "E1",
         "Significance can contain only numbers or a single capital letter \"E\" (exact)"},
        {"small e", signifColumn, "e",
         "Significance can contain only numbers or a single capital letter \"E\" (exact)"},
    };
    search("inches");
    selectFactor("feet");
    const QString shown = main->edFactor->text();
    withEditor([&](TfrmEditFactors& e) {
        goTo(e, "inches", "feet");
        // Taken once before the loop. All three fields are compared after each refusal, so a bad
        // power that disturbed the factor would show up as well.
        const std::string factor = field(*e.tblFactorView, "FACTOR");
        const std::string power = field(*e.tblFactorView, "POWER");
        const std::string signif = field(*e.tblFactorView, "SIGNIFICAN");
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            // A new recorder for each row, so the count of one box covers this refusal alone.
            MessageRecorder boxes;
            EXPECT_FALSE(setCell(e, r.column, QString::fromLatin1(r.text)));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.last().text.toStdString(), r.message);
            EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtError);
            EXPECT_EQ(field(*e.tblFactorView, "FACTOR"), factor);
            EXPECT_EQ(field(*e.tblFactorView, "POWER"), power);
            EXPECT_EQ(field(*e.tblFactorView, "SIGNIFICAN"), signif);
        }
    });
    search("inches");
    selectFactor("feet");
    EXPECT_EQ(main->edFactor->text(), shown);
}

TEST_F(EditorTest, DeletingTheLastFactorTakesTheUnitOffTheList)
{
    // The flag must be "T" at the start, or finding "F" after the deletion would prove nothing.
    ASSERT_EQ(flagOf("solo units"), "T");
    // Leaves the main window on the very unit that is about to go, so it has to come back without
    // its current unit.
    search("solo units");
    withEditor([&](TfrmEditFactors& e) {
        // Refused at the question: nothing changes.
        {
            // Kept in a block of its own, so its queued answer and its box count end before the
            // second recorder starts.
            MessageRecorder boxes;
            goTo(e, "solo units", "meters");
            // The answer is queued before the click because the question is asked while the click
            // is being handled.
            boxes.answerNext(ui::mrCancel);
            clickControl(e.DBNavigator1->button(TNavigateBtn::nbDelete));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.last().text, "Delete record?");
            EXPECT_EQ(factorsOf("solo units"), 1);
        }
        MessageRecorder boxes;
        goTo(e, "solo units", "meters");
        // The row that follows in the grid's order.
        dataset::TTable& t = *e.tblFactorView;
        // Steps forward to note the following row's pair, then back, so that the deletion still
        // strikes the solo unit.
        t.Next();
        const std::string next = field(t, "SOURCEUNIT") + "/" + field(t, "TARGETUNIT");
        t.Prior();
        // No answer is queued this time; the recorder's default answer lets the deletion through.
        clickControl(e.DBNavigator1->button(TNavigateBtn::nbDelete));
        EXPECT_EQ(factorsOf("solo units"), 0);
        EXPECT_EQ(field(t, "SOURCEUNIT") + "/" + field(t, "TARGETUNIT"), next) << "a neighbouring row";
        // The grid's selected row has to move with the table's cursor, or the user would see one
        // row marked while edits went to another.
        EXPECT_EQ(int(t.CurrentRow()), e.grdFactorView->currentIndex().row());
        EXPECT_EQ(flagOf("solo units"), "F");

        // A unit that keeps other factors keeps its flag.
        goTo(e, "inches", "feet");
        clickControl(e.DBNavigator1->button(TNavigateBtn::nbDelete));
        EXPECT_EQ(flagOf("inches"), "T");
    });
    EXPECT_EQ(main->DBGrid2->isEnabled(), true);
    const std::vector<std::string> listed = shownUnits();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "solo units"), 0);
    main->edFindFrom->clear();
    QTest::keyClicks(main->edFindFrom, "solo units");
    // The search moves to some other unit, since the typed name is no longer among the rows.
    EXPECT_NE(field(*main->tblFrom, "LONG"), "solo units");
}

TEST_F(EditorTest, TheSearchLandsOnTheNearestSource)
{
    withEditor([&](TfrmEditFactors& e) {
        QTest::mouseClick(e.Edit1, Qt::LeftButton);
        EXPECT_TRUE(e.Edit1->text().isEmpty()) << "a click takes away the prompt";
        QTest::keyClicks(e.Edit1, "INCH");
        // Capitals are turned into small letters as they are typed, so "INCH" finds "inches".
        EXPECT_EQ(e.Edit1->text(), "inch");
        EXPECT_EQ(field(*e.tblFactorView, "SOURCEUNIT"), "inches");
        // The box now holds "inchesz", which no source matches; the table then stands on a source
        // that sorts after it.
        QTest::keyClicks(e.Edit1, "esz");
        EXPECT_GT(field(*e.tblFactorView, "SOURCEUNIT"), std::string("inchesz"));
        e.Edit1->selectAll();
        QTest::keyClick(e.Edit1, Qt::Key_Backspace);
        // An empty search text takes the table back to its first row.
        EXPECT_EQ(e.tblFactorView->CurrentRow(), 0);
    });
}

TEST_F(EditorTest, InsertOpensTheEntryWindowInstead)
{
    withEditor([&](TfrmEditFactors& e) {
        const long rows = e.tblFactorView->RowCount();
        bool entered = false;
        // Queued from inside the first callback, so it catches the entry window that opens over
        // the editor.
        onNextModal([&](QWidget* w) {
            auto* entry = qobject_cast<conversion::TfrmNewFac*>(w);
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(e.tblFactorView->Active()) << "the editor's tables are closed meanwhile";
            QTest::keyClicks(entry->DBLookupCombo1->Edit(), "solo units");
            QTest::keyClicks(entry->DBLookupCombo2->Edit(), "feet");
            entry->Edit4->setText("13.8");
            entry->edit5->setText("0");
            clickControl(entry->SpeedButton8); // OK saves the pending factor, then closes
            entered = true;
        });
        clickControl(e.DBNavigator1->button(TNavigateBtn::nbInsert));
        EXPECT_EQ(e.tblFactorView->State(), dataset::TDataSetState::dsBrowse) << "no row is inserted in the grid";
        // The entry window may open only after the click has returned, so events are run in waits
        // of 5 ms, at most 200 of them or about one second, until the callback has finished.
        for (int i = 0; i < 200 && !entered; ++i)
            QTest::qWait(5);
        QApplication::processEvents();
        ASSERT_TRUE(entered);
        // The tables were closed for the entry window and must be open again before rows are
        // counted.
        ASSERT_TRUE(e.tblFactorView->Active());
        // One saved pair adds one row; the solo unit's factor to meters was already in the first
        // count.
        EXPECT_EQ(e.tblFactorView->RowCount(), rows + 1);
        goTo(e, "solo units", "feet");
        EXPECT_EQ(field(*e.tblFactorView, "FACTOR"), "13.8");
    });
}

} // namespace
