/*
 * Links three tables into a chain over small tables in a temporary folder and checks that each
 * lower table shows just the rows matching the current row above it. The links are made while the
 * tables are closed, and opening goes from the top of the chain down. A move in tblFrom passes
 * through srcFrom to tblTarg, which then holds the factors whose SCODE equals the current UCODE,
 * and on through srcTarg to tblGetSI. The tests move, edit, filter or detach one table and read
 * the rows, counts and end flags of the others.
 */
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"
#include "tests/dataset/dataset_fixture.h"

using namespace kemto;
using namespace kemto::dataset;
using kemto::test::shownNames;
using kemto::test::walkedNames;
using Names = std::vector<std::string>;

namespace {

// Units and the factors of three of them, as the main window shows them:
// the unit list (LONGDESC), its factors (SCODE against UCODE) and the
// factor's target unit (CODE against TCODE).
class DatasetMasterDetail : public kemto::test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // In LONGDESC order the rows are 0 acres, 1 celsius, 2 hectares, 3 kelvin, 4 kelvins, 5
        // newtons, 6 rankine; the MoveToRow calls below depend on these numbers. One name,
        // "kelvin", is the beginning of another, so a match on the beginning alone would show up.
        kemto::test::makeTable(dir, "UNITS",
                               {
                                   {{"TARGET", "T"}, {"LONG", "kelvin"}, {"UCODE", "10"}},
                                   {{"TARGET", "T"}, {"LONG", "kelvins"}, {"UCODE", "20"}},
                                   {{"TARGET", "T"}, {"LONG", "acres"}, {"UCODE", "30"}},
                                   {{"TARGET", "N"}, {"LONG", "newtons"}, {"UCODE", "40"}},
                                   {{"TARGET", "N"}, {"LONG", "rankine"}, {"UCODE", "50"}},
                                   {{"TARGET", "N"}, {"LONG", "hectares"}, {"UCODE", "60"}},
                                   {{"TARGET", "N"}, {"LONG", "celsius"}, {"UCODE", "70"}},
                               });
        // kelvin has two factors, acres and kelvins one each and the other units none, which
        // covers several, one and no detail rows. In SCODE order the codes run 10, 10, 20, 30.
        kemto::test::makeTable(
            dir, "FACTORS",
            {
                {{"SOURCEUNIT", "kelvin"}, {"TARGETUNIT", "rankine"}, {"SCODE", "10"}, {"TCODE", "50"}},
                {{"SOURCEUNIT", "acres"}, {"TARGETUNIT", "hectares"}, {"SCODE", "30"}, {"TCODE", "60"}},
                {{"SOURCEUNIT", "kelvin"}, {"TARGETUNIT", "celsius"}, {"SCODE", "10"}, {"TCODE", "70"}},
                {{"SOURCEUNIT", "kelvins"}, {"TARGETUNIT", "kelvin"}, {"SCODE", "20"}, {"TCODE", "10"}},
            });
        // The master field names the value taken from the table above; the column it is compared
        // with comes from the tag the detail is opened with. Because the link exists before
        // opening, tblTarg comes up already limited to the first unit's factors.
        tblTarg.SetMasterSource(&srcFrom);
        tblTarg.SetMasterFields("UCODE");
        tblGetSI.SetMasterSource(&srcTarg);
        tblGetSI.SetMasterFields("TCODE");
    }

    void openAll()
    {
        // UNITS is opened twice, by tblFrom and tblGetSI, each with its own order and cursor.
        // Letter case and the ".dbf" ending make no difference to the name.
        tblFrom.TableName = "units.dbf";
        tblTarg.TableName = "factors.dbf";
        tblGetSI.TableName = "UNITS.DBF";
        // An empty scope kind sets no range, so only the master link limits the rows.
        openAplTab(tblFrom, tblFrom.Apollo(), dir, "LONGDESC", "", "", TScopePolicy::UnitList);
        openAplTab(tblTarg, tblTarg.Apollo(), dir, "SCODE", "", "", TScopePolicy::UnitList);
        openAplTab(tblGetSI, tblGetSI.Apollo(), dir, "CODE", "", "", TScopePolicy::UnitList);
    }

    std::string unit() { return tblFrom.FieldByName("LONG")->AsString(); }
    std::string factor() { return tblTarg.FieldByName("TARGETUNIT")->AsString(); }
    Names factors() { return shownNames(tblTarg, "TARGETUNIT"); }

    // Members are destroyed in reverse order, so each detail goes before the source it listens to,
    // and each source before its table.
    TTable tblFrom{"tblFrom"};
    TDataSource srcFrom{&tblFrom};
    TTable tblTarg{"tblTarg"};
    TDataSource srcTarg{&tblTarg};
    TTable tblGetSI{"tblGetSI"};
    TDataSource srcGetSI{&tblGetSI};
};

