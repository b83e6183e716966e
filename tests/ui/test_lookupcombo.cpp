// The lookup combo box over a small table: typing searches incrementally
// under the lookup index (or the rows in their order), the table stands on
// the chosen row before OnChange runs, Backspace, Delete, Up and Down, a
// pasted text, the drop-down list, and a text no row begins with.

#include "platform/dataset/dataset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/edit.h"
#include "platform/ui/lookupcombo.h"
#include "platform/xbase/apollo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace kemto;
using namespace kemto::ui;

namespace {

// Gives every test a newly written table, a combo bound to it through the data source, the
// keyboard focus in the combo, and no choice made yet. Each run of OnChange adds one entry to
// changes, so a test can check how often it ran as well as the result.
class UiLookupCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The layout must be registered first: CreateTable below takes its fields from it, and it
        // also defines the LONGDESC tag used for ordering.
        xbase::registerLayout(xbase::TableLayout{
            "LOOKUNIT.DBF",
            {{"LONG", 'C', 20, 0}, {"CODE", 'N', 4, 0}},
            {xbase::TagDef{"LONGDESC", "LONG", 'C'}},
        });
        const std::string path = dir.path().toStdString();
        xbase::TApollo::CreateTable(path, "LOOKUNIT.DBF", xbase::findLayout("LOOKUNIT.DBF")->fields);
        {
            // The inner scope ends the writing TApollo before the TTable opens the same file.
            xbase::TApollo apl;
            apl.Open(path, "LOOKUNIT.DBF");
            // Codes follow the stored order: meters 1, feet 2, miles 3, inches 4, millimeters 5,
            // zz units 6. Under the tag the order is feet, inches, meters, miles, millimeters, zz
            // units, and the tests count on both.
            int code = 1;
            // Stored out of order: the tag sorts them.
            for (const char* name : {"meters", "feet", "miles", "inches", "millimeters", "zz units"}) {
                xbase::RecordBuffer rec = apl.BlankRecord();
                rec.SetString(0, name);
                rec.SetNumber(1, code++);
                apl.Append(rec);
            }
        }
        table.DatabaseName = path;
        table.TableName = "LOOKUNIT.DBF";
        table.Open();
        table.Apollo().SetOrder(table.Apollo().TagArea("LONGDESC"));
        // Reads the rows again now that the order has changed, so the data set follows the tag and
        // not the stored order.
        table.Refresh();
        source.SetDataSet(&table);

        window = std::make_unique<QWidget>();
        window->resize(300, 100);
        combo = new TDBLookupCombo(window.get());
        combo->setGeometry(10, 10, 250, 24);
        combo->LookupField = "CODE";
        combo->LookupDisplay = "LONG";
        combo->LookupIndex = "LONGDESC";
        combo->setLookupSource(&source);
        // Changes the key before it is searched for. The names are stored in lower case, so a
        // typed "M" still finds "meters".
        combo->OnKeyPress = [](QChar& key) { key = key.toLower(); };
        combo->OnChange = [this] {
            // The table already stands on the choice.
            changes.push_back(combo->HasChoice() ? table.FieldByName("LONG")->AsString() : std::string("-"));
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        combo->setFocus();
    }
    void TearDown() override
    {
        // The combo is a child of the window and goes with it. This comes before Close, so the
        // combo never outlives the open table.
        window.reset();
        table.Close();
    }

    void type(const QString& text) { QTest::keyClicks(combo->Edit(), text); }
    QString selected() const { return combo->Edit()->selectedText(); }

    QTemporaryDir dir;
    dataset::TTable table;
    dataset::TDataSource source;
    std::unique_ptr<QWidget> window;
    TDBLookupCombo* combo = nullptr;
    std::vector<std::string> changes;
};

