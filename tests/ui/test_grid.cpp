// The data-aware grid over a small table: rows read through the cursor,
// the current row both ways, in-place edits posted through the table,
// inserts through the table's events, the draw, key and double-click hooks.

#include "platform/core/exceptions.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/colors.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/navigator.h"
#include "platform/ui/msgbox.h"
#include "platform/xbase/apollo.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using namespace kemto;
using namespace kemto::ui;
using dataset::TDataSource;
using dataset::TTable;

namespace {

// GRIDFACT.DBF: a unit name, its abbreviation and a multiple flag, under a tag
// on the name.
void registerLayout()
{
    // SetUp finds this layout again by its file name and creates the file from its fields. The
    // width of 6 for ABBR is also what the in-place editor must take as its limit.
    xbase::registerLayout(xbase::TableLayout{
        "GRIDFACT.DBF",
        {{"NAME", 'C', 20, 0}, {"ABBR", 'C', 6, 0}, {"MULTIPLE", 'C', 1, 0}},
        {xbase::TagDef{"NAME", "NAME", 'C'}},
    });
}

// Gives each test a new table file in a temporary directory and a grid on it, joined by a data
// source. The window is really shown, as focus, keys and painting need it.
class UiGrid : public ::testing::Test {
protected:
    // The order matters: the layout must be registered before it is looked up, as the pointer is
    // used without a check; the file must exist before rows are appended; and the rows and the
    // sort order must be there before the grid is attached and shown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerLayout();
        // In xBase a deleted record is just marked and stays in the file; this switch hides the
        // marked ones. The counts after a delete rely on it, those of storedAbbr() too. It sits in
        // a shared instance, so it holds for other handles as well.
        xbase::TApolloEnv::instance().Deleted = true;
        const xbase::TableLayout* layout = xbase::findLayout("GRIDFACT.DBF");
        xbase::TApollo::CreateTable(path(), "GRIDFACT.DBF", layout->fields);
        appendStored(
            {{"foot", "ft", "F"}, {"inch", "in", "T"}, {"meter", "m", "F"}, {"mile", "mi", "T"}, {"yard", "yd", "F"}});

        table.Name = "tblTarg";
        table.DatabaseName = path();
        table.TableName = "GRIDFACT.DBF";
        table.Open();
        // Rows come in the order of the NAME tag, not in the order they were stored. Refresh and
        // First follow, so that the table reads its rows again in that order and starts at "foot".
        table.Apollo().SetOrder(table.Apollo().TagArea("NAME"));
        table.Refresh();
        table.First();
        source.SetDataSet(&table);

        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        grid = new TDBGrid(window.get());
        grid->setGeometry(0, 0, 400, 300);
        // NAME is read-only and ABBR can be edited; the tests for editing depend on this
        // difference. The widths are in characters, and the grid turns them into pixels.
        grid->setColumns({TColumn{"NAME", "Convert To", 20, true, Qt::AlignLeft},
                          TColumn{"ABBR", "Abbrev.", 6, false, Qt::AlignHCenter}});
        grid->setDataSource(&source);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        grid->setFocus();
    }

    std::string path() const { return dir.path().toStdString(); }

    // Writes through a handle of its own, past the table's events and cursor, so the open table
    // learns of the rows by a Refresh. The values follow the order of the fields; a row shorter
    // than the layout leaves the remaining fields blank.
    void appendStored(const std::vector<std::vector<std::string>>& rows)
    {
        xbase::TApollo apl;
        apl.Open(path(), "GRIDFACT.DBF");
        for (const auto& row : rows) {
            xbase::RecordBuffer rec = apl.BlankRecord();
            for (int i = 0; i < int(row.size()); ++i)
                rec.SetString(i, row[size_t(i)]);
            apl.Append(rec);
        }
    }

