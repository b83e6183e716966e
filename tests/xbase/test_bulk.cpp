// Bulk loads: an exclusive handle's appends, written in batches, land
// exactly as appended one by one, and a table built beside another replaces
// it whole, never while someone holds it. And the text checks for outside
// text.

#include "platform/xbase/codepage.h"
#include "tests/support/other_program.h"
#include "xbase_fixture.h"

#include <csignal>

#include <sys/resource.h>

namespace kemto::xbase::test {
namespace {

const std::string password = "k3m9x2t7";

class BulkTest : public XBaseTest, public ::testing::WithParamInterface<bool> {};

// More records than one batch of an exclusive handle holds, so the batches,
// the count at the end and the end mark all take part.
TEST_P(BulkTest, ExclusiveAppendsEqualSharedOnes)
{
    const bool encrypted = GetParam();
    for (const char* name : {"ONEBYONE", "UNITS"}) {
        TApollo::CreateTable(dir.path, name, findLayout("UNITS.DBF")->fields);
        if (encrypted)
            TApollo::EncryptTable(dir.path, name, password);
    }
    TApollo single, bulk;
    single.Open(dir.path, "ONEBYONE");
    bulk.Open(dir.path, "UNITS", true);
    for (TApollo* t : {&single, &bulk})
        t->SetPassword(password);
    bulk.SetOrder(bulk.TagArea("LONGDESC"));

    const long records = 40000;
    for (long i = 1; i <= records; ++i) {
        const std::string name = "unit " + std::to_string(1000000 - i);
        const Unit u{"T", name.c_str(), i, i % 2 == 0, static_cast<int>(i % 7)};
        single.Append(unitRecord(single, u));
        EXPECT_EQ(bulk.Append(unitRecord(bulk, u)), i);
    }
    // The handle's own tag has every record at once, the last current.
    EXPECT_EQ(current(bulk), "unit 960000");
    EXPECT_EQ(bulk.KeyCount(), records);
    bulk.GoTop();
    EXPECT_EQ(current(bulk), "unit 960000");
    bulk.GoBottom();
    EXPECT_EQ(current(bulk), "unit 999999");
    single.Close();
    bulk.Close();

    // The same bytes after the header (whose date and salt may differ), the
    // end mark and the count.
    const std::string a = readFile(dir.file("ONEBYONE.dbf")), b = readFile(dir.file("UNITS.dbf"));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(b.substr(4, 4), std::string("\x40\x9C\0\0", 4));
    EXPECT_EQ(b.back(), '\x1A');
    const size_t header = static_cast<size_t>(static_cast<unsigned char>(a[8]) | static_cast<unsigned char>(a[9]) << 8);
    if (!encrypted)
        EXPECT_EQ(a.substr(header), b.substr(header));
    else
        EXPECT_EQ(b.find("unit 9"), std::string::npos);

    // And they read back from the file.
    TApollo again;
    again.Open(dir.path, "UNITS");
    again.SetPassword(password);
    again.GoBottom();
    EXPECT_EQ(current(again), "unit 960000");
    EXPECT_EQ(again.RecCount(), records);
}

// A limit on the size of the files this process writes, lifted again at the
// end of the scope; past it, a write fails (EFBIG) instead of killing the
// process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        before_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, before_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*before_)(int) = nullptr;
};

// Batches written while the appends go on: one that fails (the file may not
// grow past 1 MB) is reported to the caller by the next full batch or the
// flush, the append that hears of it is refused whole, and once the disk
// takes writes again every record reaches the file in its place.
TEST_P(BulkTest, AFailedBatchIsReportedAndItsRecordsReachTheFileLater)
{
    TApollo::CreateTable(dir.path, "UNITS", findLayout("UNITS.DBF")->fields);
    if (GetParam())
        TApollo::EncryptTable(dir.path, "UNITS", password);
    TApollo bulk;
    bulk.Open(dir.path, "UNITS", true);
    bulk.SetPassword(password);
    auto unit = [&](long i) {
        const std::string name = "unit " + std::to_string(i);
        return unitRecord(bulk, {"T", name.c_str(), i, false, 1});
    };

    // Several batches' worth.
    const long records = 100000;
    long taken = 0;
    std::string failure;
    {
        FileSizeLimit limit(1 << 20);
        for (long i = 1; i <= records && failure.empty(); ++i) {
            try {
                bulk.Append(unit(i));
                taken = i;
            } catch (const EXBaseError& e) {
                failure = e.what();
            }
        }
        if (failure.empty()) {
            try {
                bulk.Flush();
            } catch (const EXBaseError& e) {
                failure = e.what();
            }
        }
    }
    EXPECT_NE(failure.find("cannot write"), std::string::npos) << failure;
    EXPECT_LT(taken, records) << "a full batch after the failed one hears of it";
    EXPECT_EQ(bulk.RecCount(), taken) << "the refused append is not taken";
    for (long i = taken + 1; i <= records; ++i)
        bulk.Append(unit(i));
    bulk.Close();

    TApollo again;
    again.Open(dir.path, "UNITS");
    again.SetPassword(password);
    ASSERT_EQ(again.RecCount(), records);
    const int code = again.FieldIndex("UCODE");
    for (long i = 1; i <= records; i += 997) {
        again.Go(i);
        EXPECT_EQ(again.GetNumber(code), i);
        EXPECT_EQ(current(again), "unit " + std::to_string(i));
    }
    again.GoBottom();
    EXPECT_EQ(again.GetNumber(code), records);
}

INSTANTIATE_TEST_SUITE_P(Tables, BulkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Encrypted" : "Plain"; });

TEST_F(XBaseTest, AnExclusiveHandleRefusesARecordOfAnotherTable)
{
    makeUnits({});
    TApollo::CreateTable(dir.path, "other", {{"X", 'C', 3, 0}});
    TApollo t, o;
    t.Open(dir.path, "UNITS", true);
    o.Open(dir.path, "other");
    t.Append(t.BlankRecord());
    EXPECT_THROW(t.Append(o.BlankRecord()), EXBaseError);
    t.Close();
    t.Open(dir.path, "UNITS");
    EXPECT_EQ(t.RecCount(), 1) << "the refused record is not written";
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
    // Held shared or exclusively, the source or the target: nothing moves.
    for (const char* held : {"INCOMING", "~incoming"})
        for (const bool exclusive : {true, false}) {
            {
                kemto::test::TableHeldElsewhere other(dir.path, held, exclusive);
                EXPECT_THROW(TApollo::ReplaceTable(dir.path, "~incoming", "INCOMING"), ETableInUse) << held;
            }
            EXPECT_TRUE(std::filesystem::exists(dir.file("~incoming.dbf")));
            TApollo mine;
            mine.Open(dir.path, "INCOMING");
            EXPECT_EQ(mine.Field(0).name, "OLD");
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
