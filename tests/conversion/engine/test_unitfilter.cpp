// The unit-list filter's expressions and weights, apart from the dialog.
#include "conversion/engine/unitfilter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace kemto::conversion;

namespace {

struct CategoryRow {
    const char* name;
    int siFilter;
    const char* expression;
    int weight;
};

void PrintTo(const CategoryRow& r, std::ostream* os) { *os << r.name; }

class CategoryPartTest : public ::testing::TestWithParam<CategoryRow> {};

TEST_P(CategoryPartTest, ExpressionAndWeight)
{
    const CategoryRow& r = GetParam();
    const CategoryPart p = categoryPart(r.siFilter);
    EXPECT_EQ(p.expression, r.expression);
    EXPECT_EQ(p.weight, r.weight);
}

// clang-format off
const CategoryRow categoryRows[] = {
    {"AllUnits", 0, "(TARGET =\"T\")", 10},
    {"NonSI", 1, "(TARGET =\"T\") .and. .not. SI", 7},
    {"SI", 2, "(TARGET =\"T\") .and. SI", 3},
    // any other stored value counts as SI
    {"OtherValue", 9, "(TARGET =\"T\") .and. SI", 3},
    {"Negative", -1, "(TARGET =\"T\") .and. SI", 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(SIFilter, CategoryPartTest, ::testing::ValuesIn(categoryRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct GroupsRow {
    const char* name;
    const char* gcFilter;
    const char* digits; // ticked groups written back
    const char* types;  // subject-group expression
    const char* whole;  // with category 0
};

void PrintTo(const GroupsRow& r, std::ostream* os) { *os << r.name; }

class GroupsTest : public ::testing::TestWithParam<GroupsRow> {};

TEST_P(GroupsTest, DigitsExpressionAndWholeFilter)
{
    const GroupsRow& r = GetParam();
    const GroupTicks ticks = groupsFromDigits(r.gcFilter);
    EXPECT_EQ(digitsFromGroups(ticks), r.digits);
    EXPECT_EQ(typesExpression(ticks), r.types);
    EXPECT_EQ(filterExpression(categoryPart(0).expression, typesExpression(ticks)), r.whole);
}

// clang-format off
const GroupsRow groupsRows[] = {
    {.name = "TwoGroups", .gcFilter = "25", .digits = "25", .types = "(GC = 2) .or. (GC = 5)",
     .whole = "(TARGET =\"T\") .and. ((GC = 2) .or. (GC = 5))"},
    // digits in any order and repeated still list each group once, ascending
    {.name = "OrderAndRepeats", .gcFilter = "5225", .digits = "25", .types = "(GC = 2) .or. (GC = 5)",
     .whole = "(TARGET =\"T\") .and. ((GC = 2) .or. (GC = 5))"},
    {.name = "OneGroup", .gcFilter = "7", .digits = "7", .types = "(GC = 7)",
     .whole = "(TARGET =\"T\") .and. ((GC = 7))"},
    // no group: a filter that admits no unit
    {.name = "NoGroup", .gcFilter = "", .digits = "", .types = "", .whole = "(TARGET =\"T\").and.(GC = 8)"},
    // digits that name no group are ignored
    {.name = "NoSuchGroups", .gcFilter = "089x", .digits = "", .types = "",
     .whole = "(TARGET =\"T\").and.(GC = 8)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(GCFilter, GroupsTest, ::testing::ValuesIn(groupsRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypesWeight, FollowsTheNumberOfGroups)
{
    const int expected[] = {0, 2, 3, 5, 6, 7, 8, 10};
    for (int n = 0; n <= 7; ++n)
        EXPECT_EQ(typesWeight(n), expected[n]) << n << " groups";
    // only a hand-edited GCFilter is longer than seven characters
    EXPECT_EQ(typesWeight(12), 10);
    EXPECT_EQ(typesWeight(-3), 0);
}

TEST(GaugeValue, DefaultsGiveEightyAndAllGroupsAHundred)
{
    // start-up default: all units, groups 2 to 7
    EXPECT_EQ(categoryPart(0).weight * typesWeight(6), 80);
    // the filter dialog's first showing: all seven groups
    EXPECT_EQ(categoryPart(0).weight * typesWeight(7), 100);
    EXPECT_EQ(categoryPart(1).weight * typesWeight(0), 0);
}

TEST(StoredUnitFilter, PartsAndWeightsFromSIFilterAndGCFilter)
{
    const TUnitFilter startUp = storedUnitFilter(0, "234567");
    EXPECT_EQ(startUp.gaugeValue(), 80);
    EXPECT_EQ(startUp.expression(), "(TARGET =\"T\") .and. ((GC = 2) .or. (GC = 3) .or. (GC = 4) .or. (GC = 5) .or. "
                                    "(GC = 6) .or. (GC = 7))");
    // The group weight follows the stored text's length, as a hand-edited
    // value with a repeated digit shows; the groups are listed once.
    const TUnitFilter edited = storedUnitFilter(2, "5555555555");
    EXPECT_EQ(edited.typesExpr, "(GC = 5)");
    EXPECT_EQ(edited.gaugeValue(), 3 * 10);
    EXPECT_EQ(storedUnitFilter(1, "").expression(), "(TARGET =\"T\") .and. .not. SI.and.(GC = 8)");
}

} // namespace