    // What the file holds, read by a handle of its own.
    std::map<std::string, std::string> storedAbbr() const
    {
        xbase::TApollo apl;
        apl.Open(path(), "GRIDFACT.DBF");
        std::map<std::string, std::string> out;
        for (apl.GoTop(); !apl.Eof(); apl.Skip()) {
            std::string name = apl.GetString(0), abbr = apl.GetString(1);
            // Character fields are padded with blanks to their full width. "ft" followed by four
            // blanks has its last other character at 1, so the erase starts at 2. In a field of
            // blanks the search gives npos, and npos + 1 is 0, which erases everything.
            name.erase(name.find_last_not_of(' ') + 1);
            abbr.erase(abbr.find_last_not_of(' ') + 1);
            // Records with the same name share one entry, so the size of the map equals the number
            // of records just as long as the names differ, as they do in these tests.
            out[name] = abbr;
        }
        return out;
    }

    QString cell(int row, int col) const { return grid->model()->index(row, col).data().toString(); }

    // Members are destroyed from the last to the first: the window goes with its grid, then the
    // source, the table and finally the directory. Keep this order, so that the grid does not
    // outlive the data it reads and the file is closed before its directory is removed.
    QTemporaryDir dir;
    TTable table;
    TDataSource source;
    std::unique_ptr<QWidget> window;
    TDBGrid* grid = nullptr;
};

TEST_F(UiGrid, ShowsTheTablesRowsThroughItsCursor)
{
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(cell(0, 0), "foot");
    EXPECT_EQ(cell(4, 0), "yard");
    EXPECT_EQ(cell(3, 1), "mi");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Convert To");
    // The alignment can carry a vertical part too, so the mask leaves just the horizontal one to
    // compare.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(grid->columnWidth(1), grid->columnPixels(6));

    // A row written through another handle shows after a refresh: the grid
    // keeps no copy of its own.
    appendStored({{"acre", "ac", "F"}});
    table.Refresh();
    // "acre" was stored last but stands in row 0, because the rows follow the tag on the name.
    ASSERT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(cell(0, 0), "acre");

    // A filter the table applies shows at once.
    table.Apollo().Query("MULTIPLE = \"T\"");
    table.Refresh();
    // Of the six rows, "inch" and "mile" have the flag T, so "mile" is now at row 1.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), "mile");
}

TEST_F(UiGrid, CurrentRowFollowsTheTableAndTheTableFollowsTheSelection)
{
    table.MoveToRow(3);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    table.First();
    EXPECT_EQ(grid->currentIndex().row(), 0);

    int scrolls = 0;
    // Set after the moves from code, so the count holds the two keys alone. Two scrolls for two
    // keys also show that the grid, when it follows the table, does not move the table a second
    // time.
    table.AfterScroll = [&](TTable&) { ++scrolls; };
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(table.CurrentRow(), 2);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "meter");
    EXPECT_EQ(scrolls, 2);

    const QRect r = grid->visualRect(grid->model()->index(4, 0));
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the grid around it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "yard");
}

TEST_F(UiGrid, RowSelectSelectsWholeRows)
{
    grid->setRowSelect(true);
    table.MoveToRow(1);
    // isRowSelected() is true when all columns of the row are selected, so one selected cell would
    // not pass.
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_FALSE(grid->selectionModel()->isRowSelected(0, QModelIndex()));
}

TEST_F(UiGrid, InPlaceEditPostsThroughTheTable)
{
    grid->setEditing(true);
    int posts = 0;
    table.AfterPost = [&](TTable&) { ++posts; };
    const QModelIndex abbr = grid->model()->index(2, 1);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(2, 0)) & Qt::ItemIsEditable) << "read-only column";
    ASSERT_TRUE(grid->model()->flags(abbr) & Qt::ItemIsEditable);

    grid->setCurrentIndex(abbr);
    QTest::keyClick(grid, Qt::Key_F2);
    // The open editor takes the focus, which is how the test gets hold of it. If F2 opened none,
    // the cast gives null or finds no line edit, and the ASSERT stops before the pointer is used.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 6) << "no more than the field holds";
    // The old "m" must be selected, or the new letters would be added to it. "metre" has five
    // characters and fits into the six of the field.
    editor->selectAll();
    QTest::keyClicks(editor, "metre");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits an editor once Return is through
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(storedAbbr()["meter"], "metre");
    EXPECT_EQ(cell(2, 1), "metre");
    EXPECT_EQ(table.State(), dataset::TDataSetState::dsBrowse);
}

