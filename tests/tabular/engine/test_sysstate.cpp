// The run state: the sixteen status codes and their messages as one table,
// the scan modes, what a reset and a column choice clear, the marker's
// expiry on a clock the test moves, HasNumberChar and TShrtIntList.

#include "tabular/engine/marker.h"
#include "tabular/engine/numprocessor.h"
#include "tabular/engine/shrtintlist.h"
#include "tabular/engine/sysstate.h"

#include <gtest/gtest.h>

namespace kemto::tabular {
namespace {

// What the two checks can have found for values and tokens. The code of a pair is 4 times the
// place of V plus the place of T plus 1, places counted from 0: values not checked with tokens
// defined gives 4 * 2 + 0 + 1 = 9.
enum class V { convertible, notConvertible, notChecked, noColumn };
enum class T { defined, notDefined, notChecked, noColumn };

struct StatusCase {
    int code;
    V values;
    T tokens;
    const char* message;
};

// A message has the token part first, then the value part, then the verdict. The verdict is OK for
// codes 1, 2 and 4 alone: the values must be convertible, and the tokens either checked or without
// a column. Undefined tokens do not stop a run, they give N.A. rows.
const StatusCase statusCases[] = {
    {1, V::convertible, T::defined, "Tokens all defined.\nValues all convertible.\nMultifactor Run OK."},
    {2, V::convertible, T::notDefined,
     "Tokens not all defined.\nGo to Token Library to fix.\n\nValues all convertible.\nMultifactor Run OK\nwith "
     "\"N.A.s\"."},
    {3, V::convertible, T::notChecked, "Tokens not checked out.\nValues all convertible.\nRun Not OK."},
    {4, V::convertible, T::noColumn, "No Token Column Selected.\nValues all convertible.\nSingle Factor Run OK"},
    {5, V::notConvertible, T::defined, "Tokens all defined.\nValues not all convertible.\nRun Not OK."},
    {6, V::notConvertible, T::notDefined,
     "Tokens not all defined.\nGo to Token Library to fix.\n\nValues not all convertible.\nRun Not OK."},
    {7, V::notConvertible, T::notChecked, "Tokens not checked out.\nValues not all convertible.\nRun Not OK."},
    {8, V::notConvertible, T::noColumn, "No Token Column Selected.\nValues not all convertible.\nRun Not OK."},
    {9, V::notChecked, T::defined, "Tokens all defined.\nValues not checked out.\nRun Not OK."},
    {10, V::notChecked, T::notDefined,
     "Tokens not all defined.\nGo to Token Library to fix.\n\nValues not checked out.\nRun Not OK."},
    {11, V::notChecked, T::notChecked, "Tokens not checked out.\nValues not checked out.\nRun Not OK."},
    {12, V::notChecked, T::noColumn, "No Token Column Selected.\nValues not checked out.\nRun Not OK."},
    {13, V::noColumn, T::defined, "Tokens all defined.\nNo Value Column Selected.\nRun Not OK."},
    {14, V::noColumn, T::notDefined,
     "Tokens not all defined.\nGo to Token Library to fix.\n\nNo Value Column Selected.\nRun Not OK."},
    {15, V::noColumn, T::notChecked, "Tokens not checked out.\nNo Value Column Selected.\nRun Not OK."},
    {16, V::noColumn, T::noColumn, "No Token Column Selected.\nNo Value Column Selected.\nRun Not OK."},
};

std::ostream& operator<<(std::ostream& os, const StatusCase& c) { return os << "code " << c.code; }

class StatusCodes : public ::testing::TestWithParam<StatusCase> {};

// Reaches the state through the operations the window and the checks call,
// in the order they call them.
TEST_P(StatusCodes, ComposeTheirMessage)
{
    const StatusCase& c = GetParam();
    TSysState s;
    s.Init();
    EXPECT_EQ(s.statusMessage, "Starting Anew");
    s.SetLoaded(true);
    // The columns are chosen before the checks are reported, since choosing either column clears
    // both checks. The other way round, the cases with a finished check would end as not checked.
    if (c.tokens != T::noColumn)
        s.SetTokenColumn(true, 2);
    if (c.values != V::noColumn)
        s.SetValueColumn(true, 1);
    // The argument is the outcome, not whether a check took place: false means that the values
    // were checked and are not all convertible. For the unchecked state the call is left out.
    if (c.values == V::convertible || c.values == V::notConvertible)
        s.SetValuesChecked(c.values == V::convertible);
    if (c.tokens == T::defined || c.tokens == T::notDefined)
        s.SetTokensChecked(c.tokens == T::defined);
    // ComposeStatus returns the code and also stores the message, so it has to run before the two
    // texts are read. Until then the text from Init stands.
    EXPECT_EQ(s.ComposeStatus(), c.code);
    EXPECT_EQ(s.statusMessage, c.message);
    EXPECT_EQ(s.GetStatusText(), c.message);
}

INSTANTIATE_TEST_SUITE_P(Status, StatusCodes, ::testing::ValuesIn(statusCases),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(SysState, ScanModeFollowsTheColumnChoices)
{
    TSysState s;
    s.Init();
    EXPECT_EQ(s.scanMode, smReset);
    s.SetValueColumn(true, 3);
    EXPECT_EQ(s.scanMode, smNoTokens);
    // The same column for values and tokens is a mode of its own; moving the tokens to column 1
    // below leads to the mode for a separate token column.
    s.SetTokenColumn(true, 3);
    EXPECT_EQ(s.scanMode, smSameColumn);
    s.SetTokenColumn(true, 1);
    EXPECT_EQ(s.scanMode, smTokenColumn);
    // A cleared token column leaves no token column.
    s.SetTokenColumn(false, 0);
    EXPECT_EQ(s.scanMode, smNoTokens);
    // Without a value column a token choice leaves the mode.
    TSysState t;
    t.Init();
    t.SetTokenColumn(true, 2);
    EXPECT_EQ(t.scanMode, smReset);
    // The token choice made earlier was kept although the mode did not move. The value column now
    // meets it in column 2, so the mode goes straight to smSameColumn.
    t.SetValueColumn(true, 2);
    EXPECT_EQ(t.scanMode, smSameColumn);
}

TEST(SysState, ChoicesAndResetsClearTheChecks)
{
    TSysState s;
    s.Init();
    s.SetLoaded(true);
    s.SetValueColumn(true, 1);
    s.SetTokenColumn(true, 2);
    // Checked, with values that do not convert. That is why the status below is 5 and not 9, which
    // stands for values not checked.
    s.SetValuesChecked(false);
    s.SetTokensChecked(true);
    s.singleFactorSet = true;
    EXPECT_EQ(s.ComposeStatus(), 5);

    // Choosing the value column again (an edit of the data) unchecks both
    // and drops the single-run factor.
    s.SetValueColumn(true, 1);
    EXPECT_FALSE(s.valuesChecked);
    EXPECT_FALSE(s.tokensChecked);
    EXPECT_FALSE(s.singleFactorSet);
    // Both columns are still chosen, so the code is 4 * 2 + 2 + 1 = 11 and not one of those for a
    // missing column.
    EXPECT_EQ(s.ComposeStatus(), 11);

    // A token choice unchecks both too.
    s.SetValuesChecked(true);
    s.SetTokensChecked(true);
    s.SetTokenColumn(true, 3);
    // Both checks had passed just before, so 11 shows that moving the token column dropped the
    // value check as well.
    EXPECT_EQ(s.ComposeStatus(), 11);

    // A new import forgets everything, the checks included, so the previous
    // file's results never stand for the next one.
    s.SetValuesChecked(false);
    s.Reset();
    EXPECT_FALSE(s.valuesChecked);
    EXPECT_FALSE(s.tokensChecked);
    EXPECT_FALSE(s.tableLoaded);
    EXPECT_EQ(s.scanMode, smReset);
    EXPECT_EQ(s.statusMessage, "Starting Anew");
    // Code 16 and not 11: the column choices are gone too, not just the checks made on them.
    EXPECT_EQ(s.ComposeStatus(), 16);
}

TEST(StatusMarker, StandsEightSecondsAndGoesAtTheNextTick)
{
    using namespace std::chrono;
    // A made-up time, so the test passes seconds by adding them and never sleeps. Tick and Show
    // take the time as an argument and do not read the clock themselves.
    const TStatusMarker::Clock::time_point t0 = TStatusMarker::Clock::time_point{} + hours(1000);
    TStatusMarker m;
    EXPECT_FALSE(m.Tick(t0)) << "nothing shown, nothing to clear";
    m.Show(t0);
    EXPECT_TRUE(m.markerShowing);
    EXPECT_FALSE(m.Tick(t0 + seconds(8)));
    // The limit lies slightly above eight seconds and is itself still inside: at 8.035200 seconds
    // the marker stands, one microsecond later it goes.
    EXPECT_FALSE(m.Tick(t0 + microseconds(8'035'200)));
    EXPECT_TRUE(m.markerShowing);
    // Tick returns true once, on the call that takes the marker down, which is the moment to clear
    // the display. Later ticks return false because nothing is showing.
    EXPECT_TRUE(m.Tick(t0 + microseconds(8'035'201)));
    EXPECT_FALSE(m.markerShowing);
    EXPECT_FALSE(m.Tick(t0 + seconds(20)));
    // A new marker starts its own eight seconds.
    m.Show(t0 + seconds(30));
    // Measured from the second Show at 30: 38 is 8 seconds on and within the limit, 39 is 9 and
    // past it. Counted from the first Show, the marker would go at once.
    EXPECT_FALSE(m.Tick(t0 + seconds(38)));
    EXPECT_TRUE(m.Tick(t0 + seconds(39)));
}

TEST(NumberChars, SignsAndDigitsAnywhere)
{
    EXPECT_FALSE(HasNumberChar("kg"));
    EXPECT_FALSE(HasNumberChar(""));
    // A full stop does not count as a number character; of the characters tried here, a digit, a
    // plus and a minus do, wherever they stand.
    EXPECT_FALSE(HasNumberChar("ft."));
    EXPECT_TRUE(HasNumberChar("m2"));
    EXPECT_TRUE(HasNumberChar("-x"));
    EXPECT_TRUE(HasNumberChar("a+b"));
}

TEST(ShrtIntList, AddsInTurnAndRefusesIndexesOutside)
{
    TShrtIntList list;
    // Add returns the index of the new entry, which is the count before the call.
    EXPECT_EQ(list.Add(60), 0);
    EXPECT_EQ(list.Add(-7), 1);
    // The largest 32-bit int must come back whole, so entries may not be narrowed to a shorter
    // type.
    EXPECT_EQ(list.Add(2147483647), 2);
    EXPECT_EQ(list.Count(), 3);
    list.SetItem(1, 20);
    EXPECT_EQ(list.GetItem(1), 20);
    EXPECT_EQ(list.GetItem(2), 2147483647);
    // Written out because the message is compared as well as the type. ADD_FAILURE records the
    // failure and goes on, so the checks further down still run.
    try {
        list.GetItem(3);
        ADD_FAILURE() << "an index equal to Count is outside";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    EXPECT_THROW(list.SetItem(-1, 0), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear leaves no valid index, so even 0 is refused.
    EXPECT_THROW(list.GetItem(0), EListError);
}

} // namespace
} // namespace kemto::tabular
