// Seeks, scopes, filters and Exact over one small unit table, as the main
// window, the factor editor and the entry window use them.

#include "platform/xbase/cp1252.h"
#include "xbase_fixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace kemto::xbase::test {
namespace {

// Bounds for the TARGLONG tag, whose keys are TARGET followed by LONG. "Tacre" lies inside, as c
// comes after a. "T9 volts" lies below the lower bound, since digits sort before letters, and
// "Tzebra units" above the upper one. Names under another TARGET, such as "Nfurlongs", are outside
// as well.
const char* const standardLow = "Taaaaaa";
const char* const standardHigh = "Tyzzzzzz";
const char* const unitFilter = "(TARGET =\"T\") .and. SI";

// One seek with everything that can change its outcome: tag, scope, filter and the three global
// switches. Without a lower bound the upper one is not used.
struct SeekCase {
    const char* name;
    const char* tag;
    const char* low; // nullptr: no scope
    const char* high;
    const char* filter; // "" none
    bool soft;
    bool exact;
    bool deletedHidden;
    // A string and not a pointer, because some keys are built by padded().
    std::string key;
    bool found;
    const char* lands; // LONG of the record landed on, "<EOF>"
};

void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

// Fills up with blanks to n characters, as a key is stored: 38 for TARGLONG, 37 for LONGDESC. A
// longer text would be cut.
std::string padded(std::string s, size_t n)
{
    s.resize(n, ' ');
    return s;
}

// With Exact off a key matches as a prefix: "Tfo" finds foot-pounds. "Tfox" matches nothing; a
// soft seek goes on to the next visible key, past the deleted gallons to kelvin, while a hard one
// ends at EOF. With Exact on, a short key is padded first, so "Tmeter" does not match meters. A
// soft seek does not leave the scope: "Tz" ends at EOF although zebra units follows. On the
// numeric tag the text is read as a number, and "abc" leads to EOF even with a soft seek.
const SeekCase seekCases[] = {
    {"QuickMatchPrefix", "TARGLONG", standardLow, standardHigh, "", true, false, true, "Tf", true, "feet"},
    {"QuickMatchLonger", "TARGLONG", standardLow, standardHigh, "", true, false, true, "Tfo", true, "foot-pounds"},
    {"SoftMissLandsOnNext", "TARGLONG", standardLow, standardHigh, "", true, false, true, "Tfox", false, "kelvin"},
    {"HardMissIsEof", "TARGLONG", standardLow, standardHigh, "", false, false, true, "Tfox", false, "<EOF>"},
    {"SoftPastLastIsEof", "TARGLONG", standardLow, standardHigh, "", true, false, true, "Tz", false, "<EOF>"},
    {"EmptyTextFindsFirstInScope", "TARGLONG", standardLow, standardHigh, "", true, false, true, "T", true, "acre"},
    {"DigitNameOutsideStandardScope", "TARGLONG", standardLow, standardHigh, "", false, false, true, "T9 volts", false,
     "<EOF>"},
    {"DigitNameFoundWithoutScope", "TARGLONG", nullptr, nullptr, "", false, false, true, "T9 volts", true, "9 volts"},
    {"ExactPaddedKeyFindsWholeName", "TARGLONG", standardLow, standardHigh, "", false, true, true,
     padded("Tmeters", 38), true, "meters"},
    {"ExactPadsShortKey", "TARGLONG", standardLow, standardHigh, "", false, true, true, "Tmeters", true, "meters"},
    {"ExactRefusesPrefix", "TARGLONG", standardLow, standardHigh, "", false, true, true, padded("Tmeter", 38), false,
     "<EOF>"},
    {"ExactSoftMissLandsNext", "TARGLONG", standardLow, standardHigh, "", true, true, true, "Tmeter", false, "meters"},
    {"PrefixFindsShortestFirst", "TARGLONG", standardLow, standardHigh, "", false, false, true, "Tmeters", true,
     "meters"},
    {"DeletedSkipped", "TARGLONG", standardLow, standardHigh, "", true, false, true, "Tgal", false, "kelvin"},
    {"DeletedShownWhenSwitchedOff", "TARGLONG", standardLow, standardHigh, "", true, false, false, "Tgal", true,
     "gallons"},
    {"FilterSkipsNonSi", "TARGLONG", standardLow, standardHigh, unitFilter, true, false, true, "Tf", false, "kelvin"},
    {"FilterByGroup", "TARGLONG", standardLow, standardHigh, "(TARGET =\"T\") .and. (GC = 2)", true, false, true, "Ta",
     false, "foot-pounds"},
    {"FilterGroupEightShowsNothing", "TARGLONG", standardLow, standardHigh, "(TARGET =\"T\").and.(GC = 8)", true, false,
     true, "T", false, "<EOF>"},
    {"FilterHidesTargetOfChainTest", "TARGLONG", standardLow, standardHigh, unitFilter, false, true, true,
     padded("Tfeet", 38), false, "<EOF>"},
    {"NewUnitsOutsideScope", "TARGLONG", standardLow, standardHigh, "", false, false, true, "Nfurlongs", false,
     "<EOF>"},
    {"NewUnitsWithoutScope", "TARGLONG", nullptr, nullptr, "", false, false, true, "Nfurlongs", true, "furlongs"},
    {"LongKeyCutToWidth", "TARGLONG", nullptr, nullptr, "", false, false, true, padded("Tkelvin", 60) + "x", true,
     "kelvin"},
    {"LongDescDuplicateTest", "LONGDESC", nullptr, nullptr, "", false, true, true, padded("acre", 37), true, "acre"},
    {"SoftSeekBelowAScopeThatAdmitsNothing", "TARGLONG", "Tm", "Tb", "", true, false, true, "Ta", false, "<EOF>"},
    {"LongDescAaScopeDropsZ", "LONGDESC", "aaaaaa", "yzzzzzz", "", true, false, true, "z", false, "<EOF>"},
    {"NumericTag", "CODE", nullptr, nullptr, "", false, false, true, "11", true, "meters per second"},
    {"NumericTagPaddedText", "CODE", nullptr, nullptr, "", false, false, true, "8          ", true, "fathoms"},
    {"NumericTagSoftMiss", "CODE", nullptr, nullptr, "", true, false, true, "100", false, "<EOF>"},
    {"NumericTagNotANumber", "CODE", nullptr, nullptr, "", true, false, true, "abc", false, "<EOF>"},
};

class SeekCases : public XBaseTest, public ::testing::WithParamInterface<SeekCase> {};

// Sets up tag, scope and filter, and then the global switches, so Seek has to go by the switches
// as they stand when it is called.
TEST_P(SeekCases, LandsWhereTheProgramExpects)
{
    const SeekCase& c = GetParam();
    makeUnits();
    TApollo t;
    t.Open(dir.path, "units.dbf");
    t.SetOrder(t.TagArea(c.tag));
    // TagArea gives 0 for an unknown tag, and 0 means record order, in which Seek throws. Stopping
    // here names the real cause.
    ASSERT_GT(t.Order(), 0);
    if (c.low)
        t.SetScope(c.low, c.high);
    // An empty text means no filter.
    t.Query(c.filter);
    t.GoTop();
    TApolloEnv& env = TApolloEnv::instance();
    env.SoftSeek = c.soft;
    env.Exact = c.exact;
    env.Deleted = c.deletedHidden;
    bool found = t.Seek(c.key);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(current(t), c.lands);
    // Compared as a string, since == between two char pointers would compare addresses. The check
    // ties the Eof flag to the landing place.
    EXPECT_EQ(t.Eof(), std::string(c.lands) == "<EOF>");
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SeekCases, ::testing::ValuesIn(seekCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tag built whole when the table is read sorts by the first bytes of the
// keys and then by whole keys; records of equal keys by their numbers.
TEST_F(XBaseTest, ATagBuiltWholeOrdersKeysThatShareTheirFirstBytes)
{
    // Several names share their first 11 characters, so the order cannot be settled by the start
    // of the key alone. Records 2 and 6 have equal keys, and so do 1 and 4.
    makeUnits({{"T", "centimeters per second", 1, true, 3},
               {"T", "centimeters", 2, true, 3},
               {"T", "centimeters per hour", 3, true, 3},
               {"T", "centimeters per second", 4, true, 3},
               {"T", "centimeter", 5, true, 3},
               {"T", "centimeters", 6, true, 3},
               {"T", "acre", 7, true, 3}});
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("LONGDESC"));
    std::vector<std::pair<std::string, long>> order;
    for (t.GoTop(); !t.Eof(); t.Skip())
        order.emplace_back(current(t), t.RecNo());
    // Keys are padded with blanks, and a blank sorts before letters. So centimeter comes before
    // centimeters, and centimeters before centimeters per hour. Equal names follow their record
    // numbers.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, long>>{{"acre", 7},
                                                                {"centimeter", 5},
                                                                {"centimeters", 2},
                                                                {"centimeters", 6},
                                                                {"centimeters per hour", 3},
                                                                {"centimeters per second", 1},
                                                                {"centimeters per second", 4}}));
}