TEST_F(UiGrid, RefusedPostShowsTheErrorAndChangesNothing)
{
    grid->setEditing(true);
    table.BeforePost = [](TTable&) { throw EDataVal("Abbreviation already used"); };
    MessageRecorder boxes;
    // Called on the model directly, so that its answer can be checked. The exception from
    // BeforePost must not leave setData: it is shown in a box, with a full stop added to the text,
    // and the result is false.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 1), "xx"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, "Abbreviation already used.");
    EXPECT_EQ(storedAbbr()["foot"], "ft");
    EXPECT_EQ(cell(0, 1), "ft");
    // Back in browse state, the table has dropped the edit. Had it stayed in edit state, the
    // refused "xx" would still be waiting to be posted.
    EXPECT_EQ(table.State(), dataset::TDataSetState::dsBrowse);
}

TEST_F(UiGrid, RefusedInsertAddsNothingAndShowsNothing)
{
    grid->setEditing(true);
    table.BeforeInsert = dataset::refuseInsert;
    MessageRecorder boxes;
    table.MoveToRow(1);
    QTest::keyClick(grid, Qt::Key_Insert);
    table.MoveToRow(4);
    // Row 4 is the last of five, so Down asks for an append. That goes through BeforeInsert just
    // like the Insert key, and the refusal leaves the table where it was.
    QTest::keyClick(grid, Qt::Key_Down); // below the last row: append
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(table.State(), dataset::TDataSetState::dsBrowse);
    EXPECT_EQ(table.CurrentRow(), 4);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(storedAbbr().size(), 5u);
}

TEST_F(UiGrid, InsertShowsANewRowThatIsDroppedWhenLeftUntouched)
{
    grid->setEditing(true);
    table.MoveToRow(1);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(table.State(), dataset::TDataSetState::dsInsert);
    // The grid counts the new row while it exists in the table's buffer alone, so it shows 6 rows.
    ASSERT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(grid->currentIndex().row(), table.CurrentRow());
    EXPECT_EQ(cell(int(table.CurrentRow()), 0), "");

    QTest::keyClick(grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(table.State(), dataset::TDataSetState::dsBrowse);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // A blank record written by mistake would appear here as a sixth entry under a blank name.
    EXPECT_EQ(storedAbbr().size(), 5u);
}

TEST_F(UiGrid, NoInsertWithoutEditing)
{
    int asked = 0;
    table.BeforeInsert = [&](TTable&) { ++asked; };
    QTest::keyClick(grid, Qt::Key_Insert);
    // The key is stopped in the grid: the table is not even asked, which differs from an insert
    // that BeforeInsert refuses.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(grid->model()->rowCount(), 5);
}

TEST_F(UiGrid, DrawHookSeesEachCellsRowAndPaintsIt)
{
    grid->setRowSelect(true);
    std::map<int, std::string> multipleOfRow;
    grid->OnDrawDataCell = [&](QPainter& p, const QRect& rect, dataset::TField& field, const TGridDrawState& state) {
        // The table's other fields read the row being drawn.
        const std::string multiple = table.FieldByName("MULTIPLE")->AsString();
        // Cells of one row share the same top, so the two columns fall on one key and five rows
        // give five entries.
        multipleOfRow[rect.top()] = multiple;
        if (multiple == "T") {
            if (state.selected)
                p.setPen(clWhite()), p.setBrush(clMaroon());
            else
                p.setPen(clMaroon());
        }
        // The default drawing uses the pen and brush it finds on the painter, so the hook has to
        // set its colours before this call.
        TDBGrid::DefaultDrawDataCell(p, rect, field);
    };
    table.MoveToRow(1); // "inch", a multiple, selected
    const QImage img = grid->viewport()->grab().toImage();
    ASSERT_EQ(multipleOfRow.size(), 5u);
    EXPECT_EQ(multipleOfRow[grid->visualRect(grid->model()->index(3, 0)).top()], "T");
    EXPECT_EQ(multipleOfRow[grid->visualRect(grid->model()->index(2, 0)).top()], "F");

    const QRect selected = grid->visualRect(grid->model()->index(1, 0));
    // The sample lies three pixels in from the right edge, away from the short text on the left,
    // so it shows the fill and not a letter.
    EXPECT_EQ(img.pixelColor(selected.right() - 3, selected.center().y()), clMaroon())
        << "a selected multiple is filled maroon";
    const QRect plain = grid->visualRect(grid->model()->index(2, 0));
    EXPECT_NE(img.pixelColor(plain.right() - 3, plain.center().y()), clMaroon());
}

TEST_F(UiGrid, KeyAndDoubleClickHooks)
{
    int enters = 0, doubles = 0;
    // The key comes by reference, and setting it to 0 keeps it from the grid. Down is left alone
    // and moves the table from row 0 to row 1.
    grid->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return) {
            ++enters;
            key = 0;
        }
    };
    grid->OnDblClick = [&] { ++doubles; };
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Down); // other keys go on as usual
    const QRect r = grid->visualRect(grid->model()->index(3, 0));
    // A double click starts with an ordinary press, so the table is moved to row 3 as well as the
    // hook being run.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(table.CurrentRow(), 3);
}

