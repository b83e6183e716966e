// Bulk loads: records appended many at a time land exactly as appended one
// by one, and a table built beside another replaces it whole, never while
// someone holds it. And the text checks for outside text.

#include "platform/xbase/codepage.h"
#include "tests/support/other_program.h"
#include "xbase_fixture.h"

namespace kemto::xbase::test {
namespace {

const std::string password = "k3m9x2t7";

std::vector<RecordBuffer> someUnits(const TApollo& t)
{
    std::vector<RecordBuffer> records;
    for (const Unit& u : sampleUnits())
        records.push_back(unitRecord(t, u));
    return records;
}

class BulkTest : public XBaseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BulkTest, ManyAtOnceEqualsOneByOne)
{
    const bool encrypted = GetParam();
    for (const char* name : {"ONEBYONE", "UNITS"}) {
        TApollo::CreateTable(dir.path, name, findLayout("UNITS.DBF")->fields);
        if (encrypted)
            TApollo::EncryptTable(dir.path, name, password);
    }
    TApollo single, bulk, watcher;
    single.Open(dir.path, "ONEBYONE");
    bulk.Open(dir.path, "UNITS");
    watcher.Open(dir.path, "UNITS");
    for (TApollo* t : {&single, &bulk, &watcher})
        t->SetPassword(password);
    watcher.SetOrder(watcher.TagArea("LONGDESC"));

    const std::vector<RecordBuffer> records = someUnits(bulk);
    for (const RecordBuffer& r : records)
        single.Append(r);
    EXPECT_EQ(bulk.AppendMany({}), 0);
    EXPECT_EQ(bulk.AppendMany(records), 1);
    EXPECT_EQ(bulk.RecNo(), 13) << "the last record is current";
    EXPECT_EQ(bulk.AppendMany({records[0], records[1]}), 14);
    single.Append(records[0]);
    single.Append(records[1]);

    // The same bytes after the header (whose date and salt may differ), the
    // end mark and the count.
    const std::string a = readFile(single.Path()), b = readFile(bulk.Path());
    const size_t header = 32 + 32 * 15 + 1 + 263;
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(b.substr(4, 4), std::string("\x0F\0\0\0", 4));
    if (!encrypted)
        EXPECT_EQ(a.substr(header), b.substr(header));
    else
        EXPECT_EQ(b.find("kelvin"), std::string::npos);

    // Another handle sees them at once, under its tag too.
    watcher.GoTop();
    EXPECT_EQ(current(watcher), "9 volts");
    TApolloEnv::instance().SoftSeek = false;
    EXPECT_TRUE(watcher.Seek("zebra"));
    EXPECT_EQ(watcher.KeyCount(), 15);

    // And they read back from the file.
    bulk.Close();
    watcher.Close();
    TApollo again;
    again.Open(dir.path, "UNITS");
    again.SetPassword(password);
    again.GoBottom();
    EXPECT_EQ(current(again), "kelvin");
    EXPECT_EQ(again.RecCount(), 15);
}

INSTANTIATE_TEST_SUITE_P(Tables, BulkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Encrypted" : "Plain"; });

TEST_F(XBaseTest, ManyAtOnceRefusesARecordOfAnotherTable)
{
    makeUnits({});
    TApollo::CreateTable(dir.path, "other", {{"X", 'C', 3, 0}});
    TApollo t, o;
    t.Open(dir.path, "UNITS");
    o.Open(dir.path, "other");
    EXPECT_THROW(t.AppendMany({t.BlankRecord(), o.BlankRecord()}), EXBaseError);
    EXPECT_EQ(t.RecCount(), 0) << "nothing of a refused batch is written";
}

TEST_F(XBaseTest, ATableBuiltBesideAnotherReplacesItWhole)
{
    TApollo::CreateTable(dir.path, "INCOMING", {{"OLD", 'C', 3, 0}});
    TApollo::CreateTable(dir.path, "~incoming", {{"NEW", 'C', 5, 0}});
    {
        TApollo t;
        t.Open(dir.path, "~incoming");
        RecordBuffer r = t.BlankRecord();
        r.SetString(0, "fresh");
        t.Append(r);
        // Open tables are never replaced, neither the source nor the target.
        EXPECT_THROW(TApollo::ReplaceTable(dir.path, "~incoming", "incoming.dbf"), ETableInUse);
        TApollo old;
        t.Close();
        old.Open(dir.path, "incoming");
        EXPECT_THROW(TApollo::ReplaceTable(dir.path, "~incoming", "incoming.dbf"), ETableInUse);
    }
    // The name is matched without regard to case: INCOMING.DBF is replaced,
    // no second file appears.
    TApollo::ReplaceTable(dir.path, "~incoming", "incoming.dbf");
    EXPECT_FALSE(std::filesystem::exists(dir.file("~incoming.dbf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("incoming.dbf")));
    TApollo t;
    t.Open(dir.path, "incoming.dbf");
    EXPECT_EQ(t.Field(0).name, "NEW");
    EXPECT_EQ(t.GetString(0), "fresh");
    t.Close();
    // A missing target is made.
    TApollo::ReplaceTable(dir.path, "INCOMING", "second");
    EXPECT_TRUE(std::filesystem::exists(dir.file("second.dbf")));
}

TEST_F(XBaseTest, ATableHeldByAnotherProgramIsNotReplaced)
{
    TApollo::CreateTable(dir.path, "INCOMING", {{"OLD", 'C', 3, 0}});
    TApollo::CreateTable(dir.path, "~incoming", {{"NEW", 'C', 5, 0}});
    {
        kemto::test::TableHeldElsewhere other(dir.path, "INCOMING");
        EXPECT_THROW(TApollo::ReplaceTable(dir.path, "~incoming", "INCOMING"), ETableInUse);
        EXPECT_TRUE(std::filesystem::exists(dir.file("~incoming.dbf")));
        TApollo mine;
        EXPECT_THROW(mine.Open(dir.path, "INCOMING", true), ETableInUse);
    }
    TApollo::ReplaceTable(dir.path, "~incoming", "INCOMING");
    TApollo mine;
    mine.Open(dir.path, "INCOMING", true);
    EXPECT_EQ(mine.Field(0).name, "NEW");
}

struct TextCase {
    const char* name;
    std::string bytes;
    bool utf8;
    std::optional<size_t> stored; // as UTF-8
    const char* badChar = "";
};

class TextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCases, TellWhatATableCanHold)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
    std::string bad;
    EXPECT_EQ(StoredLength(c.bytes, &bad), c.stored);
    EXPECT_EQ(bad, c.badChar);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextCases,
                         ::testing::Values(TextCase{"Ascii", "12.5 ft", true, 7}, TextCase{"Empty", "", true, 0},
                                           TextCase{"AccentsAndEuro", "caf\xC3\xA9 \xE2\x82\xAC", true, 6},
                                           TextCase{"ArrowNotInCp1252", "a \xE2\x86\x92 b", true, std::nullopt,
                                                    "\xE2\x86\x92"},
                                           TextCase{"Cp1252Byte", "caf\xE9", false, std::nullopt, "\\xE9"},
                                           TextCase{"CutSequence", "ab\xC3", false, std::nullopt, "\\xC3"},
                                           TextCase{"Surrogate", "\xED\xA0\x80", false, std::nullopt, "\\xED"},
                                           TextCase{"Overlong", "\xC0\xAF", false, std::nullopt, "\\xC0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, Cp1252ReadsAsUtf8)
{
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80 \x93x\x94"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
}

} // namespace
} // namespace kemto::xbase::test