// Keys that differ in each of their first bytes and beyond, with bytes above
// 0x7F, blanks inside and many repeats: the tag built whole walks them in
// byte order, equal keys by record number.
TEST_F(XBaseTest, ATagBuiltWholeOrdersEveryByteOfItsKeys)
{
    // The accented letter is the byte 0xE9 in the code page and must sort after "~", which is
    // 0x7E. A comparison of signed chars would put it before the blank.
    const char* const letters[] = {"a", "b", " ", "z", "\u00e9", "~", "0"};
    // A fixed seed, and a generator whose output the C++ standard defines, give the same names on
    // every run and platform. The distributions of the library have no such guarantee, hence the
    // plain remainders.
    std::mt19937 rng(5);
    std::vector<std::string> names;
    std::vector<Unit> units;
    for (int i = 0; i < 6000; ++i) {
        std::string name;
        // Names of 1 to 11 letters; the short ones bring many repeats.
        for (int n = 1 + static_cast<int>(rng() % 11); n > 0; --n)
            name += letters[rng() % std::size(letters)];
        // Trailing blanks go, because the padding of the field hides them. For a name of blanks
        // alone the search returns npos, and npos + 1 is 0, which leaves an empty name.
        names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    // A loop of its own, run when names has stopped growing: a vector that grows moves its
    // strings, and pointers taken from c_str() earlier could dangle.
    for (size_t i = 0; i < names.size(); ++i)
        units.push_back({"T", names[i].c_str(), static_cast<long>(i + 1), false, 1});
    makeUnits(units);

    std::vector<std::pair<std::string, long>> expected;
    // The names are compared as code page bytes, the form in which the table stores them.
    for (size_t i = 0; i < names.size(); ++i)
        expected.emplace_back(*detail::toCp1252(names[i]), static_cast<long>(i + 1));
    // Pairs sort by name and then by record number. The unpadded names sort like the padded keys,
    // because the blank is the lowest byte in use and no name ends in one.
    std::sort(expected.begin(), expected.end());
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("LONGDESC"));
    std::vector<std::pair<std::string, long>> walked;
    for (t.GoTop(); !t.Eof(); t.Skip())
        walked.emplace_back(*detail::toCp1252(current(t)), t.RecNo());
    EXPECT_EQ(walked, expected);
}

