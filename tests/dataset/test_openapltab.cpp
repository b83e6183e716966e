/*
 * Checks how openAplTab turns a tag, a scope kind and a policy into the rows a table shows. The
 * first part tests scopeBounds alone, which maps kind and policy to a key range or to none. The
 * second opens a small UNITS table through the fixture's open helper and looks at order, scope,
 * filter, password, errors and the events controls receive. Reopening runs through many of these
 * tests, because the table object and its handle keep some settings, such as a filter, while
 * order, scope and position are set afresh.
 */
#include "platform/dataset/openapltab.h"
#include "tests/dataset/dataset_fixture.h"

#include <stdexcept>

using namespace kemto;
using namespace kemto::dataset;
using kemto::test::shownNames;
using Names = std::vector<std::string>;

namespace {

// --- The scope kinds ---------------------------------------------------------------------

struct BoundsCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    const char* kind;
    TScopePolicy policy;
    // False means no range at all; low and high are then not compared.
    bool set;
    const char* low;
    const char* high;
};

// Found by the test library through the argument's type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class DatasetScopeBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(DatasetScopeBounds, KindAndPolicyGiveTheRange)
{
    const BoundsCase& c = GetParam();
    const TScopeBounds b = scopeBounds(c.kind, c.policy);
    EXPECT_EQ(b.set, c.set);
    if (c.set) {
        EXPECT_EQ(b.low, c.low);
        EXPECT_EQ(b.high, c.high);
    }
}

// The upper end of the range that takes in every name here. Its bytes C3 BF come after all ASCII
// characters and after C3 A5, with which the last unit name begins, so a limit of "z" would lose
// names that this one keeps.
constexpr const char* yDiaeresis = "\xC3\xBF";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dataset, DatasetScopeBounds, ::testing::Values(
    BoundsCase{"NoKindUnitList", "", TScopePolicy::UnitList, false, "", ""},
    BoundsCase{"NoKindEntry", "", TScopePolicy::Entry, false, "", ""},
    BoundsCase{"StandardUnitList", "Standard", TScopePolicy::UnitList, true, "T", "T"},
    BoundsCase{"StandardEntry", "Standard", TScopePolicy::Entry, true, "T", "T"},
    BoundsCase{"AaUnitList", "aa", TScopePolicy::UnitList, true, "", yDiaeresis},
    BoundsCase{"AaEntry", "aa", TScopePolicy::Entry, true, "", yDiaeresis},
    BoundsCase{"OtherKindUnitList", "a", TScopePolicy::UnitList, false, "", ""},
    BoundsCase{"OtherKindEntry", "a", TScopePolicy::Entry, true, "", yDiaeresis},
    BoundsCase{"KindsCompareExactlyUnitList", "standard", TScopePolicy::UnitList, false, "", ""},
    BoundsCase{"KindsCompareExactlyEntry", "standard", TScopePolicy::Entry, true, "", yDiaeresis}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });
// clang-format on

// --- Opening catalogue tables --------------------------------------------------------------

const char* const password = "q7m2x9ka";

// Units whose names begin with a digit, a sign, "z" and a letter beyond
// "z" are listed like any other; "N" and "F" units are not Convert-From units.
class DatasetOpenAplTab : public kemto::test::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // UCODE equals the record number, so a code read back tells which record it came from. Six
        // units have TARGET "T", one "N" and one "F"; of the three units with SI set, newtons lies
        // outside the "T" range.
        kemto::test::makeTable(dir, "UNITS",
                               {
                                   {{"TARGET", "T"}, {"LONG", "kelvin"}, {"UCODE", "1"}, {"SI", "T"}},
                                   {{"TARGET", "T"}, {"LONG", "zeptometers"}, {"UCODE", "2"}, {"SI", "T"}},
                                   {{"TARGET", "N"}, {"LONG", "newtons"}, {"UCODE", "3"}, {"SI", "T"}},
                                   {{"TARGET", "T"}, {"LONG", "1/16 inches"}, {"UCODE", "4"}, {"SI", "F"}},
                                   {{"TARGET", "T"}, {"LONG", "acres"}, {"UCODE", "5"}, {"SI", "F"}},
                                   {{"TARGET", "F"}, {"LONG", "furlongs"}, {"UCODE", "6"}, {"SI", "F"}},
                                   {{"TARGET", "T"}, {"LONG", "% grade"}, {"UCODE", "7"}, {"SI", "F"}},
                                   {{"TARGET", "T"}, {"LONG", "\xC3\xA5ngstr\xC3\xB6ms"}, {"UCODE", "8"}, {"SI", "F"}},
                               });
        tbl.TableName = "units.dbf";
    }

    void open(const std::string& tag, const std::string& kind, TScopePolicy policy = TScopePolicy::UnitList)
    {
        // The password is passed even though these tables are not encrypted; they open with it as
        // they do with an empty one.
        openAplTab(tbl, tbl.Apollo(), dir, tag, kind, password, policy);
    }

    TTable tbl{"tblFrom"};
};

