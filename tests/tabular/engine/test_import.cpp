// The import of delimited text into incoming.dbf: titles from line 1 and
// default titles, what is loaded and how wide, the text encodings and line
// ends, and every refused file, which leaves the earlier import as it was.

#include "import_fixture.h"

#include "platform/xbase/errors.h"

#include <set>

namespace kemto::tabular::test {
namespace {

using Names = std::vector<std::string>;

// Puts the separator before every field but the first, as one at the end would count as a further,
// empty field. The caller adds the line end.
std::string repeatFields(int n, const std::string& field, char sep = ',')
{
    std::string line;
    for (int i = 0; i < n; ++i)
        line += (i ? std::string(1, sep) : std::string()) + field;
    return line;
}

struct TitleCase {
    const char* name;
    std::string firstLine;
    Names titles;
};

// In the first case "2nd" loses its digit and becomes ND, the single letter x is replaced by a
// name with its column number, 4, and "value" repeats VALUE once case is ignored, so it becomes
// Alt_Col_5. Cutting comes before the comparison: "Temperatures" cut to ten letters equals the
// first title and is replaced.
const TitleCase titleCases[] = {
    {"DuplicatesDigitsAndSingleLetters", "Value,unit,2nd,x,value", {"VALUE", "UNIT", "ND", "Alt_Col_4", "Alt_Col_5"}},
    {"AllDigitsCleansToNothing", "12.5,ft,--", {"Alt_Col_1", "FT", "Alt_Col_3"}},
    {"ElevenLettersCutToTen", "Temperature,Temperatures", {"TEMPERATUR", "Alt_Col_2"}},
    {"OnlyAsciiLettersStay",
     "Gr\xC3\xB6\xC3\x9F"
     "e,d-b (A)",
     {"GRE", "DBA"}},
    {"QkItselfIsNoTitle", "qk,Qk2", {"Alt_Col_1", "Alt_Col_2"}},
};

std::ostream& operator<<(std::ostream& os, const TitleCase& c) { return os << c.name; }

class TitleCases : public ImportFixture, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleCases, BecomeUniqueFieldNames)
{
    const TitleCase& c = GetParam();
    TIncomingImport imp(write("titles.csv", c.firstLine + "\n"), {});
    // Scan comes first because the names are taken from the line it reads. A file of titles
    // without any data passes the scan.
    EXPECT_EQ(imp.Scan().titles, c.titles);
    EXPECT_EQ(imp.ColumnNames(true), c.titles);
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleCases, ::testing::ValuesIn(titleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportFixture, PastTheHundredthColumnNamesStayShortAndUnique)
{
    // Each title is the single letter v, so all 254 columns need a generated name.
    importTitled(repeatFields(254, "v") + "\n" + repeatFields(254, "1") + "\n");
    const ReadBack back = readIncoming(passwordA);
    ASSERT_EQ(back.names.size(), 254u);
    // Index 98 is column 99. "ALT_COL_99" already fills the ten characters of a field name, so
    // from column 100 on the last underscore goes. The table gives the names back in capitals.
    EXPECT_EQ(back.names[98], "ALT_COL_99");
    EXPECT_EQ(back.names[99], "ALT_COL100");
    EXPECT_EQ(back.names[253], "ALT_COL254");
    std::set<std::string> unique(back.names.begin(), back.names.end());
    EXPECT_EQ(unique.size(), 254u);
    // Default names: Column_254 is ten characters too.
    TIncomingImport imp(write("wide.csv", repeatFields(254, "v") + "\n"), {});
    imp.Scan();
    EXPECT_EQ(imp.ColumnNames(false).back(), "Column_254");
}

TEST_F(ImportFixture, TitlesFromLineOneLoadLineTwoAsRecordOne)
{
    // The widths follow from the data alone: "12.5" has 4 characters and gets 6, while the title
    // "Value" would have asked for 7. The comma at the end of the last line makes its empty third
    // field.
    EXPECT_EQ(importTitled("Value,Unit,Note\n12.5,ft,pipe\n7,m,\n"), 2);
    const ReadBack back = readIncoming(passwordA);
    EXPECT_EQ(back.names, (Names{"VALUE", "UNIT", "NOTE"}));
    // The widest text of each column, plus two; line 1 holds titles only.
    EXPECT_EQ(back.widths, (std::vector<int>{6, 4, 6}));
    EXPECT_EQ(back.rows, (Rows{{"1", "12.5", "ft", "pipe"}, {"2", "7", "m", ""}}));
    // The table is built under a second name, and nothing of that name may remain after Commit.
    EXPECT_FALSE(exists(incomingBuildTable));
    // Encrypted with the titles' password only.
    EXPECT_THROW(readIncoming(passwordB), xbase::EWrongPassword);
}

TEST_F(ImportFixture, DefaultTitlesWithLineOneAsDataOrSkipped)
{
    // Line 1 is the longest line: it is measured like every other, so its
    // values are not cut.
    importDefault("123456789012,feet\n1,m\n");
    ReadBack back = readIncoming(passwordB);
    EXPECT_EQ(back.names, (Names{"COLUMN_1", "COLUMN_2"}));
    // 12 characters plus two, and the 4 of "feet" plus two.
    EXPECT_EQ(back.widths, (std::vector<int>{14, 6}));
    EXPECT_EQ(back.rows, (Rows{{"1", "123456789012", "feet"}, {"2", "1", "m"}}));

    // A second import into the same directory replaces the first, and its records are numbered
    // from 1 again.
    importDefault("Value,Unit\n1,m\n", false);
    back = readIncoming(passwordB);
    EXPECT_EQ(back.rows, (Rows{{"1", "1", "m"}}));
}

TEST_F(ImportFixture, LineEndsEncodingsAndQuotesAsTheUserWroteThem)
{
    // CR LF, a lone CR and a last line without an end; a UTF-8 line, a line
    // in Windows code page 1252 and a byte order mark at the start.
    importDefault("\xEF\xBB\xBF"
                  "a,b\r\n"
                  "caf\xC3\xA9,1\r"
                  "na\xEFve,\x80\n"
                  "x,y");
    // Texts come back as UTF-8 whatever the line was written in: the byte EF becomes C3 AF, and
    // 80, the euro sign in code page 1252, becomes E2 82 AC. The mark at the start must not become
    // part of "a".
    ReadBack back = readIncoming(passwordB);
    EXPECT_EQ(
        back.rows,
        (Rows{{"1", "a", "b"}, {"2", "caf\xC3\xA9", "1"}, {"3", "na\xC3\xAFve", "\xE2\x82\xAC"}, {"4", "x", "y"}}));
    // Spreadsheet quoting.
    importDefault("\"6\"\" pipe\",\"1,500\",ft\n", true, {',', '"'});
    // A doubled quote stands for one quote, and the comma inside "1,500" does not separate, so the
    // line has three fields.
    back = readIncoming(passwordB);
    EXPECT_EQ(back.rows, (Rows{{"1", "6\" pipe", "1,500", "ft"}}));
}

TEST_F(ImportFixture, ShortLinesLoadWithTheirMissingFieldsEmpty)
{
    TIncomingImport imp(write("ragged.csv", "a,b,c\n1,2,3\n4,5\n\n7,8,9\n"), {});
    const TImportShape& shape = imp.Scan();
    EXPECT_FALSE(shape.extraFields);
    EXPECT_EQ(shape.raggedLines, 2);
    EXPECT_EQ(raggedMessage(shape),
              "Not every line has the 3 fields of line 1:\n  line 3: 2 fields\n  line 4: 1 field\n"
              "Load the file with the missing fields left empty?");
    // Load fills the missing fields without asking; putting the question to the user is up to the
    // caller, between Scan and Load.
    imp.Load(dir, {false, true, passwordB});
    imp.Commit();
    EXPECT_EQ(readIncoming(passwordB).rows, (Rows{{"1", "a", "b", "c"},
                                                  {"2", "1", "2", "3"},
                                                  {"3", "4", "5", ""},
                                                  {"4", "", "", ""},
                                                  {"5", "7", "8", "9"}}));
}

TEST_F(ImportFixture, ResultFileNamedAfterTheImportedFile)
{
    EXPECT_EQ(resultFileName("/home/u/data.csv"), "data.kem");
    // The name is cut at the first dot, not the last, so "my.data.csv" gives "my.kem".
    EXPECT_EQ(resultFileName("/home/u/my.data.csv"), "my.kem");
    EXPECT_EQ(resultFileName("/home/u/data"), "data.kem");
    EXPECT_EQ(resultDirectory("/home/u/data.csv"), "/home/u/");
}

// --- Refused files -------------------------------------------------------------

struct BadFile {
    const char* name;
    std::string bytes;   // the file's content
    // Only a part of the text, searched for in the message, so a case need not repeat the file's
    // path.
    const char* message; // in the refusal
    TImportFormat format = {};
};

std::string manyLines(int n, const std::string& line)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line + "\n";
    return s;
}

const BadFile badFiles[] = {
    {"Empty", "", "is empty: it holds no lines to import."},
    {"ThreeHundredColumns", repeatFields(300, "c") + "\n",
     "Line 1 has 300 fields; a table holds at most 254 columns besides RECORD_NO."},
    {"ThreeHundredCharacters", "a,b\n1," + std::string(300, 'x') + "\n",
     "Line 2, field 2 holds 300 characters; a table field holds at most 254."},
    {"Binary", std::string("PK\x03\x04\x14\0\0\0", 8) + "\x08\x00", "Line 1 holds the control character 0x03"},
    {"NotInTheCodePage", "a,b\n1,\xE2\x86\x92\n", "Line 2, field 2 holds the character \"\xE2\x86\x92\""},
    {"ExtraFields", manyLines(3, "a,b") + "1,2,3\n" + manyLines(6, "1,2,3,4"),
     "Not every line has the 2 fields of line 1:\n  line 4: 3 fields\n  line 5: 4 fields\n  line 6: 4 fields\n"
     "  line 7: 4 fields\n  line 8: 4 fields\n  and 2 more lines.\nA field beyond the columns of line 1 would have no "
     "column, so nothing was loaded."},
    {"UnclosedQuote", "\"a\",\"b\n", "Line 1: field 2 begins with a \" that is not closed on the line.", {',', '"'}},
    {"LineWithoutEnd", std::string((1 << 20) + 10, 'x'), "is longer than 1048576 bytes: this is no delimited text."},
};

std::ostream& operator<<(std::ostream& os, const BadFile& c) { return os << c.name; }

class BadFiles : public ImportFixture, public ::testing::WithParamInterface<BadFile> {};

// The earlier import is encrypted with A and the bad file loaded with B, so a table that was
// replaced after all could not be read back with A.
TEST_P(BadFiles, AreRefusedAndLeaveTheEarlierImport)
{
    const BadFile& c = GetParam();
    importTitled("Value,Unit\n12.5,ft\n");
    const ReadBack before = readIncoming(passwordA);

    TIncomingImport imp(write("bad.csv", c.bytes), c.format);
    try {
        // All three steps stand in the try block because a file may be refused at any of them; the
        // cases fix the message, not the step.
        imp.Scan();
        imp.Load(dir, {false, true, passwordB});
        imp.Commit();
        ADD_FAILURE() << "the file was imported";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    const ReadBack after = readIncoming(passwordA);
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_FALSE(exists(incomingBuildTable));
}

INSTANTIATE_TEST_SUITE_P(Files, BadFiles, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportFixture, AFileThatCannotBeReadSaysWhy)
{
    // The reasons are the operating system's own error texts. The second path is the directory
    // itself, which exists but cannot be read as a file.
    for (const auto& [path, reason] :
         {std::pair{dir + "/missing.csv", "No such file or directory"}, std::pair{dir, "Is a directory"}}) {
        TIncomingImport imp(path, {});
        try {
            imp.Scan();
            ADD_FAILURE() << path;
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(ImportFixture, ACreateStepThatFailsLeavesTheEarlierImport)
{
    importDefault("a,b\n1,2\n");
    // A folder where the new table is to be built: it cannot be made.
    std::filesystem::create_directory(std::filesystem::path(dir) / incomingBuildTable);
    TIncomingImport imp(write("new.csv", "x\n9\n"), {});
    imp.Scan();
    try {
        imp.Load(dir, {false, true, passwordB});
        ADD_FAILURE() << "the table was built";
    } catch (const EImportError& e) {
        EXPECT_NE(std::string(e.what()).find("The new incoming table cannot be written"), std::string::npos)
            << e.what();
    }
    // After a failed Load there is no new table to put in place, so Commit must refuse and not
    // touch the existing one.
    EXPECT_THROW(imp.Commit(), EImportError);
    EXPECT_EQ(readIncoming(passwordB).rows, (Rows{{"1", "a", "b"}, {"2", "1", "2"}}));
}

TEST_F(ImportFixture, AFileChangedBetweenThePassesLoadsNothing)
{
    importDefault("a,b\n1,2\n");
    const std::string path = write("data2.csv", "a,b\n1,2\n3,4\n");
    TIncomingImport imp(path, {});
    imp.Scan();
    write("data2.csv", "a,b\n1,2\n3,4,5\n");
    EXPECT_THROW(imp.Load(dir, {.password = passwordB}), EImportError);
    write("data2.csv", "a,b\n1,2\n");
    EXPECT_THROW(imp.Load(dir, {.password = passwordB}), EImportError);
    EXPECT_FALSE(exists(incomingBuildTable));
    // Two failed loads in a row on one object leave the first import readable with its own
    // password.
    EXPECT_EQ(readIncoming(passwordB).rows, (Rows{{"1", "a", "b"}, {"2", "1", "2"}}));
}

TEST_F(ImportFixture, ATitleLineTooLongForAFieldIsRefusedOnlyWhenLoaded)
{
    const std::string file = std::string(300, 'V') + ",u\n1,m\n";
    EXPECT_EQ(importTitled(file), 1);
    EXPECT_EQ(readIncoming(passwordA).names, (Names{"VVVVVVVVVV", "ALT_COL_2"}));
    try {
        importDefault(file);
        ADD_FAILURE();
    } catch (const EImportError& e) {
        EXPECT_STREQ(e.what(), "Line 1, field 1 holds 300 characters; a table field holds at most 254.");
    }
}

} // namespace
} // namespace kemto::tabular::test