TEST_F(XBaseTest, NumericSeekOnTheCodeTag)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS");
    t.SetOrder(t.TagArea("code"));
    EXPECT_TRUE(t.Seek(6.0L));
    EXPECT_EQ(current(t), "foot-pounds");
    TApolloEnv::instance().SoftSeek = true;
    // No unit has the code 6.5. With SoftSeek on, the table stops at the next higher code, and
    // Seek still returns false.
    EXPECT_FALSE(t.Seek(6.5L));
    EXPECT_EQ(current(t), "furlongs");
}

// A scope and the names that a walk through it must meet, in the order of the tag.
struct ScopeCase {
    const char* name;
    const char* low;
    const char* high;
    std::vector<std::string> walk; // TARGLONG order, first to last
};

void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

// The upper bound takes in the keys that begin with it: "Tmeters" is greater than "Tm" as a whole
// text and still belongs to the first scope. The deleted gallons is missing from both walks that
// would pass it. No key lies between "Tq" and "Tr", so the last walk is empty.
const ScopeCase scopeCases[] = {
    {"DesignBounds", "Tb", "Tm", {"feet", "foot-pounds", "fortnights", "kelvin", "meters", "meters per second"}},
    {"Standard",
     standardLow,
     standardHigh,
     {"acre", "feet", "foot-pounds", "fortnights", "kelvin", "meters", "meters per second", "newtons"}},
    {"Empty", "Tq", "Tr", {}},
};

