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

struct Chars {
    char dec;
    char thou;
};
constexpr Chars pointComma{'.', ','};
constexpr Chars commaPoint{',', '.'};

struct ConvCase {
    const char* name;
    Chars chars;
    const char* value;
    bool inExact;
    int mode;
    const char* factor;
    int power;
    bool facExact;
    const char* code;
    // Answer formats 0 to 3.
    const char* thou;
    const char* noThou;
    const char* sci;
    const char* blanks;
    // The digits whose rounding error ansRE must be (0.5 divided by them);
    // nullptr where ansRE is not set by the run.
    const char* ansREOf = nullptr;
};

std::ostream& operator<<(std::ostream& os, const ConvCase& c) { return os << c.name; }

const ConvCase convCases[] = {
    // 2.54 (error 0.5/254) times an exact 1: candidates 3, 25, 254.
    {"Standard254", pointComma, "2.54", false, 0, "1", 0, true, "rg", "2.5", "2.5", "2.5 E0", "2.5", "25"},
    {"Liberal254", pointComma, "2.54", false, 1, "1", 0, true, "rg", "2.54", "2.54", "2.54 E0", "2.54", "254"},
    {"BestFit254", pointComma, "2.54", false, 2, "1", 0, true, "rg", "2.54", "2.54", "2.54 E0", "2.54", "254"},
    {"None254", pointComma, "2.54", false, 3, "1", 0, true, "rg", "2.54000000000", "2.54000000000", "2.54000000000 E0",
     "2.540 000 000 00"},
    // The first candidate of 2.54 rounds by every digit that follows: 3.
    {"FirstCandidateRoundsUp", pointComma, "2.54", true, 0, "1.0", 0, false, "rg", "3.", "3.", "3. E0", "3.", "3"},
    {"ExactTimesExact", pointComma, "1234.5678", true, 0, "1", 0, true, "rg", "1,234.56780000", "1234.56780000",
     "1.23456780000 E3", "1 234.567 800 00"},
    {"ExactTimesExactComma", commaPoint, "1234,5678", true, 0, "1", 0, true, "rg", "1.234,56780000", "1234,56780000",
     "1,23456780000 E3", "1 234,567 800 00"},
    // Extended precision keeps the twelfth digit of exact products.
    {"ExactFootTwelve", pointComma, "12", true, 1, "3.048", -1, true, "rg", "3.65760000000", "3.65760000000",
     "3.65760000000 E0", "3.657 600 000 00"},
    {"ExactTiny", pointComma, "7", true, 1, "1.1", -21, true, "rg", ".00000000000000000000770000000000",
     ".00000000000000000000770000000000", "7.70000000000 E-21", ".000 000 000 000 000 000 007 700 000 000 00"},
    // An exact half goes to the even neighbour; anything past it rounds up.
    {"TieToEvenLiberal", pointComma, "2.45", true, 1, "1.0", 0, false, "rg", "2.4", "2.4", "2.4 E0", "2.4", "24"},
    {"TieToEvenStandard", pointComma, "2.45", true, 0, "1.0", 0, false, "rg", "2.", "2.", "2. E0", "2.", "2"},
    {"PastHalfRoundsUp", pointComma, "2.451", true, 1, "1.0", 0, false, "rg", "2.5", "2.5", "2.5 E0", "2.5", "25"},
    {"TieOddRoundsUp", pointComma, "2.55", true, 1, "1.0", 0, false, "rg", "2.6", "2.6", "2.6 E0", "2.6", "26"},
    // Judged by every digit of the product, also past the twelfth: no tie.
    {"PastHalfBeyondTwelveDigits", pointComma, "2.4500000000001", true, 1, "1.0", 0, false, "rg", "2.5", "2.5",
     "2.5 E0", "2.5", "25"},
    {"PastHalfFromTheFactor", pointComma, "2.45", false, 0, "1.0000000000000002", 0, true, "rg", "2.5", "2.5", "2.5 E0",
     "2.5", "25"},
    // A carry raises the exponent.
    {"CarryLiberal", pointComma, "9.996", true, 1, "1.00", 0, false, "rg", "10.0", "10.0", "1.00 E1", "10.0", "100"},
    {"CarryStandard", pointComma, "9.996", true, 0, "1.00", 0, false, "rg", "10.", "10.", "1.0 E1", "10.", "10"},
    // No honest digit: the one-digit candidate already meets the error.
    {"TooFewDigitsStandard", pointComma, "5", false, 0, "1.9", 0, true, "rg", "R.E. too high", "R.E. too high",
     "R.E. too high", "R.E. too high"},
    {"TooFewDigitsLiberal", pointComma, "5", false, 1, "1.9", 0, true, "rg", "R.E. too high", "R.E. too high",
     "R.E. too high", "R.E. too high"},
    {"TooFewDigitsNone", pointComma, "5", false, 3, "1.9", 0, true, "rg", "9.50000000000", "9.50000000000",
     "9.50000000000 E0", "9.500 000 000 00"},
    {"Negative", pointComma, "-2.54", false, 1, "1", 0, true, "rg", "-2.54", "-2.54", "-2.54 E0", "-2.54", "254"},
    {"NegativeAfterBlanks", pointComma, "  -2.54 ", false, 1, "1", 0, true, "rg", "-2.54", "-2.54", "-2.54 E0", "-2.54",
     "254"},
    // A scientific amount is worth mantissa × 10^exponent wherever its
    // decimal symbol stands.
    {"ScientificTwoIntegerDigits", pointComma, "15E3", false, 1, "1", 0, true, "rg", "15,000.", "15000.", "1.5 E4",
     "15 000.", "15"},
    {"ScientificPlusSign", pointComma, "+1.5E3", false, 1, "1", 0, true, "rg", "1,500.", "1500.", "1.5 E3", "1 500.",
     "15"},
    {"ScientificNoIntegerDigit", pointComma, "-.25E1", false, 1, "1", 0, true, "rg", "-2.5", "-2.5", "-2.5 E0", "-2.5",
     "25"},
    {"ScientificThousandsComma", commaPoint, "1.500,5E3", false, 1, "1", 0, true, "rg", "1.500.500,", "1500500,",
     "1,5005 E6", "1 500 500,", "15005"},
    {"NegativeSmallStandard", pointComma, "-4.5E-3", false, 1, "1", 0, true, "rg", "-.0045", "-.0045", "-4.5 E-3",
     "-.004 5", "45"},
    {"NegativeComma", commaPoint, "-1.234,5", false, 1, "1", 0, true, "rg", "-1.234,5", "-1234,5", "-1,2345 E3",
     "-1 234,5", "12345"},
    {"GroupingFromFourDigits", pointComma, "1234.", false, 1, "1", 0, true, "rg", "1,234.", "1234.", "1.234 E3",
     "1 234.", "1234"},
    {"NoGroupingBelowFour", pointComma, "123.4", false, 1, "1", 0, true, "rg", "123.4", "123.4", "1.234 E2", "123.4",
     "1234"},
    {"NoLeadingZero", pointComma, "2.54", false, 1, "1", -3, true, "rg", ".00254", ".00254", "2.54 E-3", ".002 54",
     "254"},
    {"TrailingZerosToUnits", pointComma, "1.23", false, 1, "1", 4, true, "rg", "12,300.", "12300.", "1.23 E4",
     "12 300.", "123"},
    {"BlankGroupsFraction", pointComma, ".12345", false, 1, "1", 0, true, "rg", ".12345", ".12345", "1.2345 E-1",
     ".123 45", "12345"},
    {"BlankGroupsCompleteFraction", pointComma, ".123456", false, 1, "1", 0, true, "rg", ".123456", ".123456",
     "1.23456 E-1", ".123 456 ", "123456"},
    {"LargeGroupsComma", commaPoint, "1.234.567", false, 1, "1", 0, true, "rg", "1.234.567,", "1234567,", "1,234567 E6",
     "1 234 567,", "1234567"},
    // The larger error wins: a 3-digit factor limits a 5-digit amount.
    {"FactorLimits", pointComma, "1.2345", false, 1, "3.05", 0, false, "rg", "3.77", "3.77", "3.77 E0", "3.77", "377"},
    {"FactorLimitsComma", commaPoint, "1,2345", false, 0, "3,05", 0, false, "rg", "3,8", "3,8", "3,8 E0", "3,8", "38"},
    // A zero amount is exactly zero, whatever the factor.
    {"ZeroAmount", pointComma, "0", false, 1, "2.54", 0, false, "rg", "0", "0", "0 E0", "0", "254"},
    {"ZeroAmountExact", pointComma, "0.00", true, 0, "2.54", 0, true, "rg", "0", "0", "0 E0", "0"},
    {"ZeroAmountComma", commaPoint, "0,0", false, 0, "2,54", 0, true, "rg", "0", "0", "0 E0", "0"},
    // Temperatures: the factor is exact, the amount's own error rules.
    {"FahrenheitBoiling", pointComma, "212", false, 0, "1.0000", 0, true, "fc", "100.", "100.", "1.00 E2", "100.",
     "100"},
    {"FahrenheitFreezing", pointComma, "32", false, 0, "1.0000", 0, true, "fc", "0", "0", "0 E0", "0", "32"},
    {"KelvinToCelsiusZero", pointComma, "273.15", false, 1, "1.0000", 0, true, "kc", "0", "0", "0 E0", "0", "27315"},
    {"MinusFortyExact", pointComma, "-40", true, 0, "1.0000", 0, true, "fc", "-40.0000000000", "-40.0000000000",
     "-4.00000000000 E1", "-40.000 000 000 0"},
    {"ZeroCelsiusIsExact", pointComma, "0", false, 0, "1.0000", 0, true, "cf", "32.0000000000", "32.0000000000",
     "3.20000000000 E1", "32.000 000 000 0"},
    {"ZeroKelvinToFahrenheit", pointComma, "0", false, 0, "1.0000", 0, true, "kf", "-459.670000000", "-459.670000000",
     "-4.59670000000 E2", "-459.670 000 000 "},
    {"ZeroRankineToFahrenheit", pointComma, "0", false, 0, "1.0000", 0, true, "rf", "-459.670000000", "-459.670000000",
     "-4.59670000000 E2", "-459.670 000 000 "},
    {"ZeroRankineToKelvin", pointComma, "0", false, 0, "1.0000", 0, true, "rk", "0", "0", "0 E0", "0"},
    {"KelvinToRankine", pointComma, "300.0", false, 1, "1.0000", 0, true, "kr", "540.0", "540.0", "5.400 E2", "540.0",
     "5400"},
    {"AmbiguousZerosTooFew", pointComma, "300.", false, 1, "1.0000", 0, true, "kr", "R.E. too high", "R.E. too high",
     "R.E. too high", "R.E. too high"},
    // An offset formula carries the amount's absolute error: -17.50 °C
    // (±0.005) is 0.50 °F (±0.009); -17.5 °C leaves no honest digit.
    {"CelsiusComma", commaPoint, "-17,50", false, 1, "1,0000", 0, true, "cf", ",50", ",50", "5,0 E-1", ",50", "50"},
    {"CelsiusNearZeroTooFew", commaPoint, "-17,5", false, 1, "1,0000", 0, true, "cf", "R.E. too high", "R.E. too high",
     "R.E. too high", "R.E. too high"},
    {"KelvinNearZeroTooFew", pointComma, "273.2", false, 1, "1.0000", 0, true, "kc", "R.E. too high", "R.E. too high",
     "R.E. too high", "R.E. too high"},
    {"OffsetKeepsTheTenthsStandard", pointComma, "0.5", false, 0, "1.0000", 0, true, "ck", "273.6", "273.6", "2.736 E2",
     "273.6", "2736"},
    {"OffsetKeepsTheTenthsLiberal", pointComma, "0.5", false, 1, "1.0000", 0, true, "ck", "273.65", "273.65",
     "2.7365 E2", "273.65", "27365"},
    {"OffsetLosesTheDigitsItCannotKeep", pointComma, "300.0", false, 0, "1.0000", 0, true, "kc", "26.8", "26.8",
     "2.68 E1", "26.8", "268"},
    {"SlopeScalesTheError", pointComma, "-40.0", false, 0, "1.0000", 0, true, "fc", "-40.0", "-40.0", "-4.00 E1",
     "-40.0", "400"},
    {"TemperatureTieToEven", pointComma, "2.5", false, 0, "1.0000", 0, true, "cf", "36.", "36.", "3.6 E1", "36.", "36"},
    // Exact temperatures near zero: every digit from the exact formula.
    {"ExactKelvinNearZero", pointComma, "273.1500000001", true, 1, "1.0000", 0, true, "kc", ".000000000100000000000",
     ".000000000100000000000", "1.00000000000 E-10", ".000 000 000 100 000 000 000 "},
    {"ExactFahrenheitNearZero", pointComma, "32.0000001", true, 1, "1.0000", 0, true, "fc", ".0000000555555555556",
     ".0000000555555555556", "5.55555555556 E-8", ".000 000 055 555 555 555 6"},
    {"RankineToCelsiusZero", pointComma, "491.67", false, 1, "1.0000", 0, true, "rc", "0", "0", "0 E0", "0", "49167"},
    // A factor beyond the old 6-byte range fits the extended one.
    {"PowerThirtyNine", pointComma, "2.54", false, 1, "1", 39, true, "rg",
     "2,540,000,000,000,000,000,000,000,000,000,000,000,000.", "2540000000000000000000000000000000000000.", "2.54 E39",
     "2 540 000 000 000 000 000 000 000 000 000 000 000 000.", "254"},
};

