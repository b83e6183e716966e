/*
 * Exercises TTable with its fields and sources on a three-record PARTS table. An edited or new row
 * lives in memory until Post writes it; leaving the row posts it if it was changed and otherwise
 * drops it, and handlers can refuse by throwing. To tell memory from disk, the fixture's stored
 * helpers open the file through a handle of their own. Other tests move tbl.Apollo() directly and
 * call Refresh, which makes the table follow its handle. Events, calculated fields, grid rows and
 * reopening are checked against the same records.
 */
#include "platform/dataset/dataset.h"
#include "tests/dataset/dataset_fixture.h"
#include "platform/dataset/text.h"

#include <cmath>

using namespace kemto;
using namespace kemto::dataset;
using kemto::test::Row;

namespace {

class DatasetTable : public kemto::test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The values are picked for edge cases: 2.5 and 3.5 lie halfway between whole numbers, "
        // nut" has a leading blank, and the missing OK and DAY values read as null.
        kemto::test::makeTable(dir, "PARTS",
                               {
                                   {{"NAME", "bolt"}, {"QTY", "2.5"}, {"OK", "T"}, {"DAY", "20240131"}},
                                   {{"NAME", " nut"}, {"QTY", "3.5"}, {"OK", "F"}},
                                   {{"NAME", "washer"}, {"QTY", "-1.25"}},
                               });
        tbl.TableName = "parts.dbf";
        tbl.DatabaseName = dir;
    }

    // Counts the records in the file, through a second handle. A row not yet posted is not
    // included, while a row marked as deleted still is, until Pack.
    long storedCount()
    {
        xbase::TApollo apl;
        apl.Open(dir, "PARTS");
        return apl.RecCount();
    }

    // Gives the name as stored, padded with blanks to the column's 12 characters; expected values
    // must include the padding.
    std::string storedName(long recNo)
    {
        xbase::TApollo apl;
        apl.Open(dir, "PARTS");
        apl.Go(recNo);
        return apl.GetString(apl.FieldIndex("NAME"));
    }

    TTable tbl{"tblParts"};
};

TEST_F(DatasetTable, FieldsReadTypedValuesWithoutTrailingBlanks)
{
    tbl.Open();
    ASSERT_EQ(tbl.FieldCount(), 4);
    // A field object belongs to the table and not to a row, so these two pointers give new values
    // after each Next.
    TField* name = tbl.FieldByName("name");
    TField* qty = tbl.FieldByName("QTY");
    EXPECT_EQ(name->AsString(), "bolt");
    EXPECT_EQ(name->StoredText(), "bolt        ");
    // Shown with the column's two decimals, whereas AsFloat gives the plain number.
    EXPECT_EQ(qty->AsString(), "2.50");
    EXPECT_EQ(qty->AsFloat(), 2.5L);
    EXPECT_EQ(qty->AsInteger(), 2); // halves to even
    EXPECT_TRUE(tbl.FieldByName("OK")->AsBoolean());
    EXPECT_EQ(tbl.FieldByName("OK")->AsString(), "True");
    EXPECT_EQ(tbl.FieldByName("DAY")->AsDateTime(), (xbase::Date{2024, 1, 31}));
    EXPECT_EQ(tbl.FieldByName("DAY")->AsString(), "01/31/24");

    tbl.Next();
    EXPECT_EQ(name->AsString(), " nut"); // leading blanks are the name's own
    // 3.5 becomes 4 and 2.5 above became 2: both go to the even neighbour.
    EXPECT_EQ(qty->AsInteger(), 4);
    EXPECT_FALSE(tbl.FieldByName("OK")->AsBoolean());
    EXPECT_TRUE(tbl.FieldByName("DAY")->IsNull());
    // A null date or logical gives empty text and raises no error.
    EXPECT_EQ(tbl.FieldByName("DAY")->AsString(), "");

    tbl.Next();
    EXPECT_EQ(qty->AsInteger(), -1);
    EXPECT_TRUE(tbl.FieldByName("OK")->IsNull());
    EXPECT_EQ(tbl.FieldByName("OK")->AsString(), "");
}

