// The significant-figure engine: rounding modes, answer formats with both
// character sets, ambiguous zeros, scientific amounts, temperatures through
// the engine, zero answers and the failures it raises.

#include "conversion/engine/cruncher.h"
#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace kemto::conversion {
namespace {

// The decimal and thousands characters always change together, so a row names them as one pair.
struct Chars {
    char dec;
    char thou;
};
constexpr Chars pointComma{'.', ','};
constexpr Chars commaPoint{',', '.'};

// One conversion and the four texts it must give. The rows use designated initialisers, which must
// follow the order of declaration, so moving a field here breaks the table.
struct ConvCase {
    const char* name;
    Chars chars = pointComma;
    // Written with the row's own characters, as is the factor: "1,2345" times "3,05" under
    // commaPoint.
    const char* value;
    bool inExact = false;
    // In these rows Standard keeps the last candidate whose error is still above the allowed one,
    // and Liberal goes one digit further. For 1.2345 times 3.05 = 3.765225 the allowed error is
    // 0.5/305, about 0.0016; 38 gives 0.013 and 377 gives 0.0013, so Standard answers 3.8 and
    // Liberal 3.77.
    int mode = rmStandard;
    const char* factor;
    // A power of ten applied to the factor: "3.048" with -1 is 0.3048, so 12 gives 3.6576.
    int power = 0;
    // An exact factor adds no error of its own; the amount's error alone then limits the answer.
    bool facExact = false;
    // The "rg" rows are plain multiplications. The temperature rows name the scale they come from
    // and the one they go to, as "fc" turns 212 into 100.
    const char* code = "rg";
    // Answer formats 0 to 3.
    const char* thou;
    // An answer without a fraction still ends in the decimal symbol, as "12300.", except for a
    // plain "0".
    const char* noThou;
    // One digit before the decimal symbol, then a blank and the exponent: 12300 from three digits
    // is "1.23 E4".
    const char* sci;
    // Groups of three counted outwards from the decimal symbol on both sides. A fraction that ends
    // in a complete group keeps the blank after it, so ".123 456 " ends in a blank on purpose.
    const char* blanks;
    // The digits whose rounding error ansRE must be (0.5 divided by them);
    // nullptr where ansRE is not set by the run.
    const char* ansREOf = nullptr;
};

// GoogleTest prints the parameter through this operator, so a failure shows the row's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const ConvCase& c) { return os << c.name; }

// clang-format off
const ConvCase convCases[] = {
    // 2.54 (error 0.5/254) times an exact 1: candidates 3, 25, 254.
    {.name = "Standard254", .value = "2.54", .factor = "1", .facExact = true,
     .thou = "2.5", .noThou = "2.5", .sci = "2.5 E0", .blanks = "2.5", .ansREOf = "25"},
    {.name = "Liberal254", .value = "2.54", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "2.54", .noThou = "2.54", .sci = "2.54 E0", .blanks = "2.54", .ansREOf = "254"},
    {.name = "BestFit254", .value = "2.54", .mode = rmBestFit, .factor = "1", .facExact = true,
     .thou = "2.54", .noThou = "2.54", .sci = "2.54 E0", .blanks = "2.54", .ansREOf = "254"},
    {.name = "None254", .value = "2.54", .mode = rmNone, .factor = "1", .facExact = true,
     .thou = "2.54000000000", .noThou = "2.54000000000", .sci = "2.54000000000 E0", .blanks = "2.540 000 000 00"},
    // The first candidate of 2.54 rounds by every digit that follows: 3.
    {.name = "FirstCandidateRoundsUp", .value = "2.54", .inExact = true, .factor = "1.0",
     .thou = "3.", .noThou = "3.", .sci = "3. E0", .blanks = "3.", .ansREOf = "3"},
    {.name = "ExactTimesExact", .value = "1234.5678", .inExact = true, .factor = "1", .facExact = true,
     .thou = "1,234.56780000", .noThou = "1234.56780000", .sci = "1.23456780000 E3", .blanks = "1 234.567 800 00"},
    {.name = "ExactTimesExactComma", .chars = commaPoint, .value = "1234,5678", .inExact = true, .factor = "1",
     .facExact = true,
     .thou = "1.234,56780000", .noThou = "1234,56780000", .sci = "1,23456780000 E3", .blanks = "1 234,567 800 00"},
    // Extended precision keeps the twelfth digit of exact products.
    {.name = "ExactFootTwelve", .value = "12", .inExact = true, .mode = rmLiberal, .factor = "3.048", .power = -1,
     .facExact = true,
     .thou = "3.65760000000", .noThou = "3.65760000000", .sci = "3.65760000000 E0", .blanks = "3.657 600 000 00"},
    {.name = "ExactTiny", .value = "7", .inExact = true, .mode = rmLiberal, .factor = "1.1", .power = -21,
     .facExact = true,
     .thou = ".00000000000000000000770000000000", .noThou = ".00000000000000000000770000000000",
     .sci = "7.70000000000 E-21", .blanks = ".000 000 000 000 000 000 007 700 000 000 00"},
    // An exact half goes to the even neighbour; anything past it rounds up.
    {.name = "TieToEvenLiberal", .value = "2.45", .inExact = true, .mode = rmLiberal, .factor = "1.0",
     .thou = "2.4", .noThou = "2.4", .sci = "2.4 E0", .blanks = "2.4", .ansREOf = "24"},
    {.name = "TieToEvenStandard", .value = "2.45", .inExact = true, .factor = "1.0",
     .thou = "2.", .noThou = "2.", .sci = "2. E0", .blanks = "2.", .ansREOf = "2"},
    {.name = "PastHalfRoundsUp", .value = "2.451", .inExact = true, .mode = rmLiberal, .factor = "1.0",
     .thou = "2.5", .noThou = "2.5", .sci = "2.5 E0", .blanks = "2.5", .ansREOf = "25"},
    {.name = "TieOddRoundsUp", .value = "2.55", .inExact = true, .mode = rmLiberal, .factor = "1.0",
     .thou = "2.6", .noThou = "2.6", .sci = "2.6 E0", .blanks = "2.6", .ansREOf = "26"},
    // Judged by every digit of the product, also past the twelfth: no tie.
    {.name = "PastHalfBeyondTwelveDigits", .value = "2.4500000000001", .inExact = true, .mode = rmLiberal,
     .factor = "1.0",
     .thou = "2.5", .noThou = "2.5", .sci = "2.5 E0", .blanks = "2.5", .ansREOf = "25"},
    {.name = "PastHalfFromTheFactor", .value = "2.45", .factor = "1.0000000000000002", .facExact = true,
     .thou = "2.5", .noThou = "2.5", .sci = "2.5 E0", .blanks = "2.5", .ansREOf = "25"},
    // A carry raises the exponent.
    {.name = "CarryLiberal", .value = "9.996", .inExact = true, .mode = rmLiberal, .factor = "1.00",
     .thou = "10.0", .noThou = "10.0", .sci = "1.00 E1", .blanks = "10.0", .ansREOf = "100"},
    {.name = "CarryStandard", .value = "9.996", .inExact = true, .factor = "1.00",
     .thou = "10.", .noThou = "10.", .sci = "1.0 E1", .blanks = "10.", .ansREOf = "10"},
    // No honest digit: the one-digit candidate already meets the error.
    {.name = "TooFewDigitsStandard", .value = "5", .factor = "1.9", .facExact = true,
     .thou = "R.E. too high", .noThou = "R.E. too high", .sci = "R.E. too high", .blanks = "R.E. too high"},
    {.name = "TooFewDigitsLiberal", .value = "5", .mode = rmLiberal, .factor = "1.9", .facExact = true,
     .thou = "R.E. too high", .noThou = "R.E. too high", .sci = "R.E. too high", .blanks = "R.E. too high"},
    {.name = "TooFewDigitsNone", .value = "5", .mode = rmNone, .factor = "1.9", .facExact = true,
     .thou = "9.50000000000", .noThou = "9.50000000000", .sci = "9.50000000000 E0", .blanks = "9.500 000 000 00"},
    {.name = "Negative", .value = "-2.54", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "-2.54", .noThou = "-2.54", .sci = "-2.54 E0", .blanks = "-2.54", .ansREOf = "254"},
    {.name = "NegativeAfterBlanks", .value = "  -2.54 ", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "-2.54", .noThou = "-2.54", .sci = "-2.54 E0", .blanks = "-2.54", .ansREOf = "254"},
    // A scientific amount is worth mantissa × 10^exponent wherever its
    // decimal symbol stands.
    {.name = "ScientificTwoIntegerDigits", .value = "15E3", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "15,000.", .noThou = "15000.", .sci = "1.5 E4", .blanks = "15 000.", .ansREOf = "15"},
    {.name = "ScientificPlusSign", .value = "+1.5E3", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "1,500.", .noThou = "1500.", .sci = "1.5 E3", .blanks = "1 500.", .ansREOf = "15"},
    {.name = "ScientificNoIntegerDigit", .value = "-.25E1", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "-2.5", .noThou = "-2.5", .sci = "-2.5 E0", .blanks = "-2.5", .ansREOf = "25"},
    {.name = "ScientificThousandsComma", .chars = commaPoint, .value = "1.500,5E3", .mode = rmLiberal, .factor = "1",
     .facExact = true,
     .thou = "1.500.500,", .noThou = "1500500,", .sci = "1,5005 E6", .blanks = "1 500 500,", .ansREOf = "15005"},
    {.name = "NegativeSmallStandard", .value = "-4.5E-3", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "-.0045", .noThou = "-.0045", .sci = "-4.5 E-3", .blanks = "-.004 5", .ansREOf = "45"},
    {.name = "NegativeComma", .chars = commaPoint, .value = "-1.234,5", .mode = rmLiberal, .factor = "1",
     .facExact = true,
     .thou = "-1.234,5", .noThou = "-1234,5", .sci = "-1,2345 E3", .blanks = "-1 234,5", .ansREOf = "12345"},
    {.name = "GroupingFromFourDigits", .value = "1234.", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "1,234.", .noThou = "1234.", .sci = "1.234 E3", .blanks = "1 234.", .ansREOf = "1234"},
    {.name = "NoGroupingBelowFour", .value = "123.4", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = "123.4", .noThou = "123.4", .sci = "1.234 E2", .blanks = "123.4", .ansREOf = "1234"},
    {.name = "NoLeadingZero", .value = "2.54", .mode = rmLiberal, .factor = "1", .power = -3, .facExact = true,
     .thou = ".00254", .noThou = ".00254", .sci = "2.54 E-3", .blanks = ".002 54", .ansREOf = "254"},
    {.name = "TrailingZerosToUnits", .value = "1.23", .mode = rmLiberal, .factor = "1", .power = 4, .facExact = true,
     .thou = "12,300.", .noThou = "12300.", .sci = "1.23 E4", .blanks = "12 300.", .ansREOf = "123"},
    {.name = "BlankGroupsFraction", .value = ".12345", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = ".12345", .noThou = ".12345", .sci = "1.2345 E-1", .blanks = ".123 45", .ansREOf = "12345"},
    {.name = "BlankGroupsCompleteFraction", .value = ".123456", .mode = rmLiberal, .factor = "1", .facExact = true,
     .thou = ".123456", .noThou = ".123456", .sci = "1.23456 E-1", .blanks = ".123 456 ", .ansREOf = "123456"},
    {.name = "LargeGroupsComma", .chars = commaPoint, .value = "1.234.567", .mode = rmLiberal, .factor = "1",
     .facExact = true,
     .thou = "1.234.567,", .noThou = "1234567,", .sci = "1,234567 E6", .blanks = "1 234 567,", .ansREOf = "1234567"},
    // The larger error wins: a 3-digit factor limits a 5-digit amount.
    {.name = "FactorLimits", .value = "1.2345", .mode = rmLiberal, .factor = "3.05",
     .thou = "3.77", .noThou = "3.77", .sci = "3.77 E0", .blanks = "3.77", .ansREOf = "377"},
    {.name = "FactorLimitsComma", .chars = commaPoint, .value = "1,2345", .factor = "3,05",
     .thou = "3,8", .noThou = "3,8", .sci = "3,8 E0", .blanks = "3,8", .ansREOf = "38"},
    // A zero amount gives zero, whatever the factor.
    {.name = "ZeroAmount", .value = "0", .mode = rmLiberal, .factor = "2.54",
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0"},
    {.name = "ZeroAmountNoRounding", .value = "0.000", .mode = rmNone, .factor = "2.54",
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0"},
    {.name = "ZeroAmountExact", .value = "0.00", .inExact = true, .factor = "2.54", .facExact = true,
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0"},
    {.name = "ZeroAmountComma", .chars = commaPoint, .value = "0,0", .factor = "2,54", .facExact = true,
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0"},
    // Temperatures: the factor is exact, the amount's own error rules.
    {.name = "FahrenheitBoiling", .value = "212", .factor = "1.0000", .facExact = true, .code = "fc",
     .thou = "100.", .noThou = "100.", .sci = "1.00 E2", .blanks = "100.", .ansREOf = "100"},
    {.name = "FahrenheitFreezing", .value = "32", .factor = "1.0000", .facExact = true, .code = "fc",
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0", .ansREOf = "32"},
    {.name = "KelvinToCelsiusZero", .value = "273.15", .mode = rmLiberal, .factor = "1.0000", .facExact = true,
     .code = "kc",
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0", .ansREOf = "27315"},
    {.name = "MinusFortyExact", .value = "-40", .inExact = true, .factor = "1.0000", .facExact = true, .code = "fc",
     .thou = "-40.0000000000", .noThou = "-40.0000000000", .sci = "-4.00000000000 E1", .blanks = "-40.000 000 000 0"},
    {.name = "ZeroCelsiusIsExact", .value = "0", .factor = "1.0000", .facExact = true, .code = "cf",
     .thou = "32.0000000000", .noThou = "32.0000000000", .sci = "3.20000000000 E1", .blanks = "32.000 000 000 0"},
    {.name = "ZeroKelvinToFahrenheit", .value = "0", .factor = "1.0000", .facExact = true, .code = "kf",
     .thou = "-459.670000000", .noThou = "-459.670000000", .sci = "-4.59670000000 E2", .blanks = "-459.670 000 000 "},
    {.name = "ZeroRankineToFahrenheit", .value = "0", .factor = "1.0000", .facExact = true, .code = "rf",
     .thou = "-459.670000000", .noThou = "-459.670000000", .sci = "-4.59670000000 E2", .blanks = "-459.670 000 000 "},
    {.name = "ZeroRankineToKelvin", .value = "0", .factor = "1.0000", .facExact = true, .code = "rk",
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0"},
    {.name = "KelvinToRankine", .value = "300.0", .mode = rmLiberal, .factor = "1.0000", .facExact = true,
     .code = "kr",
     .thou = "540.0", .noThou = "540.0", .sci = "5.400 E2", .blanks = "540.0", .ansREOf = "5400"},
    {.name = "AmbiguousZerosTooFew", .value = "300.", .mode = rmLiberal, .factor = "1.0000", .facExact = true,
     .code = "kr",
     .thou = "R.E. too high", .noThou = "R.E. too high", .sci = "R.E. too high", .blanks = "R.E. too high"},
    // An offset formula carries the amount's absolute error: -17.50 °C
    // (±0.005) is 0.50 °F (±0.009); -17.5 °C leaves no honest digit.
    {.name = "CelsiusComma", .chars = commaPoint, .value = "-17,50", .mode = rmLiberal, .factor = "1,0000",
     .facExact = true, .code = "cf",
     .thou = ",50", .noThou = ",50", .sci = "5,0 E-1", .blanks = ",50", .ansREOf = "50"},
    {.name = "CelsiusNearZeroTooFew", .chars = commaPoint, .value = "-17,5", .mode = rmLiberal, .factor = "1,0000",
     .facExact = true, .code = "cf",
     .thou = "R.E. too high", .noThou = "R.E. too high", .sci = "R.E. too high", .blanks = "R.E. too high"},
    {.name = "KelvinNearZeroTooFew", .value = "273.2", .mode = rmLiberal, .factor = "1.0000", .facExact = true,
     .code = "kc",
     .thou = "R.E. too high", .noThou = "R.E. too high", .sci = "R.E. too high", .blanks = "R.E. too high"},
    {.name = "OffsetKeepsTheTenthsStandard", .value = "0.5", .factor = "1.0000", .facExact = true, .code = "ck",
     .thou = "273.6", .noThou = "273.6", .sci = "2.736 E2", .blanks = "273.6", .ansREOf = "2736"},
    {.name = "OffsetKeepsTheTenthsLiberal", .value = "0.5", .mode = rmLiberal, .factor = "1.0000", .facExact = true,
     .code = "ck",
     .thou = "273.65", .noThou = "273.65", .sci = "2.7365 E2", .blanks = "273.65", .ansREOf = "27365"},
    {.name = "OffsetLosesTheDigitsItCannotKeep", .value = "300.0", .factor = "1.0000", .facExact = true, .code = "kc",
     .thou = "26.8", .noThou = "26.8", .sci = "2.68 E1", .blanks = "26.8", .ansREOf = "268"},
    {.name = "SlopeScalesTheError", .value = "-40.0", .factor = "1.0000", .facExact = true, .code = "fc",
     .thou = "-40.0", .noThou = "-40.0", .sci = "-4.00 E1", .blanks = "-40.0", .ansREOf = "400"},
    {.name = "TemperatureTieToEven", .value = "2.5", .factor = "1.0000", .facExact = true, .code = "cf",
     .thou = "36.", .noThou = "36.", .sci = "3.6 E1", .blanks = "36.", .ansREOf = "36"},
    // Exact temperatures near zero: every digit from the exact formula.
    {.name = "ExactKelvinNearZero", .value = "273.1500000001", .inExact = true, .mode = rmLiberal, .factor = "1.0000",
     .facExact = true, .code = "kc",
     .thou = ".000000000100000000000", .noThou = ".000000000100000000000", .sci = "1.00000000000 E-10",
     .blanks = ".000 000 000 100 000 000 000 "},
    {.name = "ExactFahrenheitNearZero", .value = "32.0000001", .inExact = true, .mode = rmLiberal, .factor = "1.0000",
     .facExact = true, .code = "fc",
     .thou = ".0000000555555555556", .noThou = ".0000000555555555556", .sci = "5.55555555556 E-8",
     .blanks = ".000 000 055 555 555 555 6"},
    {.name = "RankineToCelsiusZero", .value = "491.67", .mode = rmLiberal, .factor = "1.0000", .facExact = true,
     .code = "rc",
     .thou = "0", .noThou = "0", .sci = "0 E0", .blanks = "0", .ansREOf = "49167"},
    // A factor beyond the old 6-byte range fits the extended one.
    {.name = "PowerThirtyNine", .value = "2.54", .mode = rmLiberal, .factor = "1", .power = 39, .facExact = true,
     .thou = "2,540,000,000,000,000,000,000,000,000,000,000,000,000.",
     .noThou = "2540000000000000000000000000000000000000.", .sci = "2.54 E39",
     .blanks = "2 540 000 000 000 000 000 000 000 000 000 000 000 000.", .ansREOf = "254"},
};
// clang-format on

class CruncherConversion : public ::testing::TestWithParam<ConvCase> {};

// Each row runs once through a new engine, so no state passes from one case to the next. One run
// fills all four answer texts.
TEST_P(CruncherConversion, GivesAllFourFormats)
{
    const ConvCase& c = GetParam();
    TCruncher t;
    // The characters must be set before loadValues, which already needs them to read the amount
    // and the factor.
    t.decSep = c.chars.dec;
    t.thouSep = c.chars.thou;
    // "E" marks an exact factor; otherwise an integer has to stand there. The rows with inexact
    // factors all pass "9", yet their expected error follows the digits of the factor's text.
    t.loadValues(c.value, c.inExact, c.mode, c.factor, c.power, c.facExact, c.facExact ? "E" : "9", c.code);
    t.makeVal();
    EXPECT_EQ(t.ansThou, c.thou);
    EXPECT_EQ(t.ansNoThou, c.noThou);
    EXPECT_EQ(t.ansSci, c.sci);
    EXPECT_EQ(t.ansBlanks, c.blanks);
    if (c.ansREOf) {
        // Both sides come from the same function, so exact equality holds. For the digits 254 the
        // error is 0.5/254, about 0.002.
        EXPECT_EQ(t.ansRE, t.roundingError(c.ansREOf));
        // The digits of the answer without sign, symbol or exponent. Where a temperature comes out
        // as zero they are the amount's digits instead: 32 °F gives "0" but "32" here.
        EXPECT_EQ(t.ansStripped, c.ansREOf);
    }
}

// GoogleTest needs each name to be unique within the table and made of letters, digits and
// underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, CruncherConversion, ::testing::ValuesIn(convCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A zero amount is exact when the user says so (E&XACT) and as a
// temperature, a point of its scale; otherwise its error, relative to
// nothing, is unbounded, and so is the answer's.
struct ZeroCase {
    const char* name;
    const char* value;
    // What the user said about the amount. The "cf" case leaves it false and still expects an
    // exact zero.
    bool inputExact;
    const char* code;
    bool exact; // inExact after the run; otherwise both errors unbounded
};

std::ostream& operator<<(std::ostream& os, const ZeroCase& c) { return os << c.name; }

class CruncherZero : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(CruncherZero, IsExactOnlyWhenSaidOrATemperature)
{
    const ZeroCase& c = GetParam();
    TCruncher t;
    t.decSep = '.';
    t.thouSep = ',';
    // The factor is exact in every case, so an unbounded error in the answer can only come from
    // the zero amount.
    t.loadValues(c.value, c.inputExact, rmStandard, "1.0000", 0, true, "E", c.code);
    t.makeVal();
    // Holds for each spelling in the table, "0.00" and "0E5" as well as "0".
    EXPECT_TRUE(t.isZero);
    EXPECT_EQ(t.inExact, c.exact);
    if (c.exact) {
        EXPECT_EQ(t.inRE, TCruncher::exactRE);
    } else {
        // An error of 0.5 divided by the digits has no value for zero, so a fixed mark stands in
        // for it and is carried over to the answer.
        EXPECT_EQ(t.inRE, TCruncher::unboundedRE);
        EXPECT_EQ(t.ansRE, TCruncher::unboundedRE);
        // The digits are reduced to one "0", also when the amount was typed as "0.00".
        EXPECT_EQ(t.inDigits, "0");
        EXPECT_EQ(t.ansStripped, "0");
        EXPECT_EQ(t.ansNoThou, "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CruncherZero,
                         ::testing::Values(ZeroCase{"Typed", "0.00", false, "rg", false},
                                           ZeroCase{"Scientific", "0E5", false, "rg", false},
                                           ZeroCase{"SaidExact", "0", true, "rg", true},
                                           ZeroCase{"Temperature", "0", false, "cf", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The errors behind an answer: ambiguous zeros are not significant, and the
// larger of the two errors is the allowed one.
struct ErrorCase {
    const char* name;
    const char* value;
    const char* factor;
    bool facExact;
    // Zeros that end a whole number are dropped here, while zeros written after the decimal symbol
    // stay: "1500." gives "15" and "1500.0" gives "15000".
    const char* inDigits;  // after ambiguous zeros are dropped
    const char* facDigits; // nullptr: exact
};

// An exponent does not make zeros significant: "150E3" and "150.E3" count as 15, but "1.50E3"
// counts as 150 because its zero was written in the fraction.
const ErrorCase errorCases[] = {
    {"AmbiguousZeros", "1500", "1", true, "15", nullptr},
    {"TrailingPointStillAmbiguous", "1500.", "1", true, "15", nullptr},
    {"ZerosAfterPointCount", "1500.0", "1", true, "15000", nullptr},
    {"ThousandsCharacterRemoved", "1,500", "1", true, "15", nullptr},
    {"ScientificAddedZeros", "1.5E3", "1", true, "15", nullptr},
    {"ScientificTwoLeadingDigits", "15E3", "1", true, "15", nullptr},
    {"ScientificMantissaZerosAmbiguous", "150E3", "1", true, "15", nullptr},
    {"ScientificMantissaPointEndsAmbiguous", "150.E3", "1", true, "15", nullptr},
    {"ScientificFractionZerosCount", "1.50E3", "1", true, "150", nullptr},
    {"SmallScientific", "1.5E-3", "1", true, "15", nullptr},
    {"FactorDigits", "2.54", "0.3048", false, "254", "3048"},
    {"FactorTrailingZerosCount", "2.54", "1.0000", false, "254", "10000"},
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }

class CruncherErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CruncherErrors, ComeFromTheSignificantDigits)
{
    const ErrorCase& c = GetParam();
    TCruncher t;
    t.decSep = '.';
    t.thouSep = ',';
    // The inexact rows pass "4" as significance, though "1.0000" is expected to count as the five
    // digits 10000. The error thus has to come from the text of the factor and not from that
    // number.
    t.loadValues(c.value, false, 1, c.factor, 0, c.facExact, c.facExact ? "E" : "4", "rg");
    t.makeVal();
    EXPECT_EQ(t.inDigits, c.inDigits);
    // "1500" must give 0.5/15, about 0.033, and "1500.0" the far smaller 0.5/15000.
    EXPECT_EQ(t.inRE, t.roundingError(c.inDigits));
    // An exact factor has the fixed exactRE and no digits to derive an error from.
    EXPECT_EQ(t.facRE, c.facDigits ? t.roundingError(c.facDigits) : TCruncher::exactRE);
}

INSTANTIATE_TEST_SUITE_P(Cases, CruncherErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The factor's value is the nearest extended number to its text times ten
// to its power, read in one step.
TEST(CruncherFactorValue, IsTheNearestExtendedValue)
{
    struct Fac {
        const char* text;
        int power;
        // The L suffix makes the compiler round the literal straight to long double, which gives
        // the reference for the one-step reading.
        long double value;
    };
    // Reading the text first and scaling afterwards would round twice: neither 3.048 nor 0.1 is
    // exact in binary. The row with 23 digits holds more than the type can keep, so its last bit
    // depends on correct rounding.
    const Fac facs[] = {
        {"3.048", -1, 0.3048L},
        {"6.4516", -4, 6.4516E-4L},
        {"1.609344", 3, 1609.344L},
        {"2.54", -21, 2.54E-21L},
        {"1.2345678901234567890123", 5, 123456.78901234567890123L},
        {"9.80665", 40, 9.80665E40L},
    };
    for (const Fac& f : facs) {
        SCOPED_TRACE(f.text);
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        // The amount is an exact 1 and makeVal is not called, since the factor is complete once
        // loadValues returns.
        t.loadValues("1", true, 0, f.text, f.power, true, "E", "rg");
        // Exact equality on purpose: a tolerance would hide an error in the last bit.
        EXPECT_EQ(t.facValue, f.value);
    }
}

// How loadValues reads a scientific amount.
struct SciCase {
    const char* value;
    // The amount written out without exponent, sign or thousands characters, which is the form the
    // digits are counted in.
    const char* inValue;
    bool isNeg;
    // Counts only the zeros appended on the right. "1.5E3" moves the point three places; the 5
    // fills one and two zeros fill the rest. The zeros put in front for "1.5E-3" are not counted.
    int zerosAdded;
};

// The less usual spellings are a small "e", a blank before the exponent, a plus sign on either
// part and blanks around the whole. "0.05E3" keeps its leading zeros and becomes "0050.".
const SciCase sciCases[] = {
    {"1.5E-1", ".15", false, 0},         {"1.5E-3", ".0015", false, 0},  {"1.234E2", "123.4", false, 0},
    {"1.234E3", "1234.", false, 0},      {"1.5E3", "1500.", false, 2},   {"-1.5E3", "1500.", true, 2},
    {"15E3", "15000.", false, 3},        {"2.5e0", "2.5", false, 0},     {"1.5 E+2", "150.", false, 1},
    {"+1.5E3", "1500.", false, 2},       {".25E1", "2.5", false, 0},     {"12.5E1", "125.", false, 0},
    {"1,500.5E3", "1500500.", false, 2}, {" -1.5E3 ", "1500.", true, 2}, {"0.05E3", "0050.", false, 1},
};

TEST(CruncherScientific, ExpandsTheAmount)
{
    for (const SciCase& c : sciCases) {
        SCOPED_TRACE(c.value);
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        t.loadValues(c.value, false, 1, "1", 0, true, "E", "rg");
        // Also true for an exponent of zero, as in "2.5e0", where the digits do not move at all.
        EXPECT_TRUE(t.isSci);
        EXPECT_EQ(t.inValue, c.inValue);
        // The text kept for spelling out is the expanded amount, again without its sign.
        EXPECT_EQ(t.spellDigits, c.inValue);
        // The sign is held apart from the digits, so "-1.5E3" and "1.5E3" share the same inValue.
        EXPECT_EQ(t.isNeg, c.isNeg);
        EXPECT_EQ(t.zerosAdded, c.zerosAdded);
    }
}

// stripAll: digits only, leading zeros by the stop rule, decPos and
// trailZeros.
struct StripCase {
    const char* text;
    // 0 stands for no decimal symbol: "2.54" then gives the digits 254 with decPos 0.
    char dec;
    const char* result;
    // The place in the result, counted from 1, of the first digit after the decimal symbol.
    // "0012.5" gives "125" with 3, as the 5 is third. It is 0 when no digit follows, as in
    // "1500.", and a second symbol does not move it.
    int decPos;
    // Counts end zeros only where no fraction follows: "1,500" and "1500." have 2, but "0.0250"
    // has 0.
    int trailZeros;
};

// Leading zeros do not all go: "0000005" keeps three of them, while "0012.5" loses both. A text of
// zeros only gives an empty result. The digit of an exponent is taken along, so "-2.54 E3" gives
// "2543".
const StripCase stripCases[] = {
    {"1,500", '.', "1500", 0, 2},    {"0.0250", '.', "0250", 1, 0},
    {"1500.", '.', "1500", 0, 2},    {"0012.5", '.', "125", 3, 0},
    {"0000005", '.', "0005", 0, 0},  {".5", '.', "5", 1, 0},
    {"-2.54 E3", '.', "2543", 2, 0}, {"1.2.3", '.', "123", 2, 0},
    {"1.500", ',', "1500", 0, 2},    {"0,0250", ',', "0250", 1, 0},
    {"2.54", 0, "254", 0, 0},        {"0", '.', "", 0, 0},
    {"00", '.', "", 0, 0},           {"000", '.', "", 0, 0},
    {"0.000", '.', "", 0, 0},        {"", '.', "", 0, 0},
};

TEST(CruncherStripAll, Cases)
{
    for (const StripCase& c : stripCases) {
        SCOPED_TRACE(c.text);
        TCruncher t;
        t.decSep = c.dec;
        t.thouSep = c.dec == ',' ? '.' : ',';
        // The stale values here and below prove that stripAll sets all three outputs each time,
        // even for an empty text, and does not add to what was there.
        t.decPos = 99;
        t.trailZeros = 99;
        std::string result = "stale";
        t.stripAll(c.text, result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(t.decPos, c.decPos);
        EXPECT_EQ(t.trailZeros, c.trailZeros);
    }
}

// The "R.E. too high" box goes once through the notifier, and only then.
TEST(CruncherNotifier, ToldOnceWhenNoDigitCanBeJustified)
{
    // Kept outside the runs, because each run makes a new engine and the count has to add up over
    // all of them.
    int shown = 0;
    std::string message;
    auto run = [&](int mode, const char* value) {
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        // Must be set before makeVal, which is the call that finds no digit to keep.
        t.notifier = [&](const std::string& m) {
            ++shown;
            message = m;
        };
        t.loadValues(value, false, mode, "1.9", 0, true, "E", "rg");
        t.makeVal();
        return t.reTooHigh;
    };
    // An amount of 5 has the error 0.5/5 = 0.1. The product is 9.5, and even one digit, say 9,
    // would claim a smaller error of about 0.056.
    EXPECT_TRUE(run(0, "5"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, "Input amount has too few digits to accurately round.\n"
                       "Please click \"Exact\" button or add significant digits.");
    // The same amount in mode 3 raises no message.
    run(3, "5");
    // The added zero lowers the amount's error to 0.5/50 = 0.01, so a digit can be justified and
    // the count stays at 1.
    run(1, "5.0");
    EXPECT_EQ(shown, 1);

    // The notifier is optional: without one the run must not throw and still puts the message text
    // into the answer.
    TCruncher silent;
    silent.decSep = '.';
    silent.thouSep = ',';
    silent.loadValues("5", false, 1, "1.9", 0, true, "E", "rg");
    EXPECT_NO_THROW(silent.makeVal());
    EXPECT_EQ(silent.ansSci, "R.E. too high");
}

TEST(CruncherTemperature, KeepsTheFormulaText)
{
    TCruncher t;
    t.decSep = '.';
    t.thouSep = ',';
    t.loadValues("100", true, 0, "1.0000", 0, true, "E", "fr");
    t.makeVal();
    // 100 + 459.67 = 559.67, written with twelve digits because amount and factor are both exact.
    EXPECT_EQ(t.ansNoThou, "559.670000000");
    EXPECT_EQ(t.tempFormula, "fahrenheit temperature + 459.67");

    TCruncher zero;
    zero.decSep = '.';
    zero.thouSep = ',';
    zero.loadValues("0", false, 0, "1.0000", 0, true, "E", "cf");
    // Known as soon as loadValues returns, before anything is calculated.
    EXPECT_TRUE(zero.isZero);
    EXPECT_EQ(zero.spellDigits, "0");
    zero.makeVal();
    // A zero amount must not skip the formula of a temperature, since 0 °C is 32 °F and not zero.
    EXPECT_EQ(zero.tempFormula, "((celsius temperature)*9/5)+32");
}

// Failures: each raises its own error, and none crashes.
TEST(CruncherFailures, ConversionErrors)
{
    struct Bad {
        const char* value;
        const char* factor;
        const char* significance;
    };
    // One fault in each row, with the other fields valid. The last exponent lies one below the
    // smallest 32-bit integer, -2147483648.
    const Bad bad[] = {
        {"2.54", "1", "x"},            // significance neither E nor an integer
        {"2.54", "1", "e"},            // only a capital E means exact
        {"1.5Ex", "1", "E"},           // exponent not an integer
        {"1.5E", "1", "E"},            // no exponent at all
        {"2.54", "", "E"},             // factor without digits
        {"2.54", "0", "E"},            // factor of zeros only
        {"E5", "1", "E"},              // no digits left after the ambiguous zeros
        {"1.5E-2147483649", "1", "E"}, // exponent beyond 32 bits
    };
    for (const Bad& b : bad) {
        // All three texts are needed to tell the rows apart, as several share the same amount or
        // factor.
        SCOPED_TRACE(std::string(b.value) + " / " + b.factor + " / " + b.significance);
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        // Both calls stand in one block, so the test does not fix which of them has to notice the
        // fault.
        EXPECT_THROW(
            {
                t.loadValues(b.value, false, 0, b.factor, 0, false, b.significance, "rg");
                t.makeVal();
            },
            EConvertError);
    }
}

// A mode outside the known ones must neither fail nor round: the answer has the twelve digits that
// rmNone gives.
TEST(CruncherFailures, UnknownRoundingModeRoundsNothing)
{
    for (int mode : {-1, 4, 255}) {
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        t.loadValues("2.54", false, mode, "1", 0, true, "E", "rg");
        t.makeVal();
        EXPECT_EQ(t.ansNoThou, "2.54000000000") << mode;
    }
}

TEST(CruncherFailures, MessageQuotesTheText)
{
    TCruncher t;
    t.decSep = '.';
    t.thouSep = ',';
    // Written as try and catch because EXPECT_THROW checks only the type, and the text of the
    // message matters here.
    try {
        t.loadValues("2.54", false, 0, "1", 0, false, "abc", "rg");
        // Reached only when nothing was thrown; without it the test would pass in that case.
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(CruncherFailures, UnsetDecimalSymbolRecognisesNone)
{
    // decSep is left unset on purpose, so the point in "2.54" is not taken for a decimal symbol
    // and the run has to fail.
    TCruncher t;
    t.thouSep = ',';
    EXPECT_THROW(
        {
            t.loadValues("2.54", false, 0, "1", 0, true, "E", "rg");
            t.makeVal();
        },
        EConvertError);
}

TEST(CruncherFailures, CounterOverflowRaisesIntegerOverflow)
{
    // These exponents still fit 32 bits, so they are valid numbers and fail as an overflow, not as
    // a conversion error. The last one, -2147483648, has no positive counterpart in 32 bits.
    for (const char* value : {"1E2147483647", "12.5E2147483646", "1E-2147483648"}) {
        SCOPED_TRACE(value);
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        // makeVal is not called: loadValues has to raise the error itself while it expands the
        // amount.
        EXPECT_THROW(t.loadValues(value, false, 0, "1", 0, true, "E", "rg"), EIntOverflow);
    }
}

TEST(CruncherFailures, ValuesBeyondExtendedRange)
{
    // The amount is never exact and the factor always is, so the cases differ only in size.
    auto run = [](const char* value, const char* factor, int power) {
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        t.loadValues(value, false, 1, factor, power, true, "E", "rg");
        t.makeVal();
    };
    // The largest extended number is about 1.19E4932, so a factor of 1E5000 does not fit.
    EXPECT_THROW(run("1", "1", 5000), EOverflow);
    // The largest possible power must end in the same error and not wrap around in integer
    // arithmetic.
    EXPECT_THROW(run("1", "1", INT_MAX), EOverflow);
    // Here the amount is too large and not the factor.
    EXPECT_THROW(run("1.5E6000", "1", 0), EOverflow);
    EXPECT_THROW(run("9", "9", 4932), EOverflow); // the product does not fit
    EXPECT_THROW(run("1", "1", -5000), EUnderflow);
    EXPECT_THROW(run("1.5E-6000", "1", 0), EUnderflow);
    // Amount and factor each fit the type, but their product, 1E-6000, lies far below its smallest
    // value of about 3.4E-4932.
    EXPECT_THROW(run("1E-3000", "1", -3000), EUnderflow); // nor here
    // The counter-check: 1E4000 is far above what a double holds, about 1.8E308, yet within the
    // extended range.
    EXPECT_NO_THROW(run("1", "1", 4000));
}

} // namespace
} // namespace kemto::conversion