class CruncherConversion : public ::testing::TestWithParam<ConvCase> {};

TEST_P(CruncherConversion, GivesAllFourFormats)
{
    const ConvCase& c = GetParam();
    TCruncher t;
    t.decSep = c.chars.dec;
    t.thouSep = c.chars.thou;
    t.loadValues(c.value, c.inExact, c.mode, c.factor, c.power, c.facExact, c.facExact ? "E" : "9", c.code);
    t.makeVal();
    EXPECT_EQ(t.ansThou, c.thou);
    EXPECT_EQ(t.ansNoThou, c.noThou);
    EXPECT_EQ(t.ansSci, c.sci);
    EXPECT_EQ(t.ansBlanks, c.blanks);
    if (c.ansREOf) {
        EXPECT_EQ(t.ansRE, t.roundingError(c.ansREOf));
        EXPECT_EQ(t.ansStripped, c.ansREOf);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CruncherConversion, ::testing::ValuesIn(convCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The errors behind an answer: ambiguous zeros are not significant, and the
// larger of the two errors is the allowed one.
struct ErrorCase {
    const char* name;
    const char* value;
    const char* factor;
    bool facExact;
    const char* inDigits;  // after ambiguous zeros are dropped
    const char* facDigits; // nullptr: exact
};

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
    t.loadValues(c.value, false, 1, c.factor, 0, c.facExact, c.facExact ? "E" : "4", "rg");
    t.makeVal();
    EXPECT_EQ(t.inDigits, c.inDigits);
    EXPECT_EQ(t.inRE, t.roundingError(c.inDigits));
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
        long double value;
    };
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
        t.loadValues("1", true, 0, f.text, f.power, true, "E", "rg");
        EXPECT_EQ(t.facValue, f.value);
    }
}