TEST_F(DatasetOpenAplTab, StandardScopeListsEveryConvertFromUnit)
{
    const Names convertFrom = {"% grade", "1/16 inches", "acres", "kelvin", "zeptometers", "\xC3\xA5ngstr\xC3\xB6ms"};
    // The second pass opens the table while it is still open from the first, and "Standard" gives
    // the same range T to T under both policies.
    for (TScopePolicy policy : {TScopePolicy::UnitList, TScopePolicy::Entry}) {
        open("TARGLONG", "Standard", policy);
        EXPECT_TRUE(tbl.Apollo().HasScope());
        EXPECT_EQ(shownNames(tbl, "LONG"), convertFrom);
        EXPECT_EQ(tbl.FieldByName("LONG")->AsString(), "% grade");
    }
    // The quick match lands on a unit whose name begins with "z".
    xbase::TApolloEnv::instance().SoftSeek = true;
    // The TARGLONG key is TARGET followed by LONG, so a search among Convert-From units puts "T"
    // before the typed letters.
    tbl.Apollo().Seek("Tzep");
    // The setting belongs to an object shared by the whole program, so it is put back before
    // anything else searches.
    xbase::TApolloEnv::instance().SoftSeek = false;
    tbl.Refresh();
    EXPECT_EQ(tbl.FieldByName("LONG")->AsString(), "zeptometers");
}

struct OpenCase {
    const char* name;
    const char* tag;
    const char* kind;
    TScopePolicy policy;
    bool scoped;
    Names shown;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the ordinary fixture, so each case runs its own SetUp and opens a newly made
// UNITS.
class DatasetOpenAplTabCases : public DatasetOpenAplTab, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DatasetOpenAplTabCases, TagAndScopeKindChooseTheRows)
{
    const OpenCase& c = GetParam();
    open(c.tag, c.kind, c.policy);
    EXPECT_EQ(tbl.Apollo().HasScope(), c.scoped);
    // Order 0 is plain record order, which is what an empty tag gives.
    EXPECT_EQ(tbl.Apollo().Order(), std::string(c.tag).empty() ? 0 : tbl.Apollo().TagArea(c.tag));
    EXPECT_EQ(shownNames(tbl, "LONG"), c.shown);
    EXPECT_EQ(tbl.CurrentRow(), 0);
}

// Byte order: "%" (25 hex) comes before "1" (31), then the letters, then the name beginning with
// C3.
const Names byName = {"% grade", "1/16 inches", "acres",       "furlongs",
                      "kelvin",  "newtons",     "zeptometers", "\xC3\xA5ngstr\xC3\xB6ms"};
const Names byRecord = {"kelvin", "zeptometers", "newtons", "1/16 inches",
                        "acres",  "furlongs",    "% grade", "\xC3\xA5ngstr\xC3\xB6ms"};