TEST_F(UiLookupCombo, TypingChoosesTheFirstRowThatBeginsWithTheText)
{
    // The first row under the tag that begins with "m" is meters. Its untyped rest stays selected,
    // so the next key replaces "eters" and the search goes on with "mi".
    type("M");
    EXPECT_EQ(combo->Text(), "meters");
    EXPECT_EQ(selected(), "eters") << "the part not typed is selected";
    type("il");
    EXPECT_EQ(combo->Text(), "miles");
    EXPECT_EQ(combo->Value(), "3");
    type("li");
    EXPECT_EQ(combo->Text(), "millimeters");
    // Five keys but three entries: "mi" and "mil" both give miles, "mill" and "milli" both give
    // millimeters, and OnChange runs only when the choice becomes another row.
    EXPECT_EQ(changes, (std::vector<std::string>{"meters", "miles", "millimeters"}));

    // Backspace shortens the typed part, not just the selection: "milli" becomes "mill", then
    // "mil" and "mi", which lead back to miles.
    QTest::keyClick(combo->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(combo->Text(), "millimeters") << "mill still begins millimeters";
    QTest::keyClick(combo->Edit(), Qt::Key_Backspace);
    QTest::keyClick(combo->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(combo->Text(), "miles");
    EXPECT_EQ(table.FieldByName("LONG")->AsString(), "miles");
}

TEST_F(UiLookupCombo, ATextNoRowBeginsWithIsNoChoice)
{
    // "mi" still chooses miles. The "x" then leaves no matching row, so the text stays as typed,
    // the choice is dropped, and OnChange runs once more, noted as "-".
    type("mix");
    EXPECT_EQ(combo->Text(), "mix");
    EXPECT_FALSE(combo->HasChoice());
    EXPECT_EQ(combo->Value(), "");
    EXPECT_EQ(changes.back(), "-");
    // A character the table cannot hold finds nothing either.
    combo->Clear();
    // Built by hand because the letter has no key code of its own here; the event carries it as
    // text.
    QKeyEvent omega(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u03C9"));
    QApplication::sendEvent(combo->Edit(), &omega);
    EXPECT_EQ(combo->Text(), QString::fromUtf8("\u03C9"));
    EXPECT_FALSE(combo->HasChoice());
    // Delete must leave the box empty, so that the "z" typed next is searched for alone.
    QTest::keyClick(combo->Edit(), Qt::Key_Delete);
    EXPECT_TRUE(combo->Text().isEmpty());
    type("z");
    EXPECT_EQ(combo->Text(), "zz units") << "names after y are found too";
}

TEST_F(UiLookupCombo, KeysPasteAndTheList)
{
    QTest::keyClick(combo->Edit(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "feet") << "Down without a choice takes the first row";
    QTest::keyClick(combo->Edit(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "inches");
    QTest::keyClick(combo->Edit(), Qt::Key_Up);
    EXPECT_EQ(combo->Text(), "feet");

    QApplication::clipboard()->setText("mil");
    // Selecting everything lets the paste replace "feet", so the search sees just "mil". Both
    // miles and millimeters begin with it, and miles comes first under the tag.
    combo->Edit()->selectAll();
    QTest::keyClick(combo->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo->Text(), "miles");

    // With Alt held, Down opens the list instead of moving to the next row.
    QTest::keyClick(combo->Edit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    TDBGrid* list = combo->List();
    // Rows count from 0 in tag order: feet 0, inches 1, meters 2, miles 3.
    EXPECT_EQ(list->currentIndex().row(), 3) << "the list opens on the choice";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "millimeters");
    EXPECT_EQ(table.FieldByName("LONG")->AsString(), "millimeters");

    combo->DropDown();
    // Moves within the list to another row first, so that Escape has something to undo.
    QTest::keyClick(combo->List(), Qt::Key_Up);
    QTest::keyClick(combo->List(), Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), "millimeters") << "Escape keeps the choice";
    EXPECT_TRUE(combo->HasChoice());
}

TEST_F(UiLookupCombo, WithoutAnIndexTheRowsAreSearchedInTheirOrder)
{
    // Emptied after SetUp, so the combo has to go through the rows one by one; "in" fits inches
    // alone.
    combo->LookupIndex.clear();
    type("in");
    EXPECT_EQ(combo->Text(), "inches");
    EXPECT_TRUE(combo->HasChoice());
    // The choice stays when the table is read again.
    table.Refresh();
    // After the table has been read again the combo must find its row anew. Value is still 4, the
    // code of inches.
    combo->RefreshChoice();
    EXPECT_EQ(combo->Text(), "inches");
    EXPECT_EQ(combo->Value(), "4");
}

} // namespace