TEST_F(DatasetTable, BadReadsAndUnknownFieldsRaiseClearErrors)
{
    tbl.Open();
    // FindField answers a missing name with null, FieldByName with an error that names the table
    // and the field.
    EXPECT_EQ(tbl.FindField("COLOUR"), nullptr);
    try {
        tbl.FieldByName("COLOUR");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "tblParts: Field 'COLOUR' not found");
    }
    try {
        tbl.FieldByName("NAME")->AsFloat();
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'bolt' is not a valid floating point value");
    }
    // Text can be tried as a number and fails by its content; a logical as an integer or a number
    // as a date is refused because of its type, with a different error.
    EXPECT_THROW(tbl.FieldByName("NAME")->AsInteger(), EConvertError);
    EXPECT_THROW(tbl.FieldByName("OK")->AsInteger(), EDatabaseError);
    EXPECT_THROW(tbl.FieldByName("QTY")->AsDateTime(), EDatabaseError);

    TTable closed;
    EXPECT_THROW(closed.First(), EDatabaseError);
}

// A text field read as a number takes only number text: what the run-time
// library's reader refuses raises its conversion error.
TEST_F(DatasetTable, TextReadAsANumberMustBeOne)
{
    struct Case {
        const char* text;
        bool isNumber;
        long double value;
    };
    // The C library's own reader would take "nan" and "inf", and would read "5 x" as 5, so these
    // cases show that stricter rules apply. Blanks in front, a sign, an exponent and a bare
    // decimal point are accepted.
    const Case cases[] = {
        {" 2.5", true, 2.5L}, {"+7", true, 7},         {"-1e3", true, -1000}, {".5", true, 0.5L}, {"nan", false, 0},
        {"inf", false, 0},    {"-infinity", false, 0}, {"+-5", false, 0},     {"5 x", false, 0},  {"", false, 0},
    };
    tbl.Open();
    TField* name = tbl.FieldByName("NAME");
    for (const Case& c : cases) {
        // Each case edits the first record and is cancelled at the end, so none of the texts
        // reaches the file or the next case.
        tbl.Edit();
        name->SetAsString(c.text);
        if (c.isNumber) {
            EXPECT_EQ(name->AsFloat(), c.value) << c.text;
        } else {
            try {
                name->AsFloat();
                ADD_FAILURE() << "'" << c.text << "' read as a number";
            } catch (const EConvertError& e) {
                // The message quotes the text without outer blanks, so empty text gives two quotes
                // with nothing between them.
                EXPECT_EQ(e.what(), "'" + std::string(kemto::dataset::detail::trim(c.text))
                                        + "' is not a valid floating point value");
            }
            EXPECT_THROW(name->AsInteger(), EConvertError) << c.text;
        }
        tbl.Cancel();
    }
}

TEST_F(DatasetTable, ValuesAreSetOnlyWhileEditingAndOnlyWhenTheyFit)
{
    tbl.Open();
    TField* name = tbl.FieldByName("NAME");
    try {
        name->SetAsString("screw");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "tblParts: Dataset not in edit or insert mode");
    }
    tbl.Edit();
    // These are 19 characters for a 12-character column; the value is refused, not cut.
    EXPECT_THROW(name->SetAsString("a name far too long"), xbase::EXBaseError);
    EXPECT_THROW(tbl.FieldByName("QTY")->SetAsFloat(123456789.0L), xbase::EXBaseError);
    // A refused value changes nothing: the row does not count as modified and keeps its old name.
    EXPECT_FALSE(tbl.Modified());
    EXPECT_EQ(name->AsString(), "bolt");

    name->ReadOnly = true;
    EXPECT_THROW(name->SetAsString("screw"), EDatabaseError);
    name->ReadOnly = false;

    tbl.FieldByName("QTY")->SetAsInteger(7);
    tbl.FieldByName("OK")->SetAsBoolean(false);
    tbl.FieldByName("DAY")->SetAsDateTime({1999, 12, 31});
    EXPECT_TRUE(tbl.Modified());
    tbl.Post();

    // Reads through a separate handle, so the values must have reached the file and not just the
    // table's row buffer.
    xbase::TApollo apl;
    apl.Open(dir, "PARTS");
    EXPECT_EQ(apl.GetNumber(apl.FieldIndex("QTY")), 7.0L);
    EXPECT_FALSE(apl.GetLogical(apl.FieldIndex("OK")));
    EXPECT_EQ(apl.GetDate(apl.FieldIndex("DAY")), (xbase::Date{1999, 12, 31}));
}

TEST_F(DatasetTable, CancelForgetsAnEditAndReadOnlyTablesRefuseChanges)
{
    tbl.Open();
    tbl.Edit();
    tbl.FieldByName("NAME")->SetAsString("screw");
    tbl.Cancel();
    EXPECT_EQ(tbl.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "bolt");
    EXPECT_EQ(storedName(1), "bolt        ");

    tbl.Close();
    // Set while the table is closed, so that it applies from the next opening.
    tbl.ReadOnly = true;
    tbl.Open();
    EXPECT_THROW(tbl.Edit(), EDatabaseError);
    EXPECT_THROW(tbl.Append(), EDatabaseError);
    EXPECT_THROW(tbl.Delete(), EDatabaseError);
    EXPECT_EQ(storedCount(), 3);
}

