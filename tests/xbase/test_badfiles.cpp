// Damaged tables open with an error that names the file and the fault.

#include "xbase_fixture.h"

#include <functional>

namespace kemto::xbase::test {
namespace {

// Header of the two-field table below: 32 + 2 * 32 + 1 + 263.
constexpr size_t header = 360;
// Delete flag, NAME and AMOUNT: 11 bytes. The undamaged file is thus 360 + 3 * 11 + 1 = 394 bytes,
// the figure some messages below quote.
constexpr size_t recordLength = 1 + 6 + 4;

// Stores v low byte first, as the header's lengths are kept: 60000 (0xEA60) becomes 60 EA. Both
// bytes must already exist in b, and v must fit in 16 bits.
void put16(std::string& b, size_t at, unsigned v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// One way to damage the sound table: damage edits its bytes in memory, and says must occur in the
// resulting error message. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits.
struct BadCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* says;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Offsets refer to the file image: the record count starts at 4, the header length at 8, the
// record length at 10. The field descriptors start at 32 and 64, with the type at 11, the
// displacement at 12 and the width at 16 inside each.
const BadCase badCases[] = {
    {"Empty", [](std::string& b) { b.clear(); }, "too short"},
    {"CutInsideHeader", [](std::string& b) { b.resize(20); }, "too short"},
    {"CutInsideDescriptors", [](std::string& b) { b.resize(80); }, "runs past the end of the file"},
    {"CutInsideRecords", [](std::string& b) { b.resize(header + recordLength + 4); },
     "record count 3 runs past the end"},
    {"CountPastTheEnd", [](std::string& b) { b[4] = 100; }, "record count 100 runs past the end"},
    {"HeaderLengthTooSmall", [](std::string& b) { put16(b, 8, 40); }, "header length 40 is too small"},
    {"HeaderLengthPastTheEnd", [](std::string& b) { put16(b, 8, 60000); }, "header length 60000 runs past"},
    {"HeaderLengthCutsDescriptors", [](std::string& b) { put16(b, 8, 70); }, "not ended"},
    {"RecordLengthWrong", [](std::string& b) { put16(b, 10, 12); }, "record length 12 does not match"},
    {"NoTerminator",
     [](std::string& b) {
         // Offset 96, after both descriptors, holds the terminator. The 263 bytes behind it are
         // overwritten too, so the search for an end finds none before the records start.
         b[96] = 'X';
         std::fill(b.begin() + 97, b.begin() + static_cast<long>(header), 'X');
     },
     "not ended"},
    {"UnknownFieldType", [](std::string& b) { b[32 + 11] = 'X'; }, "type X"},
    {"MemoField", [](std::string& b) { b[32 + 11] = 'M'; }, "memo"},
    {"ZeroWidthField", [](std::string& b) { b[32 + 16] = 0; }, "field descriptor"},
    {"NameNotEnded", [](std::string& b) { std::fill(b.begin() + 32, b.begin() + 43, 'A'); }, "name is not ended"},
    {"BadDisplacement", [](std::string& b) { b[64 + 12] = 3; }, "field descriptor 2 (AMOUNT) is damaged"},
    {"VersionByte", [](std::string& b) { b[0] = 0x42; }, "not a FoxPro or dBase table"},
    {"CodePage", [](std::string& b) { b[29] = 0x65; }, "code page"},
    {"EncryptedWithoutBlock", [](std::string& b) { b[15] = 1; }, "encrypted in a form"},
    {"BadDeleteFlag", [](std::string& b) { b[header + recordLength] = 'x'; }, "damaged: record 2 has a delete flag"},
    // The count against the size: both figures named.
    {"CountZero", [](std::string& b) { b[4] = 0; },
     "record count 0 is lower than the file holds: its 394 bytes hold 3 whole records of 11 bytes"},
    {"CountOneShort", [](std::string& b) { b[4] = 2; }, "record count 2 is lower than the file holds"},
    {"CountOneLong", [](std::string& b) { b[4] = 4; },
     "record count 4 runs past the end of the file: its 394 bytes hold 3 whole records"},
    {"BytesAfterTheEndMark", [](std::string& b) { b += "xyz"; }, "3 bytes follow the end mark"},
    {"MoreThanOneRecordUncounted",
     [](std::string& b) {
         // The end mark becomes the delete flag of a fourth record, and 11 more spaces follow.
         // That leaves 12 bytes past the counted records, one more than a single cut append could
         // leave.
         b.back() = ' ';
         b += std::string(recordLength, ' ');
     },
     "record count 3 is lower than the file holds"},
    {"GarbageInNumber", [](std::string& b) { b[header + 7] = 'q'; }, "field AMOUNT holds"},
};

// Three records of a two-field table.
class SoundTable : public XBaseTest {
protected:
    // Builds the table through the engine and returns its bytes, read after Close. The file stays
    // in the test's directory, which the cut-append test uses instead of the returned copy.
    std::string goodTable()
    {
        TApollo::CreateTable(dir.path, "SOUND", {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 4, 0}});
        TApollo t;
        t.Open(dir.path, "SOUND");
        for (int i = 1; i <= 3; ++i) {
            RecordBuffer r = t.BlankRecord();
            r.SetString(0, "row" + std::to_string(i));
            r.SetNumber(1, i);
            t.Append(r);
        }
        std::string path = t.Path();
        t.Close();
        return readFile(path);
    }
};

class BadFiles : public SoundTable, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, OpenWithAClearError)
{
    const BadCase& c = GetParam();
    std::string bytes = goodTable();
    // Guards the fixed offsets in the cases: if the written layout changes, the test stops here
    // instead of damaging the wrong bytes.
    ASSERT_EQ(bytes.size(), header + 3 * recordLength + 1);
    c.damage(bytes);
    const std::string path = dir.file("DAMAGED.DBF");
    writeFile(path, bytes);
    TApollo t;
    try {
        t.Open(dir.path, "damaged");
        FAIL() << "a damaged table opened";
    } catch (const EXBaseError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
    // A refused Open must leave the handle closed.
    EXPECT_FALSE(t.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Damage, BadFiles, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What an append cut short leaves (header.h): the record written in part or
// whole, its count not yet; the table opens without it and the next append
// writes over it.
struct CutAppend {
    const char* name;
    bool sealed;
    size_t written; // bytes of the cut record on disk
};

void PrintTo(const CutAppend& c, std::ostream* os) { *os << c.name; }

// The sizes count from the delete flag. A sealed record takes 40 bytes more than a plain one, 51
// here, so 25 bytes is about half of it.
const CutAppend cutAppends[] = {
    {"FirstByte", false, 1},
    {"Half", false, 5},
    {"WholeRecord", false, recordLength},
    {"SealedHalf", true, 25},
    {"SealedWholeRecord", true, recordLength + 40},
};

class CutAppends : public SoundTable, public ::testing::WithParamInterface<CutAppend> {};

TEST_P(CutAppends, OpenWithoutTheCutRecordAndAreWrittenOver)
{
    const CutAppend& c = GetParam();
    goodTable();
    if (c.sealed)
        TApollo::EncryptTable(dir.path, "SOUND", "k3m9x2t7");
    const std::string path = dir.file("SOUND.dbf");
    std::string bytes = readFile(path);
    bytes.pop_back(); // the end mark, where the record goes
    // The blank delete flag takes the end mark's place and counts as the first written byte, so
    // written must be at least 1; at 0 the subtraction would wrap.
    bytes += std::string(1, ' ') + std::string(c.written - 1, 'q');
    writeFile(path, bytes);
    TApollo t;
    t.Open(dir.path, "SOUND");
    t.SetPassword("k3m9x2t7");
    EXPECT_EQ(t.RecCount(), 3);
    RecordBuffer r = t.BlankRecord();
    r.SetString(0, "row4");
    // Append returns the new record's number: 4 shows that the cut record was not counted.
    EXPECT_EQ(t.Append(r), 4);
    t.Close();
    // The exact size proves that the cut bytes were overwritten, not kept: 360 + 4 * 11 + 1 = 405
    // plain, and 392 + 4 * 51 + 1 = 597 sealed, whose header is 32 bytes longer.
    const size_t stored = recordLength + (c.sealed ? 40 : 0);
    EXPECT_EQ(readFile(path).size(), (c.sealed ? header + 32 : header) + 4 * stored + 1);
    // Opened again so that the last record is read from the file, not from the handle that wrote
    // it.
    t.Open(dir.path, "SOUND");
    t.SetPassword("k3m9x2t7");
    t.GoBottom();
    EXPECT_EQ(t.GetString(0), "row4  ");
}

INSTANTIATE_TEST_SUITE_P(Damage, CutAppends, ::testing::ValuesIn(cutAppends),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XBaseTest, ATableTooLargeToLoadIsNamed)
{
    TApollo::CreateTable(dir.path, "HUGE", {{"NAME", 'C', 6, 0}});
    // 3 GB, all but the header a hole: nothing of it is read.
    const std::string path = dir.file("HUGE.dbf");
    // The operand is 64 bits wide before the shift, since 3 << 30 overflows a 32-bit int.
    std::filesystem::resize_file(path, uint64_t{3} << 30);
    TApollo t;
    try {
        t.Open(dir.path, "HUGE");
        FAIL();
    } catch (const EXBaseError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("too large to load"), std::string::npos) << e.what();
    }
}

// With no records, the file without its mark ends right at the header, which agrees with a count
// of 0. CountZero above differs: there whole records lie beyond the count.
TEST_F(XBaseTest, MissingEndMarkIsNoDamage)
{
    TApollo::CreateTable(dir.path, "SOUND", {{"NAME", 'C', 6, 0}});
    std::string bytes = readFile(dir.file("SOUND.dbf"));
    bytes.pop_back(); // no end mark at all
    writeFile(dir.file("SOUND.dbf"), bytes);
    TApollo t;
    t.Open(dir.path, "SOUND");
    EXPECT_EQ(t.RecCount(), 0);
    EXPECT_TRUE(t.Eof());
}

} // namespace
} // namespace kemto::xbase::test