// The key starts with TARGET, so the single "F" unit comes first, then the "N" unit, then the six
// "T" units by name.
const Names byTargetThenName = {"furlongs", "newtons", "% grade",     "1/16 inches",
                                "acres",    "kelvin",  "zeptometers", "\xC3\xA5ngstr\xC3\xB6ms"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dataset, DatasetOpenAplTabCases, ::testing::Values(
    OpenCase{"AaEveryName", "LONGDESC", "aa", TScopePolicy::UnitList, true, byName},
    OpenCase{"AaEveryNameEntry", "LONGDESC", "aa", TScopePolicy::Entry, true, byName},
    OpenCase{"OtherKindNoScopeUnitList", "LONGDESC", "a", TScopePolicy::UnitList, false, byName},
    OpenCase{"OtherKindEveryNameEntry", "LONGDESC", "a", TScopePolicy::Entry, true, byName},
    OpenCase{"NoKindNoScope", "TARGLONG", "", TScopePolicy::UnitList, false, byTargetThenName},
    OpenCase{"NoTagNoScopeWhateverTheKind", "", "Standard", TScopePolicy::UnitList, false, byRecord},
    OpenCase{"NoTagNoScopeEntry", "", "a", TScopePolicy::Entry, false, byRecord},
    OpenCase{"TagNamesIgnoreCase", "longdesc", "", TScopePolicy::UnitList, false, byName}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(DatasetOpenAplTab, ReopeningAppliesAKeptFilterAndKeepsAClearedOneCleared)
{
    open("TARGLONG", "Standard");
    // The name of a logical field is a complete condition. Together with the scope it leaves two
    // rows: newtons has SI set too, but its TARGET is "N".
    tbl.Apollo().Query("SI");
    tbl.Apollo().GoTop();
    tbl.Refresh();
    EXPECT_EQ(shownNames(tbl, "LONG"), (Names{"kelvin", "zeptometers"}));

    tbl.Close();
    open("TARGLONG", "Standard");
    EXPECT_EQ(shownNames(tbl, "LONG"), (Names{"kelvin", "zeptometers"}));
    // Opening lands on the first row that passes the filter, not on "% grade", the first row of
    // the scope.
    EXPECT_EQ(tbl.FieldByName("LONG")->AsString(), "kelvin");

    tbl.Apollo().Query("");
    tbl.Close();
    open("TARGLONG", "Standard");
    // An empty query removes the filter for later openings too, so all six "T" units are back.
    EXPECT_EQ(tbl.RecordCount(), 6);

    // A filter given while the table is closed holds from the next opening.
    tbl.Close();
    tbl.Apollo().Query(".not. SI");
    open("TARGLONG", "Standard");
    // Of the six "T" units, kelvin and zeptometers have SI set; the other four remain.
    EXPECT_EQ(tbl.RecordCount(), 4);
}

TEST_F(DatasetOpenAplTab, OpeningAnOpenTableOpensItAfresh)
{
    open("TARGLONG", "Standard");
    tbl.Last();
    // The new opening replaces order and scope and forgets the position: Last had left the cursor
    // at the far end, yet the first row is current again.
    open("LONGDESC", "aa");
    EXPECT_EQ(tbl.FieldByName("LONG")->AsString(), "% grade");
    EXPECT_EQ(tbl.RecordCount(), 8);
}

TEST_F(DatasetOpenAplTab, PasswordIsSetBeforeAnyRecordIsRead)
{
    xbase::TApollo::EncryptTable(dir, "UNITS", password);
    int calcRuns = 0;
    tbl.AddCalcField("code", 'N');
    // Runs as soon as a row is loaded, so it would read a still encrypted UCODE if the password
    // were set after the first read.
    tbl.OnCalcFields = [&](TTable& t) {
        ++calcRuns;
        t.FieldByName("code")->SetAsFloat(t.FieldByName("UCODE")->AsFloat());
    };
    open("TARGLONG", "Standard");
    EXPECT_GT(calcRuns, 0);
    EXPECT_EQ(tbl.FieldByName("LONG")->AsString(), "% grade");
    // "% grade" is record 7 with UCODE 7, so the calculation saw decrypted data.
    EXPECT_EQ(tbl.FieldByName("code")->AsInteger(), 7);
    tbl.Close();

    // A wrong password says where the right one is kept.
    try {
        openAplTab(tbl, tbl.Apollo(), dir, "TARGLONG", "Standard", "wrong123", TScopePolicy::UnitList);
        FAIL() << "opened with a wrong password";
    } catch (const xbase::EWrongPassword& e) {
        EXPECT_NE(std::string(e.what()).find("[Tables] Password in the settings file"), std::string::npos) << e.what();
    }
    // A failed opening must leave the table closed, so that the next attempt starts from a known
    // state.
    EXPECT_FALSE(tbl.Active());
    EXPECT_THROW(openAplTab(tbl, tbl.Apollo(), dir, "TARGLONG", "Standard", "", TScopePolicy::UnitList),
                 xbase::EXBaseError);
    EXPECT_FALSE(tbl.Active());
}

TEST_F(DatasetOpenAplTab, FailuresPassToTheCaller)
{
    tbl.TableName = "NOSUCH.DBF";
    EXPECT_THROW(open("TARGLONG", "Standard"), xbase::EXBaseError);
    EXPECT_FALSE(tbl.Active());

    tbl.TableName = "UNITS";
    // A missing tag raises the dataset's own error, whereas the missing table above raised the one
    // of the xbase layer.
    try {
        open("NOPE", "Standard");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Index 'NOPE' not found"), std::string::npos) << e.what();
    }

    // The handle passed must be the table's own; one that belongs to another table is refused as a
    // wrong argument.
    TTable other;
    EXPECT_THROW(openAplTab(tbl, other.Apollo(), dir, "TARGLONG", "", password, TScopePolicy::UnitList),
                 std::invalid_argument);
}

TEST_F(DatasetOpenAplTab, ControlsHearOfTheTableOnceItIsReady)
{
    std::vector<TDataEvent> events;
    std::vector<std::string> firstNames;
    // Declared after both vectors, so it is destroyed before them; its listener is called once
    // more at that moment and still writes to them.
    TDataSource src(&tbl);
    src.AddListener([&](TDataEvent e, TField*) {
        events.push_back(e);
        if (tbl.Active())
            firstNames.push_back(tbl.FieldByName("LONG")->AsString());
    });
    open("TARGLONG", "Standard");
    // Order, scope and first row are settled before controls are told, so there is one event, and
    // a listener that reads the table in it sees the right row.
    EXPECT_EQ(events, (std::vector<TDataEvent>{TDataEvent::ActiveChange}));
    EXPECT_EQ(firstNames, (Names{"% grade"}));

    events.clear();
    open("LONGDESC", "aa"); // reopened while open: the rows changed, the table stayed active
    EXPECT_EQ(events, (std::vector<TDataEvent>{TDataEvent::DataSetChange}));
}

} // namespace