TEST_F(UiGrid, DisabledSourceShowsNothingAndComesBack)
{
    source.SetEnabled(false);
    // The table is still open here; the source alone decides that the grid sees no rows. Enabling
    // it brings them back without opening anything again.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    source.SetEnabled(true);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    table.Close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

} // namespace

namespace {

TEST_F(UiGrid, TitlesFollowTheFieldsDisplayLabels)
{
    auto title = [&](int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); };
    grid->setColumns(
        {TColumn{"NAME", QString(), 20, false, Qt::AlignLeft}, TColumn{"ABBR", "Abbrev.", 6, false, Qt::AlignLeft}});
    EXPECT_EQ(title(0), QStringLiteral("NAME"));
    table.FieldByName("NAME")->SetDisplayLabel("Values");
    EXPECT_EQ(title(0), QStringLiteral("Values"));
    table.FieldByName("ABBR")->SetDisplayLabel("Tokens");
    // The column's own title wins, then the field's display label, then the field's name. ABBR has
    // a title of its own, so its new label changes nothing in the grid.
    EXPECT_EQ(title(1), QStringLiteral("Abbrev.")) << "a column's own title comes first";
    EXPECT_EQ(table.FieldByName("NAME")->DisplayLabel(), "Values");
    table.FieldByName("NAME")->SetDisplayLabel("");
    EXPECT_EQ(table.FieldByName("NAME")->DisplayLabel(), "NAME");
}