class ScopeCases : public XBaseTest, public ::testing::WithParamInterface<ScopeCase> {};

// Walks the scope from either end and compares both walks and the count with one list.
TEST_P(ScopeCases, WalksForwardAndBack)
{
    const ScopeCase& c = GetParam();
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("TARGLONG"));
    t.SetScope(c.low, c.high);
    std::vector<std::string> forward, backward;
    for (t.GoTop(); !t.Eof(); t.Skip())
        forward.push_back(current(t));
    EXPECT_EQ(forward, c.walk);
    // Skip(-1) on the first record stays there and sets Bof, so Bof is what ends this loop. The
    // test of Eof covers the empty scope, where GoBottom finds no record.
    for (t.GoBottom(); !t.Eof() && !t.Bof(); t.Skip(-1))
        backward.insert(backward.begin(), current(t));
    EXPECT_EQ(backward, c.walk);
    // KeyCount counts what the walk shows: the bounds apply, and deleted records are left out.
    EXPECT_EQ(t.KeyCount(), static_cast<long>(c.walk.size()));
}

INSTANTIATE_TEST_SUITE_P(Scopes, ScopeCases, ::testing::ValuesIn(scopeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XBaseTest, ANewScopeOrTagReplacesTheOldBounds)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("TARGLONG"));
    t.SetScope("Tb", "Tm");
    t.GoTop();
    ASSERT_EQ(current(t), "feet");
    // Wider than the scope before it. If the old bounds still applied, acre would stay hidden and
    // the count would remain 6.
    t.SetScope(standardLow, standardHigh);
    EXPECT_EQ(t.KeyCount(), 8);
    t.GoTop();
    EXPECT_EQ(current(t), "acre");
    // The keys of this tag do not begin with TARGET, so bounds left over from TARGLONG would not
    // fit them.
    t.SetOrder(t.TagArea("LONGDESC"));
    t.SetScope("aaaaaa", "yzzzzzz");
    // Of the 12 visible units, 9 volts lies below the lower bound and zebra units above the upper
    // one.
    EXPECT_EQ(t.KeyCount(), 10);
    t.GoTop();
    EXPECT_EQ(current(t), "acre");
}

TEST_F(XBaseTest, SkipBeforeFirstSetsBofOnTheFirstRecord)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("LONGDESC"));
    t.GoTop();
    t.Skip(-1);
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    // The first record stays current when a skip runs off the top; Bof alone tells that it did.
    EXPECT_EQ(current(t), "9 volts");
    t.GoBottom();
    t.Skip();
    EXPECT_TRUE(t.Eof());
    // At EOF the record number is one more than the number of records, and the deleted one counts
    // among them.
    EXPECT_EQ(t.RecNo(), t.RecCount() + 1);
    // From EOF one step back leads to the last record in the order of the tag.
    t.Skip(-1);
    EXPECT_EQ(current(t), "zebra units");
}

TEST_F(XBaseTest, GoToAHiddenRecordLandsOnTheNextVisibleOne)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("LONGDESC"));
    t.Go(12); // gallons, deleted
    // The move goes on in the order of the tag, where kelvin follows gallons, and not by record
    // number.
    EXPECT_EQ(current(t), "kelvin");
    t.Go(3);
    EXPECT_EQ(current(t), "meters");
    // The table has 13 records, so this number is past the end and gives EOF, not an error.
    t.Go(99);
    EXPECT_TRUE(t.Eof());
}

TEST_F(XBaseTest, LocateFindsFirstMatchFromTheTop)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.SetOrder(t.TagArea("LONGDESC"));
    // Starts at the far end, so the match below shows that Locate searches from the top and not
    // from the current record.
    t.GoBottom();
    EXPECT_TRUE(t.Locate("GC = 6"));
    EXPECT_EQ(current(t), "fortnights");
    // The name contains a quote, which QuoteLiteral has to enclose properly for the text to
    // compile. No unit has that name, so the second condition finds the record.
    EXPECT_TRUE(t.Locate("LONG = " + QuoteLiteral("kel\"vin") + " .or. UCODE = 2"));
    EXPECT_EQ(current(t), "kelvin");
    EXPECT_FALSE(t.Locate("GC = 9"));
    EXPECT_TRUE(t.Eof());
}

