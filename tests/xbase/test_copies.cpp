// Two running copies of the program on one table: appends of both are kept,
// an edit of a record the other copy changed is refused and shows what is
// on disk, Refresh takes in the other copy's writes, and an exclusive open
// keeps the other copy out. The other copy is a process of its own.

#include "other_copy.h"
#include "xbase_fixture.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace kemto::xbase::test {
namespace {

using kemto::test::runOtherCopy;
using kemto::test::startOtherCopy;
using kemto::test::waitOtherCopy;

const std::string password = "k3m9x2t7";

std::string trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class CopiesTest : public XBaseTest {
protected:
    void SetUp() override
    {
        XBaseTest::SetUp();
        makeUnits();
        TApollo::EncryptTable(dir.path, "UNITS.DBF", password);
    }
    void open(TApollo& t, bool exclusive = false)
    {
        t.Open(dir.path, "UNITS.DBF", exclusive);
        t.SetPassword(password);
    }
    int other(std::vector<std::string> args)
    {
        args.insert(args.begin() + 1, {dir.path, "UNITS.DBF"});
        if (args[0] != "open")
            args.insert(args.begin() + 3, password);
        return runOtherCopy(args);
    }
    static std::string longOf(const TApollo& t) { return trimmed(t.GetString(t.FieldIndex("LONG"))); }
    // The table as a fresh copy reads it: every LONG in record order.
    std::vector<std::string> onDisk()
    {
        TApollo t;
        open(t);
        std::vector<std::string> names;
        TApolloEnv::instance().Deleted = false;
        for (t.GoTop(); !t.Eof(); t.Skip())
            names.push_back(longOf(t));
        TApolloEnv::instance().Deleted = true;
        return names;
    }
};

TEST_F(CopiesTest, TwoCopiesAppendingAndEditingAtOnceLoseNothing)
{
    // Four records to edit, and both copies appending behind them.
    const long targets = 4, rounds = 400;
    TApollo::CreateTable(dir.path, "HAMMER", {{"KIND", 'C', 1, 0}, {"TEXT", 'C', 12, 0}, {"PREV", 'C', 12, 0}});
    {
        TApollo t;
        t.Open(dir.path, "HAMMER");
        for (long k = 1; k <= targets; ++k) {
            RecordBuffer r = t.BlankRecord();
            r.SetString(0, "E");
            r.SetString(1, "init" + std::to_string(k));
            t.Append(r);
        }
        t.SetPassword(password);
        t.Encrypt();
    }
    const std::string logA = dir.file("a.log"), logB = dir.file("b.log");
    const pid_t a = startOtherCopy({"hammer", dir.path, "HAMMER", password, "A", std::to_string(rounds), logA});
    const pid_t b = startOtherCopy({"hammer", dir.path, "HAMMER", password, "B", std::to_string(rounds), logB});
    ASSERT_EQ(waitOtherCopy(a), 0);
    ASSERT_EQ(waitOtherCopy(b), 0);

    TApollo t;
    t.Open(dir.path, "HAMMER");
    t.SetPassword(password);
    ASSERT_EQ(t.RecCount(), targets + 2 * rounds);
    std::set<std::string> appended;
    std::map<long, std::pair<std::string, std::string>> finalText; // TEXT, PREV
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        if (trimmed(t.GetString(0)) == "A")
            EXPECT_TRUE(appended.insert(trimmed(t.GetString(1))).second) << "appended twice: " << t.GetString(1);
        else
            finalText[t.RecNo()] = {trimmed(t.GetString(1)), trimmed(t.GetString(2))};
    }
    for (const char* who : {"A", "B"})
        for (long i = 0; i < rounds; ++i)
            EXPECT_TRUE(appended.count(who + std::string(":") + std::to_string(i))) << who << i << " was lost";

