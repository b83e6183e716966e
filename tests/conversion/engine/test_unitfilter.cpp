// The unit-list filter's expressions and weights, apart from the dialog.
#include "conversion/engine/unitfilter.h"

#include <gtest/gtest.h>

using namespace kemto::conversion;

namespace {

struct CategoryRow {
    int siFilter;
    const char* expression;
    int weight;
};

class CategoryPartTest : public ::testing::TestWithParam<CategoryRow> {};

TEST_P(CategoryPartTest, ExpressionAndWeight)
{
    const CategoryRow& r = GetParam();
    const CategoryPart p = categoryPart(r.siFilter);
    EXPECT_EQ(p.expression, r.expression);
    EXPECT_EQ(p.weight, r.weight);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SIFilter, CategoryPartTest,
                         ::testing::Values(CategoryRow{0, "(TARGET =\"T\")", 10},
                                           CategoryRow{1, "(TARGET =\"T\") .and. .not. SI", 7},
                                           CategoryRow{2, "(TARGET =\"T\") .and. SI", 3},
                                           // any other stored value counts as SI
                                           CategoryRow{9, "(TARGET =\"T\") .and. SI", 3},
                                           CategoryRow{-1, "(TARGET =\"T\") .and. SI", 3}));
// clang-format on

struct GroupsRow {
    const char* gcFilter;
    const char* digits; // ticked groups written back
    const char* types;  // subject-group expression
    const char* whole;  // with category 0
};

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
INSTANTIATE_TEST_SUITE_P(
    GCFilter, GroupsTest,
    ::testing::Values(
        GroupsRow{"25", "25", "(GC = 2) .or. (GC = 5)", "(TARGET =\"T\") .and. ((GC = 2) .or. (GC = 5))"},
        // digits in any order and repeated still list each group once, ascending
        GroupsRow{"5225", "25", "(GC = 2) .or. (GC = 5)", "(TARGET =\"T\") .and. ((GC = 2) .or. (GC = 5))"},
        GroupsRow{"7", "7", "(GC = 7)", "(TARGET =\"T\") .and. ((GC = 7))"},
        // no group: a filter that admits no unit
        GroupsRow{"", "", "", "(TARGET =\"T\").and.(GC = 8)"},
        // digits that name no group are ignored
        GroupsRow{"089x", "", "", "(TARGET =\"T\").and.(GC = 8)"}));
// clang-format on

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

} // namespace