TEST_F(DatasetMasterDetail, DetailFollowsEveryMoveOfTheMaster)
{
    int detailChanges = 0;
    srcTarg.OnDataChange = [&](TDataSource&, TField*) { ++detailChanges; };
    openAll();
    ASSERT_EQ(unit(), "acres");
    EXPECT_EQ(factors(), (Names{"hectares"}));

    struct Step {
        std::function<void()> move;
        std::string unit;
        Names factors;
    };
    // Each step starts where the last one ended: acres, one on to celsius, two on past hectares to
    // kelvin, and so forth. Reordering them changes the expected units.
    const std::vector<Step> steps = {
        {[&] { tblFrom.Next(); }, "celsius", {}},
        {[&] { tblFrom.MoveBy(2); }, "kelvin", {"rankine", "celsius"}},
        {[&] { tblFrom.Next(); }, "kelvins", {"kelvin"}},
        {[&] { tblFrom.Last(); }, "rankine", {}},
        {[&] { tblFrom.Prior(); }, "newtons", {}},
        {[&] { tblFrom.First(); }, "acres", {"hectares"}},
        {[&] { tblFrom.MoveToRow(3); }, "kelvin", {"rankine", "celsius"}},
        {[&] {
             // A Seek on the handle moves only the handle; Refresh makes the table, and with it
             // the detail, take over the new position.
             tblFrom.Apollo().Seek("kelvins");
             tblFrom.Refresh();
         },
         "kelvins",
         {"kelvin"}},
    };
    for (const Step& step : steps) {
        const int before = detailChanges;
        step.move();
        EXPECT_EQ(unit(), step.unit);
        EXPECT_EQ(factors(), step.factors) << step.unit;
        EXPECT_EQ(walkedNames(tblTarg, "TARGETUNIT"), step.factors) << step.unit;
        // The count covers the master's rows only: 2 for kelvin, although FACTORS holds 4 records.
        EXPECT_EQ(tblTarg.RecordCount(), static_cast<long>(step.factors.size()));
        EXPECT_EQ(tblTarg.IsEmpty(), step.factors.empty());
        EXPECT_GT(detailChanges, before) << step.unit;
    }
}

TEST_F(DatasetMasterDetail, DetailMovesStayWithinTheMastersRows)
{
    openAll();
    // Stored names are padded with blanks, so the trailing blank makes the key match "kelvin" but
    // not "kelvins".
    tblFrom.Apollo().Seek("kelvin ");
    tblFrom.Refresh();
    ASSERT_EQ(unit(), "kelvin");
    tblTarg.Last();
    EXPECT_EQ(factor(), "celsius");
    tblTarg.Next();
    EXPECT_TRUE(tblTarg.Eof());
    EXPECT_EQ(factor(), "celsius");
    // The first Prior goes from celsius to rankine; the second finds no earlier row of this master
    // and sets Bof without moving.
    tblTarg.Prior();
    tblTarg.Prior();
    EXPECT_TRUE(tblTarg.Bof());
    EXPECT_EQ(factor(), "rankine");
    // MoveBy returns the steps really taken: from the first of two rows, 1 of the 5 asked for.
    EXPECT_EQ(tblTarg.MoveBy(5), 1);

    // A direct move of the detail's handle outside the master's rows comes
    // back to them on Refresh.
    tblTarg.Apollo().GoBottom();
    // The bottom of the SCODE order is the acres factor, code 30, which lies outside kelvin's rows
    // (code 10).
    ASSERT_EQ(tblTarg.Apollo().GetNumber(tblTarg.Apollo().FieldIndex("SCODE")), 30.0L);
    tblTarg.Refresh();
    EXPECT_EQ(factor(), "rankine");
}

TEST_F(DatasetMasterDetail, ChainedDetailFollowsItsMasterAsItMoves)
{
    openAll();
    tblFrom.MoveToRow(3);
    ASSERT_EQ(unit(), "kelvin");
    // kelvin's first factor has TCODE 50, the UCODE of rankine; the Next below reaches TCODE 70,
    // celsius.
    EXPECT_EQ(tblGetSI.FieldByName("LONG")->AsString(), "rankine");
    tblTarg.Next();
    EXPECT_EQ(tblGetSI.FieldByName("LONG")->AsString(), "celsius");
    // One move at the top passes two links: kelvins (20) gives the factor with TCODE 10, and that
    // gives kelvin.
    tblFrom.Next();
    EXPECT_EQ(factor(), "kelvin");
    EXPECT_EQ(tblGetSI.FieldByName("LONG")->AsString(), "kelvin");
    EXPECT_EQ(tblGetSI.RecordCount(), 1);
}

