// Exact decimal arithmetic behind the engine's digits: products, sums with
// cancellation, quotients cut short, and rounding by every following digit.

#include "conversion/engine/exactdecimal.h"

#include <gtest/gtest.h>

#include <string>

namespace kemto::conversion::exact {
namespace {

// Checks results in their stored form, where a value is digits times ten to the power exp, with
// the sign held apart. Expected values are spelled out as a DecimalText and compared field by
// field, so a right value with a trailing zero left in its digits still fails. The later tests
// follow a result onwards, from a quotient into roundsUp and from a Decimal into a long double.
struct DecimalText {
    const char* digits;
    long long exp;
    bool negative;
};

void expectDecimal(const Decimal& d, const DecimalText& want)
{
    EXPECT_EQ(d.digits, want.digits);
    EXPECT_EQ(d.exp, want.exp);
    EXPECT_EQ(d.negative, want.negative);
}

TEST(ExactDecimal, ProductsAndSums)
{
    // 2.54 × 0.3048 = 0.774192; trailing zeros go into the exponent.
    expectDecimal(multiply(makeDecimal("254", -2), makeDecimal("3048", -4)), {"774192", -6, false});
    // Leading zeros go as well: 25 × -40 = -1000, kept as "1" with exponent 3.
    expectDecimal(multiply(makeDecimal("0025", 0), makeDecimal("40", 0, true)), {"1", 3, true});
    // The 22-digit product is too long for a 64-bit integer.
    expectDecimal(multiply(makeDecimal("999999999999999999999", 0), makeDecimal("9", 0)),
                  {"8999999999999999999991", 0, false});
    // Zero has one form: no digits, exponent 0, not negative, whatever exponent came in.
    expectDecimal(multiply(makeDecimal("000", 5), makeDecimal("7", 0)), {"", 0, false});
    // 273.1500000001 - 273.15: nothing is lost to the cancellation.
    expectDecimal(add(makeDecimal("2731500000001", -10), makeDecimal("27315", -2, true)), {"1", -10, false});
    expectDecimal(add(makeDecimal("5", -1), makeDecimal("45967", -2, true)), {"45917", -2, true});
    expectDecimal(add(makeDecimal("27315", -2), makeDecimal("27315", -2, true)), {"", 0, false});
    // 9.995 + 0.005 = 10.000: the carry adds a digit, then the zeros move into the exponent.
    expectDecimal(add(makeDecimal("9995", -3), makeDecimal("5", -3)), {"1", 1, false});
}

TEST(ExactDecimal, QuotientsCutShortStayInsideTheirInterval)
{
    // 360 / 9 is exact; 1 / 9 is not, and its last digit stands for the rest.
    const Decimal whole = divide(makeDecimal("36", 1), 9, -5);
    expectDecimal(whole, {"4", 1, false});
    EXPECT_FALSE(whole.cutShort);
    const Decimal ninth = divide(makeDecimal("1", 0, true), 9, -4);
    expectDecimal(ninth, {"11111", -5, true});
    EXPECT_TRUE(ninth.cutShort);
    // 22.05/9 = 2.45 exactly: a true half; 22.0500001/9 lies above it.
    EXPECT_FALSE(divide(makeDecimal("2205", -2), 9, -30).cutShort);
    const Decimal above = divide(makeDecimal("220500001", -7), 9, -40);
    // The quotient starts 2.4500000111, so after "24" comes "500000111", just over a half. The
    // view points into above.digits, so above must outlive it.
    EXPECT_TRUE(roundsUp("24", std::string_view(above.digits).substr(2)));
}

TEST(ExactDecimal, ReadsAsTheNearestExtendedValue)
{
    long double v = 0;
    EXPECT_EQ(toReal(makeDecimal("45967", -2, true), v), ReadStatus::ok);
    EXPECT_EQ(v, -459.67L);
    EXPECT_EQ(toReal(makeDecimal("1", 6000), v), ReadStatus::overflow);
    EXPECT_EQ(toReal(Decimal{}, v), ReadStatus::ok);
    EXPECT_EQ(v, 0);
}

struct RoundCase {
    const char* kept;
    const char* following;
    bool up;
};

TEST(RoundingByFollowingDigits, OnlyAnExactHalfGoesToEven)
{
    // A tie keeps an even last digit (24) and raises an odd one (25), and zeros after the 5 leave
    // it a tie.
    const RoundCase cases[] = {
        {"24", "5", false},          {"24", "50000", false}, {"25", "5", true}, {"24", "5000000000001", true},
        {"24", "4999999999", false}, {"24", "6", true},      {"24", "", false}, {"9", "9", true},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + "|" + c.following);
        EXPECT_EQ(roundsUp(c.kept, c.following), c.up);
    }
    std::string nines = "999";
    // The carry runs through all three nines and lengthens the string in place.
    incrementDigits(nines);
    EXPECT_EQ(nines, "1000");
}

} // namespace
} // namespace kemto::conversion::exact
