// What a factor row may hold: the factor, the power of ten and the
// significance, as the entry of new factors and the factor editor check them.
#include "conversion/engine/factorrules.h"

#include "tests/conversion/engine/row_name.h"

#include <gtest/gtest.h>

using namespace kemto::conversion;

namespace {

// Runs tables of typed text through the checks for factors, powers and significances. A check
// returns an optional message, and an empty optional means the text is accepted, so the tests
// compare ok with the absence of a message. The three parameterised suites share this row type,
// while the plain tests between them cover the decimal character, the exact messages and the
// values that get stored.
struct TextRow {
    const char* name;
    const char* text;
    bool ok;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TextRow.
// Without it a row would be printed as raw bytes.
void PrintTo(const TextRow& r, std::ostream* os) { *os << r.name; }

class Factors : public ::testing::TestWithParam<TextRow> {};
TEST_P(Factors, Checked)
{
    const auto problem = factorFieldProblem(GetParam().text);
    // When a row is refused unexpectedly, the output shows the reason. value_or covers the
    // opposite failure, where there is no message to read.
    EXPECT_EQ(!problem.has_value(), GetParam().ok) << problem.value_or("");
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Factors, ::testing::Values(
    TextRow{"digits", "3048", true},
    TextRow{"decimal", "3.048", true},
    TextRow{"leading point", ".5", true},
    TextRow{"trailing point", "5.", true},
    TextRow{"small", "0.0001", true},
    TextRow{"empty", "", false},
    TextRow{"zero", "0", false},
    TextRow{"zeros", "0.000", false},
    TextRow{"two points", "1.2.3", false},
    TextRow{"points only", "..", false},
    TextRow{"point only", ".", false},
    TextRow{"blank", " ", false},
    TextRow{"inner blank", "1 234", false},
    TextRow{"minus", "-2.5", false},
    TextRow{"exponent", "1E5", false},
    TextRow{"comma", "2,54", false}), kemto::test::RowNameOf{});
// clang-format on

TEST(FactorRules, TheProgramsDecimalCharacterInTheBox)
{
    // The decimal character replaces the point instead of joining it: with ',' set, "2.54" is
    // refused.
    EXPECT_FALSE(factorProblem("2,54", ',').has_value());
    EXPECT_TRUE(factorProblem("2.54", ',').has_value());
    // The stored form has a point whatever character was typed, which matches factorFieldProblem
    // refusing "2,54" in the table above.
    EXPECT_EQ(storedFactor("2,54", ','), "2.54");
    EXPECT_TRUE(factorCharAllowed(U',', ','));
    EXPECT_FALSE(factorCharAllowed(U'.', ','));
    EXPECT_FALSE(factorCharAllowed(U' ', '.'));
    EXPECT_EQ(*factorProblem("0", '.'), "A factor must be a number above zero. You entered \"0\"");
}

// The box check lets through unfinished input, so an empty text or a lone sign passes. The limits
// -99 and 99 are themselves allowed.
class PowerBox : public ::testing::TestWithParam<TextRow> {};
TEST_P(PowerBox, Checked) { EXPECT_EQ(!powerBoxProblem(GetParam().text).has_value(), GetParam().ok); }
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PowerBox, ::testing::Values(
    TextRow{"empty", "", true},
    TextRow{"minus alone", "-", true},
    TextRow{"plus alone", "+", true},
    TextRow{"negative", "-12", true},
    TextRow{"lowest", "-99", true},
    TextRow{"highest", "99", true},
    TextRow{"signed", "+5", true},
    TextRow{"too low", "-100", false},
    TextRow{"too high", "100", false},
    TextRow{"inner sign", "1-2", false},
    TextRow{"letter", "x1", false},
    TextRow{"fraction", "1.5", false}), kemto::test::RowNameOf{});
// clang-format on

TEST(PowerRules, MessagesAndStoredValues)
{
    // Three messages for three stages: "x1" fails on its first character, "1-2" on a later one,
    // and "100" is well formed but out of range.
    EXPECT_EQ(*powerBoxProblem("x1"),
              "In a power, the first character must be a Number or \"+\" or \"-\". You entered \"x1\"");
    EXPECT_EQ(*powerBoxProblem("1-2"), "Only numbers are valid after the first character. You entered \"1-2\"");
    EXPECT_EQ(*powerBoxProblem("100"), "A power of ten must be a whole number from -99 to 99. You entered \"100\"");
    // A sign without digits passes the box check, so it needs a value here, and that is 0.
    EXPECT_EQ(storedPower("-"), 0);
    EXPECT_EQ(storedPower("+"), 0);
    EXPECT_EQ(storedPower("-12"), -12);
    // The field check differs from the box check: blanks around the number are accepted, but an
    // empty text is refused.
    EXPECT_FALSE(powerFieldProblem(" -5 ").has_value());
    EXPECT_TRUE(powerFieldProblem("1.5").has_value());
    EXPECT_TRUE(powerFieldProblem("").has_value());
    EXPECT_TRUE(powerFieldProblem("120").has_value());
}

class Significances : public ::testing::TestWithParam<TextRow> {};
// Accepted are a capital "E" alone or a number such as 4 or 12. The two can't be mixed, so "E1"
// fails, and case matters.
TEST_P(Significances, Checked) { EXPECT_EQ(!significanceProblem(GetParam().text).has_value(), GetParam().ok); }
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Significances, ::testing::Values(
    TextRow{"exact", "E", true},
    TextRow{"one digit", "4", true},
    TextRow{"two digits", "12", true},
    TextRow{"empty", "", false},
    TextRow{"small e", "e", false},
    TextRow{"E with digit", "E1", false},
    TextRow{"letter", "x", false}), kemto::test::RowNameOf{});
// clang-format on

} // namespace