// --- New rows ---------------------------------------------------------------------------

TEST_F(DatasetTable, UntouchedNewRowIsDroppedWhenTheCursorLeavesIt)
{
    TDataSource src(&tbl);
    // Values set while the row is being made do not count as changes, from
    // either place a window sets them.
    src.OnStateChange = [&](TDataSource&) {
        // The check is needed because this handler also runs on the change back to browsing, when
        // setting a field would raise an error.
        if (tbl.State() == TDataSetState::dsInsert)
            tbl.FieldByName("QTY")->SetAsFloat(0);
    };
    tbl.OnNewRecord = [](TTable& t) { t.FieldByName("NAME")->SetAsString("new"); };
    int posts = 0;
    tbl.BeforePost = [&](TTable&) { ++posts; };
    tbl.Open();

    tbl.Append();
    ASSERT_EQ(tbl.State(), TDataSetState::dsInsert);
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "new");
    EXPECT_FALSE(tbl.Modified());
    // Leaving the row is what decides: it is not modified, so it is dropped without a call to
    // BeforePost.
    tbl.First();
    EXPECT_EQ(tbl.State(), TDataSetState::dsBrowse);

    tbl.Insert();
    tbl.Insert(); // the first new row goes, the second stays
    // Refresh counts as leaving too, so it drops the second new row, just as Last drops the one
    // appended after it.
    tbl.Refresh();
    tbl.Append();
    tbl.Last();

    EXPECT_EQ(posts, 0);
    // The file is checked as well as the view, since a stored blank row would show up here.
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(tbl.RecordCount(), 3);
}

TEST_F(DatasetTable, ExplicitPostStoresAnUntouchedRowThroughBeforePost)
{
    std::vector<std::string> seen;
    tbl.OnNewRecord = [](TTable& t) { t.FieldByName("NAME")->SetAsString("new"); };
    tbl.BeforePost = [&](TTable& t) { seen.push_back(t.FieldByName("NAME")->AsString()); };
    tbl.Open();
    tbl.Append();
    // Asking for Post stores the row even though Modified is false; only leaving a row makes that
    // distinction.
    tbl.Post();
    EXPECT_EQ(seen, std::vector<std::string>{"new"});
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(storedName(4), "new         ");
    // The posted row becomes the current one, as record 4 at the end of the file.
    EXPECT_EQ(tbl.RecNo(), 4);
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "new");
}

TEST_F(DatasetTable, ChangedNewRowIsPostedWhenTheCursorLeavesIt)
{
    int posts = 0;
    tbl.BeforePost = [&](TTable&) { ++posts; };
    tbl.Open();
    tbl.Append();
    // One value set after the row was made is enough to turn leaving it into a post.
    tbl.FieldByName("NAME")->SetAsString("screw");
    EXPECT_TRUE(tbl.Modified());
    tbl.First();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(storedName(4), "screw       ");
}

TEST_F(DatasetTable, PostedRowThatLeavesTheViewGivesWayToTheNextRow)
{
    tbl.Open();
    // Shows bolt (2.5) and " nut" (3.5) and hides washer (-1.25).
    tbl.Apollo().Query("QTY > 2");
    tbl.Apollo().GoTop();
    tbl.Refresh();
    ASSERT_EQ(tbl.FieldByName("NAME")->AsString(), "bolt");
    tbl.Edit();
    // With a quantity of 1 the row fails the filter, so after Post " nut" is the only row and
    // takes its place at index 0.
    tbl.FieldByName("QTY")->SetAsFloat(1);
    tbl.Post();
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), " nut");
    EXPECT_EQ(tbl.RecNo(), 2);
    EXPECT_EQ(tbl.RowCount(), 1);
    EXPECT_EQ(tbl.CurrentRow(), 0);
    EXPECT_FALSE(tbl.Eof());

    // A new row the filter hides, with no row after it: the last row, at Eof.
    tbl.Append();
    // The quantity is left blank and counts as 0, so the filter hides the new record although it
    // is stored.
    tbl.FieldByName("NAME")->SetAsString("pin");
    tbl.Post();
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(tbl.RecNo(), 2);
    EXPECT_EQ(tbl.CurrentRow(), 0);
    EXPECT_TRUE(tbl.Eof());
}