// Two handles on one file with different tags, where one has a scope and a filter as well. Data is
// shared; position, order and filter belong to the handle.
TEST_F(XBaseTest, TwoHandlesShareAppendsButKeepTheirOwnPlace)
{
    makeUnits();
    TApollo a, b;
    a.Open(dir.path, "units.dbf");
    b.Open(dir.path, "UNITS.DBF");
    a.SetOrder(a.TagArea("TARGLONG"));
    a.SetScope(standardLow, standardHigh);
    a.Query(unitFilter);
    b.SetOrder(b.TagArea("CODE"));
    a.GoTop();
    b.GoBottom();
    ASSERT_EQ(current(a), "kelvin");
    ASSERT_EQ(current(b), "fortnights");

    b.Append(unitRecord(b, {"T", "amperes", 14, true, 1}));
    // The handle that appends moves to the new record, while the other one stays on kelvin.
    EXPECT_EQ(current(b), "amperes");
    // a sees the new unit at once under its own tag, filter and scope.
    EXPECT_EQ(current(a), "kelvin");
    // Amperes passes the filter and lies in the scope, and its key sorts before kelvin, so it is
    // now at the top.
    a.GoTop();
    EXPECT_EQ(current(a), "amperes");
    a.Skip();
    EXPECT_EQ(current(a), "kelvin");

    // A key change through one handle moves the record under the other's tag.
    b.Go(4);
    RecordBuffer r = b.Buffer();
    r.SetString(r.Layout().FieldIndex("LONG"), "aardvark power");
    b.Replace(r);
    a.GoTop();
    // The changed name sorts before amperes: after "Ta" an a comes before an m. The handle a must
    // have moved the key although b wrote the record.
    EXPECT_EQ(current(a), "aardvark power");
    EXPECT_EQ(a.KeyCount(), 5);
    // Replace does not move the handle that wrote.
    EXPECT_EQ(b.RecNo(), 4);
}

TEST_F(XBaseTest, PackRenumbersAndEveryHandleGoesOn)
{
    makeUnits();
    TApollo a, b;
    a.Open(dir.path, "UNITS.DBF");
    b.Open(dir.path, "UNITS.DBF");
    b.SetOrder(b.TagArea("LONGDESC"));
    a.Go(2);
    a.Delete(); // kelvin
    b.GoBottom();
    // Kelvin and the deleted gallons go, which takes 13 records down to 11, while b has the same
    // table open and stands on its last record.
    a.Pack();
    EXPECT_EQ(a.RecCount(), 11);
    a.Go(2);
    // Meters was record 3 and moves up into the gap that kelvin left.
    EXPECT_EQ(current(a), "meters");
    // The record number changed, but the data of the record, its code included, did not.
    EXPECT_EQ(a.GetNumber(a.FieldIndex("UCODE")), 3);
    // b stands at its first record of the new file and walks it.
    EXPECT_EQ(current(b), "9 volts");
    std::vector<std::string> names;
    for (b.GoTop(); !b.Eof(); b.Skip())
        names.push_back(current(b));
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "kelvin"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "gallons"), 0);
    // The file on disk holds exactly the 11 records.
    TApollo c;
    // Closing a handle that was never opened does no harm.
    c.Close();
    a.Close();
    b.Close();
    c.Open(dir.path, "UNITS.DBF");
    EXPECT_EQ(c.RecCount(), 11);
    const std::string bytes = readFile(c.Path());
    // The header takes 776 bytes with the 15 fields of this table: 32, then 480, 1 and 263. The 11
    // records and one end mark follow, and nothing of the removed records may remain after them.
    EXPECT_EQ(bytes.size(), 32u + 32u * 15u + 1u + 263u + 11u * static_cast<size_t>(c.Layout().RecordLength()) + 1u);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(XBaseTest, ZapLeavesAnEmptyValidTable)
{
    makeUnits();
    TApollo a;
    a.Open(dir.path, "UNITS.DBF", true);
    a.SetOrder(a.TagArea("TARGLONG"));
    a.Zap();
    EXPECT_EQ(a.RecCount(), 0);
    // An empty table is at both ends at once.
    EXPECT_TRUE(a.Eof());
    EXPECT_TRUE(a.Bof());
    // The chosen tag stays in force after Zap.
    EXPECT_EQ(a.Order(), 1);
    a.Append(unitRecord(a, {"T", "ohms", 1, true, 1}));
    a.Close();
    // Opened again, so that the header and record are read back from what Zap and Append wrote.
    a.Open(dir.path, "UNITS.DBF");
    EXPECT_EQ(a.RecCount(), 1);
    EXPECT_EQ(current(a), "ohms");
}