TEST_F(UiGrid, CtrlDeleteDeletesTheRowAfterAsking)
{
    grid->setEditing(true);
    MessageRecorder boxes;
    boxes.answerNext(mrCancel);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Delete record?"));
    EXPECT_EQ(boxes.last().type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(storedAbbr().size(), 5u);
    // One answer was queued and the first question used it up. With none left the recorder
    // confirms, so this second question deletes "foot", the current row, and "inch" moves up to
    // row 0.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(cell(0, 0), QStringLiteral("inch"));
    // Without editing the grid deletes nothing.
    grid->setEditing(false);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Still two boxes: without editing, the key does not even lead to the question.
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

class UiNavigator : public UiGrid {
protected:
    void SetUp() override
    {
        // Must come first, since it makes the window and the source used below. Navigator and grid
        // then share one source, so a move in one shows in the other.
        UiGrid::SetUp();
        nav = new TDBNavigator(window.get());
        nav->setGeometry(0, 270, 400, 24);
        nav->setDataSource(&source);
        nav->show();
    }
    bool on(TNavigateBtn b) const { return nav->button(b)->isEnabled(); }
    // Uses a real click, which a disabled button ignores, so a press takes effect when the button
    // is enabled at that moment.
    void press(TNavigateBtn b) { QTest::mouseClick(nav->button(b), Qt::LeftButton); }
    TDBNavigator* nav = nullptr;
};

TEST_F(UiNavigator, ButtonsFollowTheTablesStateAndMoveIt)
{
    EXPECT_FALSE(on(TNavigateBtn::nbFirst)) << "at the first row";
    EXPECT_FALSE(on(TNavigateBtn::nbPrior));
    EXPECT_TRUE(on(TNavigateBtn::nbNext));
    EXPECT_FALSE(on(TNavigateBtn::nbPost));
    press(TNavigateBtn::nbLast);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "yard");
    EXPECT_FALSE(on(TNavigateBtn::nbNext));
    EXPECT_FALSE(on(TNavigateBtn::nbLast));
    EXPECT_TRUE(on(TNavigateBtn::nbFirst));
    EXPECT_EQ(grid->currentIndex().row(), 4) << "the grid follows";
    press(TNavigateBtn::nbPrior);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "mile");

    // Edit, then post or cancel.
    press(TNavigateBtn::nbEdit);
    EXPECT_TRUE(on(TNavigateBtn::nbPost));
    EXPECT_TRUE(on(TNavigateBtn::nbCancel));
    EXPECT_FALSE(on(TNavigateBtn::nbEdit));
    // The new value lies in the table's edit buffer. Cancel drops it and the file keeps "mi"; the
    // same steps ending in Post bring "mil" to the file.
    table.FieldByName("ABBR")->SetAsString("mil");
    press(TNavigateBtn::nbCancel);
    EXPECT_EQ(storedAbbr()["mile"], "mi");
    press(TNavigateBtn::nbEdit);
    table.FieldByName("ABBR")->SetAsString("mil");
    press(TNavigateBtn::nbPost);
    EXPECT_EQ(storedAbbr()["mile"], "mil");

    // A read-only table offers no change at all; a closed one nothing.
    table.ReadOnly = true;
    press(TNavigateBtn::nbFirst);
    for (TNavigateBtn b : {TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit})
        EXPECT_FALSE(on(b));
    table.Close();
    EXPECT_FALSE(on(TNavigateBtn::nbNext));
    EXPECT_FALSE(on(TNavigateBtn::nbRefresh));
}

TEST_F(UiNavigator, DeleteAsksAndARefusedInsertAddsNothing)
{
    MessageRecorder boxes;
    boxes.answerNext(mrCancel);
    // Editing in the grid was never switched on, yet the navigator deletes: its buttons do not
    // depend on that setting.
    press(TNavigateBtn::nbDelete);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Delete record?"));
    EXPECT_EQ(storedAbbr().size(), 5u);
    press(TNavigateBtn::nbDelete);
    EXPECT_EQ(storedAbbr().size(), 4u);
    EXPECT_EQ(table.RecordCount(), 4);
    nav->ConfirmDelete = false;
    press(TNavigateBtn::nbDelete);
    EXPECT_EQ(table.RecordCount(), 3);
    // The third delete asked nothing, because ConfirmDelete is off, so the two boxes are the
    // cancelled question and the confirmed one.
    EXPECT_EQ(boxes.boxes().size(), 2u);

    table.BeforeInsert = [](TTable& t) { dataset::refuseInsert(t); };
    press(TNavigateBtn::nbInsert);
    EXPECT_EQ(table.State(), dataset::TDataSetState::dsBrowse);
    EXPECT_EQ(boxes.boxes().size(), 2u) << "refused without a word";
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(UiNavigator, ShowsOnlyTheButtonsAskedForSideBySide)
{
    nav->setVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbLast, TNavigateBtn::nbPost});
    EXPECT_TRUE(nav->button(TNavigateBtn::nbFirst)->isVisible());
    EXPECT_FALSE(nav->button(TNavigateBtn::nbNext)->isVisible());
    // Three buttons of 133 cover 399 of the 400 pixels. As right() is the left edge plus the width
    // minus one, 399 is the very last column, so the spare pixel must be used up by the last
    // button and not left as a gap.
    EXPECT_EQ(nav->button(TNavigateBtn::nbFirst)->width(), 133);
    EXPECT_EQ(nav->button(TNavigateBtn::nbPost)->geometry().right(), 399);
    EXPECT_EQ(TApplication::hintOf(nav->button(TNavigateBtn::nbLast)), QStringLiteral("Last record"));
}

} // namespace