    // The kept edits of each record form one chain from its first text to
    // what it holds now: two kept edits of the same text would mean one
    // copy wrote over the other's edit unseen.
    std::map<long, std::map<std::string, std::string>> next; // record: prev -> new
    std::map<long, std::set<std::string>> shown, refused;
    long keptCount = 0, refusedCount = 0;
    for (const std::string& log : {logA, logB}) {
        std::ifstream in(log);
        std::string outcome, id, other;
        long recNo = 0;
        while (in >> outcome >> recNo >> id >> other) {
            if (outcome == "kept") {
                EXPECT_TRUE(next[recNo].emplace(other, id).second)
                    << "two edits of record " << recNo << " from " << other;
                ++keptCount;
            } else {
                refused[recNo].insert(id);
                shown[recNo].insert(other);
                ++refusedCount;
            }
        }
    }
    EXPECT_EQ(keptCount + refusedCount, 2 * rounds);
    for (long k = 1; k <= targets; ++k) {
        std::set<std::string> chain{"init" + std::to_string(k)};
        std::string at = "init" + std::to_string(k), before;
        for (auto it = next[k].find(at); it != next[k].end(); it = next[k].find(at)) {
            before = at;
            at = it->second;
            chain.insert(at);
        }
        EXPECT_EQ(chain.size(), next[k].size() + 1) << "record " << k << ": a kept edit is not in the chain";
        EXPECT_EQ(finalText[k].first, at) << "record " << k;
        if (!before.empty()) {
            EXPECT_EQ(finalText[k].second, before) << "record " << k;
        }
        // A refused edit left nothing behind; its row showed a text that
        // was on disk.
        for (const std::string& id : refused[k])
            EXPECT_FALSE(chain.count(id)) << id << " was refused and yet stored";
        for (const std::string& s : shown[k])
            EXPECT_TRUE(chain.count(s)) << "record " << k << " showed " << s << ", never on disk";
    }
    RecordProperty("refused", static_cast<int>(refusedCount));
}