TEST_F(DatasetTable, RefusedPostKeepsTheRowBeingEdited)
{
    // Throwing here stops the post before anything is written, and the row stays open for
    // correction.
    tbl.BeforePost = [](TTable& t) {
        if (t.FieldByName("NAME")->AsString().empty())
            throw EAbort();
    };
    tbl.Open();
    tbl.Append();
    EXPECT_THROW(tbl.Post(), EAbort);
    EXPECT_EQ(tbl.State(), TDataSetState::dsInsert);
    // Marks the row as changed; unchanged, it would be dropped by the Next below without any
    // attempt to post.
    tbl.FieldByName("QTY")->SetAsFloat(4);
    EXPECT_THROW(tbl.Next(), EAbort); // leaving a changed row posts it
    EXPECT_EQ(tbl.State(), TDataSetState::dsInsert);
    EXPECT_EQ(storedCount(), 3);
    // With a name given the handler lets the row through, and the same row is stored after two
    // refusals.
    tbl.FieldByName("NAME")->SetAsString("pin");
    tbl.Post();
    EXPECT_EQ(storedCount(), 4);
}

TEST_F(DatasetTable, RefusedInsertLeavesTheTableBrowsingWhereItWas)
{
    std::vector<TDataEvent> events;
    TDataSource src(&tbl);
    src.AddListener([&](TDataEvent e, TField*) { events.push_back(e); });
    bool newRecord = false;
    tbl.BeforeInsert = refuseInsert;
    tbl.OnNewRecord = [&](TTable&) { newRecord = true; };
    tbl.Open();
    tbl.Next();
    // Forgets the events of opening and moving, so that anything recorded later comes from the
    // refused inserts.
    events.clear();

    // BeforeInsert runs before the table changes state, so a refusal leaves nothing to undo: no
    // event, no OnNewRecord, same record.
    EXPECT_THROW(tbl.Insert(), EAbort);
    EXPECT_THROW(tbl.Append(), EAbort);
    EXPECT_EQ(tbl.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(tbl.RecNo(), 2);
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), " nut");
    EXPECT_EQ(tbl.RowCount(), 3);
    EXPECT_FALSE(newRecord);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(DatasetTable, EditOnAnEmptyTableIsAnInsertAndCanBeRefused)
{
    // Replaces PARTS with a table that has the same columns and no records.
    xbase::TApollo::CreateTable(dir, "PARTS", xbase::findLayout("PARTS")->fields);
    tbl.Open();
    EXPECT_TRUE(tbl.IsEmpty());
    EXPECT_TRUE(tbl.Eof() && tbl.Bof());
    // With no row to edit, Edit makes a new one, and so it also goes through BeforeInsert, as the
    // refusal below shows.
    tbl.Edit();
    EXPECT_EQ(tbl.State(), TDataSetState::dsInsert);
    tbl.Cancel();
    tbl.BeforeInsert = refuseInsert;
    EXPECT_THROW(tbl.Edit(), EAbort);
    EXPECT_EQ(tbl.State(), TDataSetState::dsBrowse);
}

TEST_F(DatasetTable, StateHandlerMayCancelTheNewRowAtOnce)
{
    TDataSource src(&tbl);
    bool allowNew = false;
    src.OnStateChange = [&](TDataSource&) {
        // Cancel changes the state again and so calls this handler a second time from within
        // itself; the table is browsing by then, so the nested call does nothing.
        if (tbl.State() == TDataSetState::dsInsert && !allowNew)
            tbl.Cancel();
    };
    bool newRecord = false;
    tbl.OnNewRecord = [&](TTable&) { newRecord = true; };
    tbl.Open();
    tbl.Last();
    tbl.Append();
    EXPECT_EQ(tbl.State(), TDataSetState::dsBrowse);
    // After the state change Append has to notice that its row is gone; otherwise OnNewRecord
    // would run with no new row to fill.
    EXPECT_FALSE(newRecord);
    // Cancel goes back to the row that was current before Append.
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "washer");
    allowNew = true;
    tbl.Append();
    EXPECT_EQ(tbl.State(), TDataSetState::dsInsert);
    EXPECT_TRUE(newRecord);
}

// --- Events --------------------------------------------------------------------------------

