// The calculator window's logic without the window: the coverage-factor
// lookup, the covariance dialog's list rebuild and Calculate's report.

#include "expression/engine/calcreport.h"
#include "expression/engine/coverage.h"
#include "expression/engine/covpairs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using namespace kemto;
using namespace kemto::expr;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Rows for 2, 5 and 10 degrees of freedom; k of level i is dof + i / 10.
std::vector<CoverageTableRow> smallTable()
{
    std::vector<CoverageTableRow> rows;
    // The gaps between 2, 5 and 10 leave room for lookups that fall between two rows, below the
    // first and above the last.
    for (int dof : {2, 5, 10}) {
        CoverageTableRow row;
        row.degreesOfFreedom = dof;
        // Without the cast the division would be an integer one and the offset 0 for each level
        // below 10. Long double also matches the L literals, which EXPECT_EQ compares exactly: row
        // 5, level 3 gives 5 + 3 / 10 = 5.3.
        for (std::size_t i = 0; i < row.k.size(); ++i)
            row.k[i] = dof + static_cast<long double>(i) / 10;
        rows.push_back(row);
    }
    return rows;
}

// nu is the degrees of freedom to look up, level an index into the k values of a row, and k the
// factor expected from smallTable.
struct LookupCase {
    const char* name;
    int nu;
    std::size_t level;
    long double k;
};

// googletest prints a parameter through this operator, so a failure shows the name of the case
// instead of its bytes.
std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.name; }

class CoverageLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CoverageLookup, FindsTheRow)
{
    // A lookup for 7 stops at the row for 5 and, at level 1, yields 5.1. One for 51 runs past the
    // table and takes the row for 10, which at level 4 yields 10.4.
    EXPECT_EQ(CoverageFactor(smallTable(), GetParam().nu, GetParam().level), GetParam().k);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, CoverageLookup, ::testing::Values(
    LookupCase{"Exact", 5, 3, 5.3L},
    LookupCase{"ExactFirst", 2, 0, 2},
    LookupCase{"ExactLast", 10, 5, 10.5L},
    LookupCase{"BetweenTakesTheRowBelow", 7, 1, 5.1L},
    LookupCase{"BelowTheFirstTakesTheFirst", 1, 2, 2.2L},
    LookupCase{"AboveTheLastTakesTheLast", 51, 4, 10.4L}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CoverageLookup, EmptyTableAndDegreesOfFreedom)
{
    // An empty table yields 0, so a caller gets a number and no exception.
    EXPECT_EQ(CoverageFactor({}, 3, 0), 0);
    // One less than the count of variables, held at 0: none gives 0 and not -1, and seven give 6.
    EXPECT_EQ(DegreesOfFreedom(0), 0);
    EXPECT_EQ(DegreesOfFreedom(1), 0);
    EXPECT_EQ(DegreesOfFreedom(7), 6);
}

// names are the variables on offer, stored the pairs already entered, and cur1 and cur2 the names
// chosen so far in the row being edited, empty when not chosen. first and second are the lists
// expected for its two columns.
struct RebuildCase {
    const char* name;
    std::vector<std::string> names;
    std::vector<CovariancePair> stored;
    std::string cur1, cur2;
    std::vector<std::string> first, second;
};

std::ostream& operator<<(std::ostream& os, const RebuildCase& c) { return os << c.name; }

class PairLists : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(PairLists, OfferOnlyPossiblePairs)
{
    const RebuildCase& c = GetParam();
    // The count of names sets the limit: with n variables a name can stand in n - 1 pairs and is
    // then offered no more. With a, aa and b and the pairs a-aa and aa-b, aa has reached 2 and
    // drops out, while a and b, with one pair each, stay.
    const PairChoices lists = RebuildPairChoices(c.names, c.stored, c.cur1, c.cur2, static_cast<int>(c.names.size()));
    EXPECT_EQ(lists.first, c.first);
    EXPECT_EQ(lists.second, c.second);
}

const std::vector<std::string> abc{"a", "b", "c"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rebuild, PairLists, ::testing::Values(
    // One variable: it stands in 0 pairs, as many as there are others.
    RebuildCase{"OneVariable", {"a"}, {}, "", "", {}, {}},
    RebuildCase{"NewRowOffersAll", abc, {{"a", "b"}}, "", "", abc, abc},
    // After a is chosen, VAR2 offers neither a nor its partner b.
    RebuildCase{"PartnerLeftOut", abc, {{"a", "b"}}, "a", "", {"a", "b", "c"}, {"c"}},
    RebuildCase{"EitherSide", abc, {{"b", "a"}}, "", "a", {"c"}, {"a", "b", "c"}},
    // Every name in two pairs with three variables: nothing more to offer.
    RebuildCase{"AllPairsStored", abc, {{"a", "b"}, {"a", "c"}, {"b", "c"}}, "", "", {}, {}},
    RebuildCase{"DoubledNamesCountInTheirSlot", {"a", "aa", "b"}, {{"a", "aa"}, {"aa", "b"}}, "", "",
                {"a", "b"}, {"a", "b"}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PairLists, SamePairInEitherOrder)
{
    EXPECT_TRUE(SamePair({"a", "f"}, {"f", "a"}));
    EXPECT_TRUE(SamePair({"a", "zz"}, {"a", "zz"}));
    // One shared name is not enough; both must match.
    EXPECT_FALSE(SamePair({"a", "f"}, {"a", "zz"}));
}

// Calculate for a*b with a = 2 +- 0.1 and b = 3 +- 0.2.
class Calculation : public ::testing::Test {
protected:
    // Only the uncertainty engine gets a text here. The equation stays empty and the values wait
    // in rows, because the tests hand all three to RunCalculation, which brings them together.
    void SetUp() override
    {
        engine.SetText("a*b");
        rows = {{"a", 2, 0.1L}, {"b", 3, 0.2L}};
    }
    TUncEval engine;
    TEquation equation;
    std::vector<VariableRow> rows;
    std::vector<CoverageTableRow> table = smallTable();
};

TEST_F(Calculation, ReportsInputsCovariancesAuditsAndCoverage)
{
    // The pair is given as ba, yet the report below must list it as 'a' , 'b'. The derivatives of
    // a*b are 3 and 2, so the squared uncertainty is 0.3^2 + 0.4^2 + 2 * 3 * 2 * 0.01 = 0.37,
    // whose root is the 0.608276253029822 in the closing lines.
    engine.SetCovariance("ba", 0.01L);
    // The options ask for coverage and name the table and level 3 in it; the percentage is a text
    // that the report repeats.
    const CalculationOutcome out = RunCalculation(engine, equation, rows, {true, &table, 3, "95.45%"}, '.');
    ASSERT_EQ(out.kind, CalculationOutcome::Kind::Done);
    EXPECT_EQ(out.value, 6);
    EXPECT_EQ(out.degreesOfFreedom, 1);
    // One degree of freedom lies below the first row: its k, 2.3.
    ASSERT_TRUE(out.k);
    EXPECT_EQ(*out.k, 2.3L);
    const std::vector<std::string>& l = out.lines;
    // The first ten lines are compared whole, tabs included, which fixes the start of the audit at
    // index 10.
    EXPECT_THAT(std::vector<std::string>(l.begin(), l.begin() + 10),
                ElementsAre("WITH VARIABLES SET AT:", "Variable\t\tValue\t\tStandard ", "\t\t\t\tUncertainty",
                            "a\t\t2\t\t0.1", "b\t\t3\t\t0.2", "", "WITH COVARIANCE SET AT:", "Variables\t\tCovariance",
                            "'a' , 'b'\t\t0.01", ""));
    EXPECT_EQ(l[10], "STEPWISE AUDIT OF CALCULATION:");
    EXPECT_THAT(l, Contains("answer = 6"));
    EXPECT_THAT(l, Contains("STEPWISE AUDIT OF STANDARD UNCERTAINTY CALCULATION:"));
    // The factor is shown with two decimals, the products with up to 15 significant digits:
    // 0.608276253029822 times 2.3 is 1.39903538196859.
    const std::vector<std::string> tail{"To achieve specified percentage accuracy,",
                                        "Standard Uncertainty must be multiplied by:",
                                        "2.30",
                                        "0.608276253029822 times 2.30 =",
                                        "1.39903538196859",
                                        "An range of plus or minus 1.39903538196859 will cover a percentage of 95.45%",
                                        "",
                                        "Expression Kemto 1.11"};
    // Counted from the end, so the test does not depend on how many steps the two audits write.
    EXPECT_EQ(std::vector<std::string>(l.end() - 8, l.end()), tail);
}

TEST_F(Calculation, NoCoverageLinesWithoutDegreesOfFreedomOrWhenNotAsked)
{
    // The table is supplied but the first option is false, so k stays unset. No covariance was set
    // either, which gives the NONE SET line.
    const CalculationOutcome notAsked = RunCalculation(engine, equation, rows, {false, &table, 0, "68.27%"}, '.');
    EXPECT_FALSE(notAsked.k);
    EXPECT_THAT(notAsked.lines, Contains("NONE SET"));
    EXPECT_THAT(notAsked.lines, ::testing::Not(Contains("To achieve specified percentage accuracy,")));

    engine.SetText("a*2");
    // Coverage is asked for this time, but one variable leaves 1 - 1 = 0 degrees of freedom, so no
    // factor is looked up and the report goes straight to its closing line.
    const CalculationOutcome oneVariable = RunCalculation(engine, equation, {{"a", 2, 0.1L}},
                                                          {true, &table, 0, "68.27%"}, '.');
    EXPECT_EQ(oneVariable.degreesOfFreedom, 0);
    EXPECT_FALSE(oneVariable.k);
    EXPECT_EQ(oneVariable.lines.back(), "Expression Kemto 1.11");
}

TEST_F(Calculation, EndsWhereItFails)
{
    // The function does not evaluate: the lines up to the audit stay.
    engine.SetText("a/b");
    // With b at 0 the division fails. The heading of the audit and the blank line before its first
    // step are then the last two lines of the report.
    CalculationOutcome out = RunCalculation(engine, equation, {{"a", 1, 0}, {"b", 0, 0}}, {}, '.');
    EXPECT_EQ(out.kind, CalculationOutcome::Kind::EvaluationFailed);
    EXPECT_EQ(out.lines.back(), "");
    EXPECT_EQ(out.lines[out.lines.size() - 2], "STEPWISE AUDIT OF CALCULATION:");

    // Covariances no standard uncertainties can have.
    engine.SetText("a+b");
    // Both derivatives of a+b are 1, so the squared uncertainty would be 1 + 1 + 2 * (-5) = -8,
    // which has no real root. The value itself still evaluates, hence a different kind of failure.
    engine.SetCovariance("ab", -5);
    out = RunCalculation(engine, equation, {{"a", 1, 1}, {"b", 1, 1}}, {}, '.');
    EXPECT_EQ(out.kind, CalculationOutcome::Kind::UncertaintyFailed);
    EXPECT_THAT(out.message, ::testing::HasSubstr("negative"));
}

} // namespace
