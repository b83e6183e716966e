// The carry-over lists: what each move does to both lists, the record
// number that never leaves the column list, items that keep their field
// numbers when two fields share a label, and what OK keeps.

#include "tabular/engine/carryover.h"

#include <gtest/gtest.h>

#include <functional>

namespace kemto::tabular {
namespace {

// RECORD_NO, then five columns; "Values" twice (an imported column titled
// so and the value column the window relabelled).
const std::vector<std::string> labels{"RECORD_NO", "Values", "Width", "Values", "Tokens", "Notes"};

std::vector<int> fields(const std::vector<TCarryItem>& items)
{
    std::vector<int> f;
    for (const TCarryItem& i : items)
        f.push_back(i.field);
    return f;
}

struct MoveCase {
    const char* name;
    std::vector<int> carriedAtStart;
    std::function<void(TCarryOver&)> move;
    std::vector<int> columns; // field numbers left to right
    std::vector<int> carried;
    const char* countText;
};

std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

const MoveCase moveCases[] = {
    {"OpeningShowsTheCarriedInTheirOrder", {4, 2}, [](TCarryOver&) {}, {0, 1, 3, 5}, {4, 2}, ""},
    {"OpeningDropsTheRecordNumberRepeatsAndStrangers", {0, 3, 3, 9, -1}, [](TCarryOver&) {}, {0, 1, 2, 4, 5}, {3}, ""},
    {"AddTakesTheSelectedFromTheLastAndNeverTheRecordNumber",
     {},
     [](TCarryOver& c) {
         c.Add({0, 2, 4, 2, 17});
     },
     {0, 1, 3, 5},
     {4, 2},
     ""},
    {"AddAllTakesEveryColumnFromTheLast",
     {},
     [](TCarryOver& c) { c.AddAll(); },
     {0},
     {5, 4, 3, 2, 1},
     onlyTopThreeText},
    {"RemoveGivesBackFromTheLast",
     {1, 2, 3},
     [](TCarryOver& c) {
         c.Remove({0, 2});
     },
     {0, 4, 5, 3, 1},
     {2},
     ""},
    {"RemoveAll", {1, 2, 3}, [](TCarryOver& c) { c.RemoveAll(); }, {0, 4, 5, 3, 2, 1}, {}, ""},
    {"FourCarriedSayOnlyThreeCount",
     {1, 2, 3},
     [](TCarryOver& c) { c.Add({1}); },
     {0, 5},
     {1, 2, 3, 4},
     onlyTopThreeText},
    {"DropOnTheCarriedListKeepsTheOrderAndTheRecordNumber",
     {},
     [](TCarryOver& c) {
         c.Drop(TCarrySide::columns, {0, 1, 4}, TCarrySide::carried);
     },
     {0, 2, 3, 5},
     {1, 4},
     ""},
    {"DropOnTheColumnListTakesEverySelected",
     {1, 2, 3},
     [](TCarryOver& c) {
         c.Drop(TCarrySide::carried, {0, 2}, TCarrySide::columns);
     },
     {0, 4, 5, 1, 3},
     {2},
     ""},
    {"DropOnTheCarriedListItStartedInChangesNothing",
     {1, 2, 3},
     [](TCarryOver& c) {
         c.Drop(TCarrySide::carried, {0, 1}, TCarrySide::carried);
     },
     {0, 4, 5},
     {1, 2, 3},
     ""},
    {"DropOnTheColumnListItStartedInChangesNothing",
     {},
     [](TCarryOver& c) {
         c.Drop(TCarrySide::columns, {0, 1}, TCarrySide::columns);
     },
     {0, 1, 2, 3, 4, 5},
     {},
     ""},
};

class CarryMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CarryMoves, LeaveBothLists)
{
    const MoveCase& c = GetParam();
    TCarryOver lists(labels, c.carriedAtStart);
    c.move(lists);
    EXPECT_EQ(fields(lists.columns()), c.columns);
    EXPECT_EQ(fields(lists.carried()), c.carried);
    EXPECT_EQ(lists.CountText(), c.countText);
    // Every item shows its own field's label.
    for (TCarrySide side : {TCarrySide::columns, TCarrySide::carried})
        for (const TCarryItem& i : lists.list(side))
            EXPECT_EQ(i.label, labels[static_cast<size_t>(i.field)]);
}

INSTANTIATE_TEST_SUITE_P(Carry, CarryMoves, ::testing::ValuesIn(moveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarryResult, KeepsTheFirstThreeCarriedFieldsByNumber)
{
    TCarryOver lists(labels, {});
    lists.AddAll();
    EXPECT_EQ(lists.Result(), (std::vector<int>{5, 4, 3}));

    // The second "Values" chosen is the second carried: its label alone
    // would name the first.
    TCarryOver same(labels, {});
    same.Add({3});
    EXPECT_EQ(same.Result(), std::vector<int>{3});
    TCarryOver reopened(labels, same.Result());
    EXPECT_EQ(fields(reopened.carried()), std::vector<int>{3});
    EXPECT_EQ(fields(reopened.columns()), (std::vector<int>{0, 1, 2, 4, 5}));
}

TEST(CarryResult, AnEmptyTableOffersNothing)
{
    TCarryOver lists({}, {1, 2});
    lists.AddAll();
    lists.Add({0});
    EXPECT_TRUE(lists.columns().empty());
    EXPECT_TRUE(lists.Result().empty());
}

} // namespace
} // namespace kemto::tabular