TEST_F(DatasetTable, EventsRunInOrder)
{
    std::vector<std::string> log;
    TDataSource src(&tbl);
    src.OnStateChange = [&](TDataSource& s) {
        // Indexed by the state's numeric value, so the order must match that of TDataSetState.
        static const char* names[] = {"inactive", "browse", "edit", "insert", "calc"};
        log.push_back(std::string("state:") + names[static_cast<int>(s.State())]);
    };
    src.OnDataChange = [&](TDataSource&, TField* f) { log.push_back(f ? "data:" + f->FieldName() : "data"); };
    // Makes a handler that logs its own name. The name is captured by value because the parameter
    // is gone by the time the handler runs.
    auto logged = [&](const char* name) { return [&log, name](TTable&) { log.push_back(name); }; };
    tbl.BeforeInsert = logged("BeforeInsert");
    tbl.OnNewRecord = logged("OnNewRecord");
    tbl.BeforePost = logged("BeforePost");
    tbl.AfterPost = logged("AfterPost");
    tbl.BeforeDelete = logged("BeforeDelete");
    tbl.AfterDelete = logged("AfterDelete");
    tbl.AfterScroll = logged("AfterScroll");

    tbl.Open();
    EXPECT_EQ(log, (std::vector<std::string>{"state:browse", "data", "AfterScroll"}));
    log.clear();
    tbl.Append();
    tbl.FieldByName("NAME")->SetAsString("pin");
    tbl.Post();
    // OnNewRecord runs before controls get their "data" event, so they first see the row with its
    // starting values. A field set afterwards is reported by name. BeforePost still runs in insert
    // mode, and AfterPost comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "state:insert", "OnNewRecord", "data", "AfterScroll",
                                             "data:NAME", "BeforePost", "state:browse", "data", "AfterPost"}));
    log.clear();
    tbl.Edit();
    tbl.FieldByName("QTY")->SetAsFloat(1);
    tbl.Prior();
    // Prior posts first and moves second, hence two "data" events: one for the stored row and one
    // for the row moved to.
    EXPECT_EQ(log, (std::vector<std::string>{"state:edit", "data:QTY", "BeforePost", "state:browse", "data",
                                             "AfterPost", "data", "AfterScroll"}));
    log.clear();
    tbl.Delete();
    // Deleting does not change the state, so no "state" entry appears; AfterDelete sees the row
    // that took the deleted one's place.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "data", "AfterDelete", "AfterScroll"}));
    log.clear();
    tbl.Close();
    // Closing reports the state only, with neither "data" nor AfterScroll.
    EXPECT_EQ(log, (std::vector<std::string>{"state:inactive"}));
}

