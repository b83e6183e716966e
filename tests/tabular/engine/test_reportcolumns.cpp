// The report column catalogue, the column lists of the report groups and
// carried columns, the carried titles' cut and the display labels of a
// report table read back from its field names.

#include "tabular/engine/reportcolumns.h"

#include <gtest/gtest.h>

#include <set>

namespace kemto::tabular {
namespace {

TEST(ReportColumns, CatalogueHoldsEachCodeOnce)
{
    // Duplicates show through insert, whose second result is false when the value is in the set
    // already.
    std::set<int> codes;
    std::set<std::string> fields;
    for (const TReportColumn& c : reportColumns) {
        EXPECT_TRUE(codes.insert(c.code).second) << c.code;
        EXPECT_TRUE(fields.insert(c.fieldName).second) << c.fieldName;
        EXPECT_LE(std::string_view(c.title).size(), 20u) << c.code;
        EXPECT_LE(std::string_view(c.fieldName).size(), 10u) << c.code;
        // Both lookups must return the address of the catalogue's own entry, not of a copy. The
        // comparison works because the loop variable is a reference; taken by value, c would have
        // an address of its own.
        EXPECT_EQ(findReportColumn(c.code), &c);
        EXPECT_EQ(reportColumnOfField(c.fieldName), &c);
    }
    // A code or field name that the catalogue lacks gives a null pointer, so callers have to test
    // before they follow it. RECORD_NO is a field of the report table but has no catalogue entry.
    EXPECT_EQ(findReportColumn(42), nullptr);
    EXPECT_EQ(reportColumnOfField("RECORD_NO"), nullptr);
    // Field names come back from a table in upper case.
    EXPECT_EQ(reportColumnOfField("IUNIT")->code, 2);
    EXPECT_EQ(findReportColumn(44)->width, 9);
    EXPECT_STREQ(findReportColumn(31)->title, "Result Commas, Unit");
}

struct ListCase {
    const char* name;
    // The groups are given by position: basic, abbreviations, scientific, business, audit. A group
    // added or moved in TReportGroups would change what the braces in the cases below mean.
    TReportGroups groups;
    int carried;
    std::vector<int> codes;
};

// GoogleTest looks for this function by argument lookup and prints the case name with it in place
// of the bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ColumnLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(ColumnLists, FollowTheGroupsInOrder)
{
    EXPECT_EQ(reportColumnList(GetParam().groups, GetParam().carried), GetParam().codes);
}

// Carried columns come first, from code 60 on and no more than three, so a request for 5 gives 60,
// 61, 62. Code 6 belongs to the basic and the audit group but appears once: audit alone has it
// after 41, while with basic it stands after 2 and the audit part goes from 41 to 43. Default
// groups give the six basic columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnLists,
    ::testing::Values(ListCase{"Basic", {}, 0, {1, 2, 6, 3, 4, 5}},
                      ListCase{"OneCarriedScientific", {false, false, true, false, false}, 1, {60, 20, 21}},
                      ListCase{"AuditWithoutBasic",
                               {false, false, false, false, true},
                               0,
                               {40, 41, 6, 43, 44, 45, 46, 47, 48, 49, 50}},
                      ListCase{"AuditWithBasic",
                               {true, false, false, false, true},
                               0,
                               {1, 2, 6, 3, 4, 5, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50}},
                      ListCase{"AllGroupsThreeCarried", {true, true, true, true, true}, 3, {60, 61, 62, 1,  2,  6,  3,
                                                                                            4,  5,  10, 11, 12, 13, 20,
                                                                                            21, 30, 31, 40, 41, 43, 44,
                                                                                            45, 46, 47, 48, 49, 50}},
                      ListCase{"TwoCarriedBusiness", {false, false, false, true, false}, 2, {60, 61, 30, 31}},
                      ListCase{"AbbreviationsOnly", {false, true, false, false, false}, 0, {10, 11, 12, 13}},
                      ListCase{"NoMoreThanThreeCarried", {false, false, true, false, false}, 5, {60, 61, 62, 20, 21}}),
    [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// The prefix CO COL1 with its blank takes 8 characters, which leaves 11 for the label: ABCDEFGHIJK
// stays whole and the L of the next row is dropped. An empty label leaves the prefix with its
// blank. Größe der S is 11 characters but 13 bytes, so a cut by bytes would lose the blank and the
// S.
TEST(CarriedTitles, AreCutToNineteenCharacters)
{
    struct Row {
        int k;
        const char* label;
        const char* title;
    };
    for (const Row& r :
         {Row{1, "SITE", "CO COL1 SITE"}, Row{2, "Sampling location", "CO COL2 Sampling lo"}, Row{3, "", "CO COL3 "},
          Row{1, "ABCDEFGHIJK", "CO COL1 ABCDEFGHIJK"}, Row{1, "ABCDEFGHIJKL", "CO COL1 ABCDEFGHIJK"},
          // Characters, not bytes.
          Row{1, "Größe der Stücke", "CO COL1 Größe der S"}})
        EXPECT_EQ(carriedTitle(r.k, r.label), r.title) << r.label;
}

TEST(ReportLabels, ComeFromTheFieldNames)
{
    // Basic with two carried columns gives the codes 60, 61, 1, 2, 6, 3, 4, 5. The titles follow
    // that order, so Factor, code 6, stands before Result.
    const std::vector<int> codes = reportColumnList({true, false, false, false, false}, 2);
    // The first carried titles replace the catalogue's titles for codes 60 and 61, matched by
    // position.
    const std::vector<std::string> carried = {"CO COL1 SITE", "CO COL2 DEPTH"};
    const std::vector<std::string> titles = reportTitles(codes, carried);
    EXPECT_EQ(titles, (std::vector<std::string>{"CO COL1 SITE", "CO COL2 DEPTH", "Initial Value", "Initial Unit",
                                                "Factor", "Result", "Result Unit", "Initial (Result)"}));
    std::vector<std::string> names{"RECORD_NO"};
    for (int code : codes) {
        std::string n = findReportColumn(code)->fieldName;
        // Turns the catalogue's spelling into the upper case in which a table gives its names
        // back. The cast to unsigned char is needed because toupper is undefined for negative
        // values other than EOF.
        for (char& c : n)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(n);
    }
    // RECORD_NO is no catalogue field, so its label is the name itself. It also shifts the labels
    // by one against the codes.
    std::vector<std::string> expected{"RECORD_NO"};
    expected.insert(expected.end(), titles.begin(), titles.end());
    EXPECT_EQ(reportFieldLabels(names, carried), expected);
    // Without the run's carried titles the catalogue's stand.
    EXPECT_EQ(reportFieldLabels({"CARCOLTWO", "RSCI"}), (std::vector<std::string>{"Carryover Column 2", "Result"}));
}

} // namespace
} // namespace kemto::tabular
