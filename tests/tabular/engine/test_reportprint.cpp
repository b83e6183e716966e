// What the report options keep and what the printed report prints of a
// report table: the groups that never end empty, the result file a chosen
// file gives, the folder's closing separator, and the cuts of titles and
// cells (by characters, never inside one).

#include "tabular/engine/printcolumns.h"
#include "tabular/engine/reportoptions.h"

#include <gtest/gtest.h>

namespace kemto::tabular {
namespace {

TEST(ReportGroups, NoneChosenIsBasicAndAnyChoiceStands)
{
    // The five flags are basic, abbreviations, scientific, business and audit, in that order. With
    // none set a report would have no columns of its own, so atLeastBasic turns on the first.
    const TReportGroups none{false, false, false, false, false};
    EXPECT_TRUE(atLeastBasic(none).basic);
    // Another group is enough by itself: basic must stay off here, or a choice of business alone
    // could not be made.
    const TReportGroups business{false, false, false, true, false};
    const TReportGroups kept = atLeastBasic(business);
    EXPECT_FALSE(kept.basic);
    EXPECT_TRUE(kept.business);
}

struct FileCase {
    const char* name;
    const char* chosen;
    const char* dir;
    const char* fileName;
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

// The name is cut at its first dot, so my.data.csv gives my.kem and not my.data.kem. Choosing
// old.kem gives old.kem again, which means that an existing result file can be the one the next
// run writes.
const FileCase fileCases[] = {
    {"TextFile", "/home/me/data.txt", "/home/me/", "data.kem"},
    {"NameUpToTheFirstDot", "/d/my.data.csv", "/d/", "my.kem"},
    {"ResultFileAgain", "/d/old.kem", "/d/", "old.kem"},
    {"NoExtension", "/d/readings", "/d/", "readings.kem"},
};

class ChosenFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(ChosenFiles, GiveTheResultFile)
{
    const TResultFile f = resultFileFor(GetParam().chosen);
    EXPECT_EQ(f.dir, GetParam().dir);
    EXPECT_EQ(f.fileName, GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(Report, ChosenFiles, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportOptions, TheFolderEndsWithItsSeparatorAndTheLabelShowsThePath)
{
    EXPECT_EQ(closedDirectory("/tmp/out"), "/tmp/out/");
    EXPECT_EQ(closedDirectory("/tmp/out/"), "/tmp/out/");
    // An empty folder stays empty. A separator added to it would turn no folder into the root
    // folder.
    EXPECT_EQ(closedDirectory(""), "");
    TReportOptions o;
    o.dir = "/tmp/out/";
    o.fileName = "data.kem";
    // The label joins folder and file name with nothing between them, so the folder must have its
    // closing separator by then.
    EXPECT_EQ(o.Label(), "Report: /tmp/out/data.kem");
}

// The degree sign is one character in two UTF-8 bytes. It must stay above degreesC and cutCases,
// which are built from it, because objects in one source file are initialised from top to bottom.
const std::string degree = "\xc2\xb0";
const std::string degreesC = degree + "C";

// A count of zero or less gives an empty string.
std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Columns count from 0, the record number. The flag picks printTitle or printCell, which cut the
// same column at different lengths: in column 1 a title keeps 10 characters and a cell 15.
struct CutCase {
    const char* name;
    int column;
    bool title;
    std::string text;
    std::string printed;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

// RECORD_NO as a title is replaced by RecID and not cut to RECOR. In the degree case 15 of 16
// characters remain: seven pairs and one more degree sign, 23 bytes. A cut at 15 bytes would keep
// five pairs, and one at an unlucky byte would split a sign in two.
const CutCase cutCases[] = {
    {"RecordNumberTitle", 0, true, "RECORD_NO", "RecID"},
    {"RecordNumberFiveDigits", 0, false, "1234567", "12345"},
    {"FirstTitleTenCharacters", 1, true, "Initial Value", "Initial Va"},
    {"FirstCellFifteen", 1, false, "12345678901234567890", "123456789012345"},
    {"FactorCellThirtySix", 3, false, std::string(42, '7'), std::string(36, '7')},
    {"TitleTwentyFive", 3, true, "CO COL1 a rather long label indeed", "CO COL1 a rather long lab"},
    {"LastCellTwentyEight", 6, false, std::string(40, 'x'), std::string(28, 'x')},
    {"ShortTextWhole", 2, false, "feet", "feet"},
    // "°C" eight times: 16 characters, 24 bytes.
    {"CharactersNotBytes", 1, false, repeated(degreesC, 8), repeated(degreesC, 7) + degree},
};

class PrintCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(PrintCuts, KeepTheColumnsWidth)
{
    const CutCase& c = GetParam();
    EXPECT_EQ(c.title ? printTitle(c.column, c.text) : printCell(c.column, c.text), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Report, PrintCuts, ::testing::ValuesIn(cutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintColumns, SevenBoxesAcrossTheLandscapePage)
{
    // Adds the widths to the left edge to find where the last box ends. A wider column must take
    // its space from the others or from the 1.44 inches that remain on the right.
    double right = firstColumnAt;
    for (const TPrintColumn& c : printColumns)
        right += c.width;
    // 1 inch in, 8.56 inches of columns: inside an 11-inch landscape page.
    EXPECT_NEAR(right, 9.56, 1e-9);
    EXPECT_EQ(printColumns[0].align, TPrintAlign::centre);
}

} // namespace
} // namespace kemto::tabular