TEST_F(DatasetTable, DisabledControlsHearOnceWhenEnabledAgain)
{
    std::vector<TDataEvent> events;
    TDataSource src(&tbl);
    src.AddListener([&](TDataEvent e, TField*) { events.push_back(e); });
    int afterScroll = 0;
    tbl.AfterScroll = [&](TTable&) { ++afterScroll; };
    tbl.Open();
    events.clear();
    afterScroll = 0;

    tbl.DisableControls();
    // The calls are counted, so controls stay silent until EnableControls has been called as often
    // as DisableControls.
    tbl.DisableControls();
    tbl.Next();
    tbl.Edit();
    tbl.FieldByName("QTY")->SetAsFloat(9);
    tbl.Post();
    tbl.EnableControls();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(afterScroll, 1); // the table's own events still run
    tbl.EnableControls();
    // A move, an edit and a post are summed up in a single event telling controls to read
    // everything again.
    EXPECT_EQ(events, std::vector<TDataEvent>{TDataEvent::DataSetChange});
    tbl.EnableControls(); // one too many changes nothing
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(DatasetTable, DisabledSourceTellsNothingAndListenersMayLeaveWhileTold)
{
    int told = 0;
    int other = 0;
    // Declared before the listener that uses it, which captures it by reference: the number is
    // known only once AddListener has returned.
    TDataSource::ListenerId self = 0;
    TDataSource src(&tbl);
    self = src.AddListener([&](TDataEvent, TField*) {
        ++told;
        // Removes itself while the source is going through its listeners; the one behind it must
        // still be told, and later ones must not be skipped.
        src.RemoveListener(self);
    });
    src.AddListener([&](TDataEvent, TField*) { ++other; });
    tbl.Open();
    tbl.Next();
    EXPECT_EQ(told, 1);
    // Once for Open and once for Next.
    EXPECT_EQ(other, 2);

    src.SetEnabled(false);
    // A disabled source reports itself inactive although the table goes on browsing.
    EXPECT_EQ(src.State(), TDataSetState::dsInactive);
    const int before = other; // the switch-off itself was told
    tbl.Next();
    EXPECT_EQ(other, before);
    src.SetEnabled(true);
    EXPECT_EQ(src.State(), TDataSetState::dsBrowse);
}

TEST_F(DatasetTable, SourcesAndTablesMayGoInEitherOrder)
{
    auto early = std::make_unique<TTable>("early");
    early->DatabaseName = dir;
    early->TableName = "PARTS";
    TDataSource keeps(early.get());
    early->Open();
    // The table goes first here; its source must drop the pointer, or State would reach into a
    // destroyed object.
    early.reset();
    EXPECT_EQ(keeps.DataSet(), nullptr);
    EXPECT_EQ(keeps.State(), TDataSetState::dsInactive);

    std::vector<TDataEvent> events;
    {
        // Now the source goes first. The list of events lives outside the block, because the
        // listener is called during the destruction.
        TDataSource gone(&tbl);
        gone.AddListener([&](TDataEvent e, TField*) { events.push_back(e); });
        tbl.Open();
    }
    EXPECT_EQ(events.back(), TDataEvent::SourceDestroyed);
    tbl.Next(); // no source left to tell
}

// --- Calculated fields ------------------------------------------------------------------------

TEST_F(DatasetTable, CalculatedFieldsFollowEveryRowAndEveryChange)
{
    TField* twice = tbl.AddCalcField("twice", 'N');
    TField* label = tbl.AddCalcField("label", 'C', 10);
    tbl.OnCalcFields = [&](TTable& t) {
        EXPECT_EQ(t.State(), TDataSetState::dsCalcFields);
        // While fields are being calculated only the calculated ones can be set, so a handler
        // cannot change stored data.
        EXPECT_THROW(t.FieldByName("NAME")->SetAsString("x"), EDatabaseError);
        twice->SetAsFloat(t.FieldByName("QTY")->AsFloat() * 2);
        label->SetAsString(t.FieldByName("NAME")->AsString() == "bolt" ? "Exact" : "");
    };
    tbl.Open();
    // Four stored columns and two calculated fields.
    EXPECT_EQ(tbl.FieldCount(), 6);
    EXPECT_TRUE(twice->Calculated());
    EXPECT_EQ(twice->AsFloat(), 5.0L);
    EXPECT_EQ(label->AsString(), "Exact");
    tbl.Next();
    EXPECT_EQ(twice->AsFloat(), 7.0L);
    // Empty text in a calculated field makes it null, as a blank column is.
    EXPECT_TRUE(label->IsNull());

    tbl.Edit();
    tbl.FieldByName("QTY")->SetAsFloat(10);
    // Recalculated as soon as QTY is set, before any Post: 10 gives 20.
    EXPECT_EQ(twice->AsFloat(), 20.0L);
    // Even in edit mode a calculated field can be set from OnCalcFields only.
    EXPECT_THROW(twice->SetAsFloat(1), EDatabaseError);
    tbl.Cancel();
    // Cancel restores QTY 3.5 and calculates again, giving 7.
    EXPECT_EQ(twice->AsFloat(), 7.0L);

    std::vector<long double> rows;
    // ReadRow loads a row for the length of the callback and calculates its fields as well: 2.5,
    // 3.5 and -1.25 give 5, 7 and -2.5. Afterwards the current row's 7 is back.
    for (long r = 0; r < tbl.RowCount(); ++r)
        tbl.ReadRow(r, [&] { rows.push_back(twice->AsFloat()); });
    EXPECT_EQ(rows, (std::vector<long double>{5, 7, -2.5}));
    EXPECT_EQ(twice->AsFloat(), 7.0L);
    // Calculated fields share one set of names with the columns, so a column's name cannot be used
    // again.
    EXPECT_THROW(tbl.AddCalcField("QTY", 'N'), EDatabaseError);
}

TEST_F(DatasetTable, CalculatedTextMustFitItsSize)
{
    TField* label = tbl.AddCalcField("label", 'C', 3);
    tbl.OnCalcFields = [&](TTable& t) { label->SetAsString(t.FieldByName("NAME")->AsString()); };
    // Opening loads and calculates the first row, where "bolt" has 4 characters for a size of 3;
    // the error reaches the caller and the table ends up closed.
    EXPECT_THROW(tbl.Open(), EDatabaseError);
    EXPECT_FALSE(tbl.Active());
}

// --- Moving ------------------------------------------------------------------------------------

TEST_F(DatasetTable, EofAndBofKeepTheEndRowsCurrent)
{
    tbl.Open();
    EXPECT_TRUE(tbl.Bof());
    EXPECT_FALSE(tbl.Eof());
    // The walk runs until Eof, which is set by a Next that finds no further row; the last row
    // stays current and readable.
    EXPECT_EQ(kemto::test::walkedNames(tbl, "NAME"), (std::vector<std::string>{"bolt", " nut", "washer"}));
    EXPECT_TRUE(tbl.Eof());
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "washer");
    EXPECT_EQ(tbl.MoveBy(5), 0);
    // From the third row only two steps back are possible, so the answer is -2, and running into
    // the start sets Bof.
    EXPECT_EQ(tbl.MoveBy(-5), -2);
    EXPECT_TRUE(tbl.Bof());
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "bolt");
    tbl.Prior();
    EXPECT_EQ(tbl.RecNo(), 1);
    tbl.Last();
    EXPECT_TRUE(tbl.Eof());
    EXPECT_EQ(tbl.RecNo(), 3);
}