// How loadValues reads a scientific amount.
struct SciCase {
    const char* value;
    const char* inValue;
    bool isNeg;
    int zerosAdded;
};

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
        EXPECT_TRUE(t.isSci);
        EXPECT_EQ(t.inValue, c.inValue);
        EXPECT_EQ(t.spellDigits, c.inValue);
        EXPECT_EQ(t.isNeg, c.isNeg);
        EXPECT_EQ(t.zerosAdded, c.zerosAdded);
    }
}

// stripAll: digits only, leading zeros by the stop rule, decPos and
// trailZeros.
struct StripCase {
    const char* text;
    char dec;
    const char* result;
    int decPos;
    int trailZeros;
};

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
    int shown = 0;
    std::string message;
    auto run = [&](int mode, const char* value) {
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        t.notifier = [&](const std::string& m) {
            ++shown;
            message = m;
        };
        t.loadValues(value, false, mode, "1.9", 0, true, "E", "rg");
        t.makeVal();
        return t.reTooHigh;
    };
    EXPECT_TRUE(run(0, "5"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, "Input amount has too few digits to accurately round.\n"
                       "Please click \"Exact\" button or add significant digits.");
    run(3, "5");
    run(1, "5.0");
    EXPECT_EQ(shown, 1);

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
    EXPECT_EQ(t.ansNoThou, "559.670000000");
    EXPECT_EQ(t.tempFormula, "fahrenheit temperature + 459.67");

    TCruncher zero;
    zero.decSep = '.';
    zero.thouSep = ',';
    zero.loadValues("0", false, 0, "1.0000", 0, true, "E", "cf");
    EXPECT_TRUE(zero.isZero);
    EXPECT_EQ(zero.spellDigits, "0");
    zero.makeVal();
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
        SCOPED_TRACE(std::string(b.value) + " / " + b.factor + " / " + b.significance);
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        EXPECT_THROW(
            {
                t.loadValues(b.value, false, 0, b.factor, 0, false, b.significance, "rg");
                t.makeVal();
            },
            EConvertError);
    }
}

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
    try {
        t.loadValues("2.54", false, 0, "1", 0, false, "abc", "rg");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(CruncherFailures, UnsetDecimalSymbolRecognisesNone)
{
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
    for (const char* value : {"1E2147483647", "12.5E2147483646", "1E-2147483648"}) {
        SCOPED_TRACE(value);
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        EXPECT_THROW(t.loadValues(value, false, 0, "1", 0, true, "E", "rg"), EIntOverflow);
    }
}

TEST(CruncherFailures, ValuesBeyondExtendedRange)
{
    auto run = [](const char* value, const char* factor, int power) {
        TCruncher t;
        t.decSep = '.';
        t.thouSep = ',';
        t.loadValues(value, false, 1, factor, power, true, "E", "rg");
        t.makeVal();
    };
    EXPECT_THROW(run("1", "1", 5000), EOverflow);
    EXPECT_THROW(run("1", "1", INT_MAX), EOverflow);
    EXPECT_THROW(run("1.5E6000", "1", 0), EOverflow);
    EXPECT_THROW(run("9", "9", 4932), EOverflow); // the product does not fit
    EXPECT_THROW(run("1", "1", -5000), EUnderflow);
    EXPECT_THROW(run("1.5E-6000", "1", 0), EUnderflow);
    EXPECT_THROW(run("1E-3000", "1", -3000), EUnderflow); // nor here
    EXPECT_NO_THROW(run("1", "1", 4000));
}

} // namespace
} // namespace kemto::conversion