TEST_F(DatasetMasterDetail, TextTagDetailAdmitsOnlyTheWholeName)
{
    tblFrom.TableName = "UNITS";
    tblTarg.TableName = "FACTORS";
    tblTarg.SetMasterFields("LONG");
    openAplTab(tblFrom, tblFrom.Apollo(), dir, "LONGDESC", "", "", TScopePolicy::UnitList);
    openAplTab(tblTarg, tblTarg.Apollo(), dir, "SOURCETARG", "", "", TScopePolicy::UnitList);
    tblFrom.MoveToRow(3);
    ASSERT_EQ(unit(), "kelvin");
    // SOURCETARG puts the targets of one source in name order, unlike SCODE above, where equal
    // codes kept record order.
    EXPECT_EQ(factors(), (Names{"celsius", "rankine"}));
    tblFrom.Next();
    EXPECT_EQ(factors(), (Names{"kelvin"}));
}

TEST_F(DatasetMasterDetail, PendingDetailChangeIsStoredWhenTheMasterMoves)
{
    openAll();
    tblTarg.Edit();
    tblTarg.FieldByName("FACTOR")->SetAsString("2.47105");
    // celsius has no factors, so the edited row leaves the view; its change has to be stored
    // before the detail is limited anew.
    tblFrom.Next();
    EXPECT_EQ(tblTarg.State(), TDataSetState::dsBrowse);
    tblFrom.First();
    EXPECT_EQ(tblTarg.FieldByName("FACTOR")->AsString(), "2.47105");
}

TEST_F(DatasetMasterDetail, NewDetailRowStartsWithTheMastersKey)
{
    openAll();
    tblFrom.MoveToRow(4);
    ASSERT_EQ(unit(), "kelvins");
    tblTarg.Append();
    // The key is filled in while the row is being made, so it does not count as a change and the
    // row can still be dropped.
    EXPECT_EQ(tblTarg.FieldByName("SCODE")->AsInteger(), 20);
    EXPECT_FALSE(tblTarg.Modified());
    tblFrom.Prior(); // the untouched row goes
    tblFrom.Next();
    EXPECT_EQ(factors(), (Names{"kelvin"}));

    tblTarg.Append();
    tblTarg.FieldByName("TARGETUNIT")->SetAsString("rankine");
    // SCODE still holds 20 from the master, which is why the posted row belongs to kelvins and
    // stays in view.
    tblTarg.Post();
    EXPECT_EQ(factors(), (Names{"kelvin", "rankine"}));
    EXPECT_EQ(factor(), "rankine");
}

TEST_F(DatasetMasterDetail, DetailWaitsWhileTheMastersControlsAreDisabled)
{
    openAll();
    tblFrom.DisableControls();
    tblFrom.MoveToRow(3);
    // The master already stands on kelvin, but the detail keeps the acres rows until
    // EnableControls passes the move on.
    EXPECT_EQ(factors(), (Names{"hectares"}));
    tblFrom.EnableControls();
    EXPECT_EQ(factors(), (Names{"rankine", "celsius"}));
}

TEST_F(DatasetMasterDetail, MasterWithoutACurrentRowLeavesTheDetailEmpty)
{
    openAll();
    tblFrom.Apollo().Query("LONG = 'zz'");
    tblFrom.Refresh();
    EXPECT_TRUE(tblFrom.IsEmpty());
    EXPECT_TRUE(tblTarg.IsEmpty());
    EXPECT_EQ(tblTarg.RowCount(), 0);

    tblFrom.Apollo().Query("");
    // The handle is put on the first row before Refresh, which takes over the handle's position.
    tblFrom.Apollo().GoTop();
    tblFrom.Refresh();
    EXPECT_EQ(factors(), (Names{"hectares"}));
    tblFrom.Append(); // a new unit has no code yet
    EXPECT_TRUE(tblTarg.IsEmpty());
    tblFrom.Cancel();
    EXPECT_EQ(factors(), (Names{"hectares"}));
}

TEST_F(DatasetMasterDetail, DetachedDetailShowsEveryRow)
{
    openAll();
    tblTarg.SetMasterSource(nullptr);
    EXPECT_EQ(tblTarg.RecordCount(), 4);
    tblFrom.Next();
    EXPECT_EQ(tblTarg.RecordCount(), 4);
    // Attaching limits the rows at once, without waiting for the next move of the master.
    tblTarg.SetMasterSource(&srcFrom);
    EXPECT_EQ(factors(), (Names{})); // "celsius" has no factors
}

} // namespace