TEST_F(DatasetTable, DeleteMovesToTheNextRowOrTheNewLastRow)
{
    tbl.Open();
    tbl.Delete();
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), " nut");
    tbl.Last();
    tbl.Delete();
    // washer was the last row, so nothing follows it; the row before becomes current, with Eof
    // set.
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), " nut");
    EXPECT_TRUE(tbl.Eof());
    tbl.Delete();
    EXPECT_TRUE(tbl.IsEmpty());
    EXPECT_THROW(tbl.Delete(), EDatabaseError);
    EXPECT_EQ(tbl.RecordCount(), 0);
    EXPECT_EQ(storedCount(), 3); // marked, not removed
    // Pack works on the handle and removes the marked records from the file; Refresh then brings
    // the table into line.
    tbl.Apollo().Pack();
    tbl.Refresh();
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(DatasetTable, DeleteInALoopVisitsEveryRow)
{
    kemto::test::appendRows(dir, "PARTS", {{{"NAME", "pin"}}, {{"NAME", "rivet"}}});
    tbl.Open();
    std::vector<std::string> kept;
    tbl.First();
    while (!tbl.Eof()) {
        // A blank quantity reads as 0, so pin and rivet are deleted. There is no Next after
        // Delete, which has already moved on: deleting pin makes rivet current, and a Next would
        // skip it. Deleting rivet, the last row, sets Eof and ends the loop.
        if (tbl.FieldByName("QTY")->AsFloat() == 0)
            tbl.Delete();
        else {
            kept.push_back(tbl.FieldByName("NAME")->AsString());
            tbl.Next();
        }
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"bolt", " nut", "washer"}));
    EXPECT_EQ(tbl.RecordCount(), 3);
}

TEST_F(DatasetTable, RefreshFollowsTheHandleAfterASeek)
{
    TDataSource src(&tbl);
    int changes = 0;
    src.OnDataChange = [&](TDataSource&, TField*) { ++changes; };
    tbl.Open();
    xbase::TApollo& apl = tbl.Apollo();
    apl.SetOrder(apl.TagArea("name"));
    // The beginning of a name is enough for a match. Until Refresh the table itself still shows
    // its old row.
    EXPECT_TRUE(apl.Seek("wash"));
    changes = 0;
    tbl.Refresh();
    // However far the handle went, a Refresh with no edit pending tells controls once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "washer");
    EXPECT_FALSE(tbl.Eof());

    // A seek that finds nothing leaves the handle past the end: the table
    // shows the last row with Eof set.
    EXPECT_FALSE(apl.Seek("zz"));
    tbl.Refresh();
    EXPECT_TRUE(tbl.Eof());
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "washer");

    // An edit pending when the handle moved is stored, and the sought row is current.
    tbl.First();
    tbl.Edit();
    tbl.FieldByName("QTY")->SetAsFloat(8);
    // In NAME order the first row is " nut", so the edit belongs to record 2 while the handle now
    // stands on bolt. Refresh has to write the 8 to " nut" and then show bolt; the last check
    // finds it there.
    EXPECT_TRUE(apl.Seek("bolt"));
    tbl.Refresh();
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), "bolt");
    tbl.First();
    EXPECT_EQ(tbl.FieldByName("QTY")->AsFloat(), 8.0L);
}

// --- Rows for grids ------------------------------------------------------------------------------