struct RefusedCase {
    const char* name;
    const char* otherDoes; // set or delete
    bool refreshFirst;     // this copy takes in the other's write before it writes
    bool viaDelete;        // this copy deletes instead of editing
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase refusedCases[] = {
    {"EditAfterOtherEdit", "set", false, false},
    {"EditAfterOtherEditTakenIn", "set", true, false},
    {"EditAfterOtherDelete", "delete", false, false},
    {"DeleteAfterOtherEdit", "set", false, true},
};

class RefusedEdits : public CopiesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedEdits, ChangeNothingAndShowWhatIsOnDisk)
{
    const RefusedCase& c = GetParam();
    TApollo t;
    open(t);
    TApolloEnv::instance().Deleted = false;
    t.Go(3);
    RecordBuffer mine = t.Buffer();
    mine.SetString(t.FieldIndex("LONG"), "mine");
    if (std::string(c.otherDoes) == "set")
        ASSERT_EQ(other({"set", "3", "LONG", "theirs"}), 0);
    else
        ASSERT_EQ(other({"delete", "3"}), 0);
    if (c.refreshFirst)
        t.Refresh();
    try {
        if (c.viaDelete)
            t.Delete();
        else
            t.Replace(mine);
        FAIL() << "the write went through";
    } catch (const ERecordChanged& e) {
        EXPECT_NE(std::string(e.what()).find("the record was changed by another copy of the program"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(t.Path()), std::string::npos) << e.what();
    }
    // The handle shows the record as the other copy left it.
    EXPECT_EQ(t.RecNo(), 3);
    const bool otherDeleted = std::string(c.otherDoes) == "delete";
    EXPECT_EQ(longOf(t), otherDeleted ? "meters" : "theirs");
    EXPECT_EQ(t.Deleted(), otherDeleted);
    const auto disk = onDisk();
    EXPECT_EQ(disk[2], otherDeleted ? "meters" : "theirs");
    EXPECT_EQ(disk.size(), 13u);
    // Made again from what is shown, the edit is kept.
    RecordBuffer again = t.Buffer();
    again.SetString(t.FieldIndex("LONG"), "mine");
    t.Replace(again);
    EXPECT_EQ(onDisk()[2], "mine");
}

INSTANTIATE_TEST_SUITE_P(Copies, RefusedEdits, ::testing::ValuesIn(refusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopiesTest, RefreshTakesInTheOtherCopysAppendsAndEditsAndAppendsFollowThem)
{
    TApollo t;
    open(t);
    t.SetOrder(t.TagArea("TARGLONG"));
    TApolloEnv::instance().SoftSeek = true;
    ASSERT_TRUE(t.Seek("Tkelvin"));
    ASSERT_EQ(other({"append", "TARGET", "T", "LONG", "lumens"}), 0);
    ASSERT_EQ(other({"set", "1", "LONG", "acres"}), 0);
    // Seen at the next refresh, not before; the handle keeps its record.
    EXPECT_EQ(t.RecCount(), 13);
    t.Refresh();
    EXPECT_EQ(t.RecCount(), 14);
    EXPECT_EQ(longOf(t), "kelvin");
    EXPECT_TRUE(t.Seek("Tlumens"));
    EXPECT_EQ(t.RecNo(), 14);
    EXPECT_FALSE(t.Seek("Tacre "));
    EXPECT_TRUE(t.Seek("Tacres"));
    EXPECT_EQ(t.RecNo(), 1);

    // An append reads the count from the file and writes after the other
    // copy's records, which it takes in on the way.
    ASSERT_EQ(other({"append", "TARGET", "T", "LONG", "candelas"}), 0);
    EXPECT_EQ(t.Append(unitRecord(t, {"T", "lux", 16, true, 4})), 16);
    EXPECT_TRUE(t.Seek("Tcandelas"));
    EXPECT_EQ(t.RecNo(), 15);
    const auto disk = onDisk();
    ASSERT_EQ(disk.size(), 16u);
    EXPECT_EQ(disk[13], "lumens");
    EXPECT_EQ(disk[14], "candelas");
    EXPECT_EQ(disk[15], "lux");
}

TEST_F(CopiesTest, APackByTheOtherCopyIsFollowed)
{
    TApollo t;
    open(t);
    t.Go(5);
    ASSERT_EQ(other({"pack"}), 0); // drops the deleted gallons (record 12)
    t.Refresh();
    // The file was written anew: the handle starts again at its top.
    EXPECT_EQ(t.RecCount(), 12);
    EXPECT_EQ(t.RecNo(), 1);
    t.Go(12);
    EXPECT_EQ(longOf(t), "fortnights");
    // Writes go to the new file.
    t.Append(unitRecord(t, {"T", "lux", 14, true, 4}));
    const auto disk = onDisk();
    ASSERT_EQ(disk.size(), 13u);
    EXPECT_EQ(disk.back(), "lux");
}

struct OpenCase {
    const char* name;
    bool mineExclusive;
    const char* theirs;
    int expected; // the other copy's exit status: 0 opened, 4 in use
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

const OpenCase openCases[] = {
    {"SharedBesideShared", false, "shared", 0},
    {"ExclusiveBesideShared", false, "exclusive", 4},
    {"SharedBesideExclusive", true, "shared", 4},
    {"ExclusiveBesideExclusive", true, "exclusive", 4},
};

class OpenModes : public CopiesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenModes, HoldAcrossCopiesAndAcrossAPack)
{
    const OpenCase& c = GetParam();
    TApollo t;
    open(t, c.mineExclusive);
    EXPECT_EQ(other({"open", c.theirs}), c.expected);
    // A pack writes a new file; this copy's hold moves to it before it
    // takes the table's name.
    if (c.mineExclusive) {
        t.Pack();
        EXPECT_EQ(other({"open", c.theirs}), c.expected);
    }
    t.Close();
    EXPECT_EQ(other({"open", c.theirs}), 0);
}

INSTANTIATE_TEST_SUITE_P(Copies, OpenModes, ::testing::ValuesIn(openCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kemto::xbase::test