// The filter stays with the handle when the table is closed and is applied at the next Open; an
// empty one clears it for good. Tag and scope are dropped, so a caller has to set them after each
// Open, the tag before the scope.
TEST_F(XBaseTest, KeptFilterComesBackOnReopenAndAClearedOneStaysCleared)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.Query("GC = 6");
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_EQ(t.KeyCount(), 2);
    EXPECT_EQ(t.Filter(), "GC = 6");
    t.Query("");
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_EQ(t.KeyCount(), 12); // the deleted gallons stays hidden
    // Order and scope do not survive a reopen: the program sets them again.
    t.SetOrder(1);
    t.SetScope("Tb", "Tm");
    t.Close();
    t.Open(dir.path, "UNITS.DBF");
    EXPECT_EQ(t.Order(), 0);
    EXPECT_FALSE(t.HasScope());
}

TEST_F(XBaseTest, FilterThatDoesNotCompileLeavesTheOldOneInForce)
{
    makeUnits();
    TApollo t;
    t.Open(dir.path, "UNITS.DBF");
    t.Query("GC = 6");
    EXPECT_THROW(t.Query("GC = "), EExpressionError);
    // This text compiles, but to a text value, and a filter must give a logical one. It is refused
    // with the same exception.
    EXPECT_THROW(t.Query("LONG"), EExpressionError);
    // Query must accept the new text in full before it gives up the old filter; the count below
    // shows that the old one still works.
    EXPECT_EQ(t.Filter(), "GC = 6");
    EXPECT_EQ(t.KeyCount(), 2);
}

// An exclusive handle keeps out shared and exclusive opens and the creation of a table under the
// same name. In turn, a shared handle keeps out an exclusive open.
TEST_F(XBaseTest, ExclusiveOpenShutsOutOtherHandles)
{
    makeUnits();
    TApollo a, b;
    a.Open(dir.path, "UNITS.DBF", true);
    EXPECT_THROW(b.Open(dir.path, "UNITS.DBF"), ETableInUse);
    EXPECT_THROW(b.Open(dir.path, "UNITS.DBF", true), ETableInUse);
    EXPECT_THROW(TApollo::CreateTable(dir.path, "UNITS.DBF", a.Layout().Fields()), ETableInUse);
    a.Close();
    b.Open(dir.path, "UNITS.DBF");
    EXPECT_THROW(a.Open(dir.path, "UNITS.DBF", true), ETableInUse);
    // Still exclusive after the file was replaced by a pack.
    b.Close();
    a.Open(dir.path, "UNITS.DBF", true);
    // Pack puts a new file in place of the old one, so the exclusive hold has to pass on to the
    // new file.
    a.Pack();
    EXPECT_THROW(b.Open(dir.path, "UNITS.DBF"), ETableInUse);
}

TEST_F(XBaseTest, MissingTableAndTagAreClearErrors)
{
    TApollo t;
    try {
        t.Open(dir.path, "units.dbf");
        FAIL() << "opened a missing table";
    } catch (const EXBaseError& e) {
        // The message must contain the file name as the caller gave it.
        EXPECT_NE(std::string(e.what()).find("units.dbf"), std::string::npos);
    }
    makeUnits();
    t.Open(dir.path, "units.dbf");
    // An unknown tag name gives 0 and no exception, so callers must check the result. Passing 0 on
    // means record order, where the text seek below throws.
    EXPECT_EQ(t.TagArea("NOSUCH"), 0);
    // The table has three tags, so area 9 does not exist.
    EXPECT_THROW(t.SetOrder(9), EXBaseError);
    EXPECT_THROW(t.Seek("x"), EXBaseError); // record order has no key
    // The names come in the order of their areas: TARGLONG is 1, LONGDESC 2 and CODE 3.
    EXPECT_EQ(t.TagNames(), (std::vector<std::string>{"TARGLONG", "LONGDESC", "CODE"}));
    EXPECT_EQ(t.SysProp(1009, 0), 0);
}

} // namespace
} // namespace kemto::xbase::test