TEST_F(DatasetTable, GridRowsFollowOrderFilterAndNewRowWithoutMovingTheCursor)
{
    kemto::test::appendRows(dir, "PARTS", {{{"NAME", "axle"}, {"QTY", "1"}}});
    int scrolls = 0;
    tbl.AfterScroll = [&](TTable&) { ++scrolls; };
    tbl.Open();
    xbase::TApollo& apl = tbl.Apollo();
    apl.SetOrder(apl.TagArea("NAME"));
    apl.Query("QTY > 0");
    apl.GoTop();
    tbl.Refresh();
    // Byte order: the leading blank sorts before the letters.
    EXPECT_EQ(kemto::test::shownNames(tbl, "NAME"), (std::vector<std::string>{" nut", "axle", "bolt"}));
    // No GoTop this time: the handle still stands on " nut", and Refresh keeps that row current
    // while washer comes back into view.
    apl.Query("");
    tbl.Refresh();
    EXPECT_EQ(kemto::test::shownNames(tbl, "NAME"), (std::vector<std::string>{" nut", "axle", "bolt", "washer"}));
    tbl.Next();
    EXPECT_EQ(tbl.CurrentRow(), 1);
    scrolls = 0;
    const long recNo = tbl.RecNo();
    // Reads all the rows as a grid does; record number and scroll count must stay as they were.
    kemto::test::shownNames(tbl, "NAME");
    EXPECT_EQ(tbl.RecNo(), recNo);
    EXPECT_EQ(scrolls, 0);

    // The new row is shown where it was inserted, at index 1 in front of axle, and counts as a
    // fifth row. Only Post moves it to its place by name, index 3.
    tbl.Insert();
    tbl.FieldByName("NAME")->SetAsString("cog");
    EXPECT_EQ(tbl.RowCount(), 5);
    EXPECT_EQ(tbl.CurrentRow(), 1);
    EXPECT_EQ(kemto::test::shownNames(tbl, "NAME"),
              (std::vector<std::string>{" nut", "cog", "axle", "bolt", "washer"}));
    tbl.Post();
    EXPECT_EQ(kemto::test::shownNames(tbl, "NAME"),
              (std::vector<std::string>{" nut", "axle", "bolt", "cog", "washer"}));
    EXPECT_EQ(tbl.CurrentRow(), 3);

    scrolls = 0;
    tbl.MoveToRow(0);
    EXPECT_EQ(tbl.FieldByName("NAME")->AsString(), " nut");
    EXPECT_EQ(scrolls, 1);
    // Five rows are numbered 0 to 4, so 5 is just past the end.
    EXPECT_THROW(tbl.MoveToRow(5), EDatabaseError);
    EXPECT_THROW(tbl.ReadRow(-1, [] {}), EDatabaseError);
    // During ReadRow the fields hold a row that is perhaps not the current one, so they can be
    // read but not set.
    tbl.ReadRow(2, [&] { EXPECT_THROW(tbl.FieldByName("NAME")->SetAsString("x"), EDatabaseError); });
}

TEST_F(DatasetTable, GridRowsSeeAppendsThroughAnotherTable)
{
    tbl.Open();
    TTable other("other");
    other.DatabaseName = dir;
    other.TableName = "PARTS";
    other.Open();
    // Asked before the append as well, so the later 4 shows that the count is taken again and not
    // kept from the first call.
    EXPECT_EQ(tbl.RowCount(), 3);
    other.Append();
    other.FieldByName("NAME")->SetAsString("spring");
    other.Post();
    EXPECT_EQ(tbl.RowCount(), 4);
    EXPECT_EQ(kemto::test::shownNames(tbl, "NAME").back(), "spring");
}

// --- Opening ---------------------------------------------------------------------------------------

TEST_F(DatasetTable, ExclusiveOpeningKeepsOthersOut)
{
    tbl.Exclusive = true;
    tbl.Open();
    TTable other("other");
    other.DatabaseName = dir;
    other.TableName = "PARTS";
    // An exclusive opening needs the file to itself in both directions: it shuts out later
    // openings, and it fails, as below, while another table has the file open.
    EXPECT_THROW(other.Open(), xbase::ETableInUse);
    EXPECT_FALSE(other.Active());
    tbl.Close();
    other.Open();
    EXPECT_TRUE(other.Active());
    EXPECT_THROW(tbl.Open(), xbase::ETableInUse);
    // A failed opening leaves the table closed, not half open.
    EXPECT_FALSE(tbl.Active());
}

TEST_F(DatasetTable, FieldsKeepTheirObjectsAcrossReopening)
{
    tbl.Open();
    TField* name = tbl.FieldByName("NAME");
    tbl.Close();
    // The field object outlives the closing, but it has no row to read from, so it raises an
    // error.
    EXPECT_THROW(name->AsString(), EDatabaseError);
    tbl.Open();
    // The same object is used again, so a pointer taken before Close works once the table is
    // reopened.
    EXPECT_EQ(tbl.FieldByName("NAME"), name);
    EXPECT_EQ(name->AsString(), "bolt");
}

TEST_F(DatasetTable, CloseDropsAPendingRow)
{
    tbl.Open();
    tbl.Append();
    tbl.FieldByName("NAME")->SetAsString("lost");
    // Unlike a move, Close does not post: even a changed row is lost, so callers that want to keep
    // it must call Post first.
    tbl.Close();
    EXPECT_EQ(storedCount(), 3);
}

} // namespace
