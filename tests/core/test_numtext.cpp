// The program's number text: what every reader takes as a number (one table
// for the whole program), and the forms every writer gives.

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace kemto::numtext {
namespace {

struct ReadRow {
    const char* name;
    const char* text;
    char decimal;
    ReadStatus status;
    long double value = 0; // when ok
};

void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

class NumberText : public ::testing::TestWithParam<ReadRow> {};

TEST_P(NumberText, ReadsAsTheRulesSay)
{
    const ReadRow& row = GetParam();
    long double value = -7;
    EXPECT_EQ(readReal(row.text, row.decimal, value), row.status) << '"' << row.text << '"';
    if (row.status == ReadStatus::ok)
        EXPECT_EQ(value, row.value);
    else
        EXPECT_EQ(value, -7) << "a refused text leaves the value alone";
}

// clang-format off
const ReadRow readRows[] = {
    {.name = "Digits",               .text = "1500",      .decimal = '.', .status = ReadStatus::ok, .value = 1500},
    {.name = "Fraction",             .text = "2.54",      .decimal = '.', .status = ReadStatus::ok, .value = 2.54L},
    {.name = "CommaDecimal",         .text = "2,54",      .decimal = ',', .status = ReadStatus::ok, .value = 2.54L},
    {.name = "NoIntegerDigit",       .text = ".5",        .decimal = '.', .status = ReadStatus::ok, .value = 0.5L},
    {.name = "NoFractionDigit",      .text = "5.",        .decimal = '.', .status = ReadStatus::ok, .value = 5},
    {.name = "LeadingPlus",          .text = "+1.5",      .decimal = '.', .status = ReadStatus::ok, .value = 1.5L},
    {.name = "LeadingPlusNoInteger", .text = "+.5",       .decimal = '.', .status = ReadStatus::ok, .value = 0.5L},
    {.name = "LeadingMinus",         .text = "-2.5",      .decimal = '.', .status = ReadStatus::ok, .value = -2.5L},
    {.name = "BlanksAround",         .text = "  -2.54 ",  .decimal = '.', .status = ReadStatus::ok, .value = -2.54L},
    {.name = "Exponent",             .text = "15E3",      .decimal = '.', .status = ReadStatus::ok, .value = 15000},
    {.name = "LowerCaseExponent",    .text = "1.5e-3",    .decimal = '.', .status = ReadStatus::ok, .value = 1.5e-3L},
    {.name = "SignedExponent",       .text = "-1,5E+2",   .decimal = ',', .status = ReadStatus::ok, .value = -150},
    {.name = "Zeros",                .text = "-000.000",  .decimal = '.', .status = ReadStatus::ok, .value = 0},
    {.name = "ManyDigits",           .text = "0.1000000000000000000000000001", .decimal = '.',
     .status = ReadStatus::ok, .value = 0.1L},
    {.name = "Empty",                .text = "",          .decimal = '.', .status = ReadStatus::syntax},
    {.name = "OnlyBlanks",           .text = "   ",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "OnlySign",             .text = "-",         .decimal = '.', .status = ReadStatus::syntax},
    {.name = "OnlyDecimal",          .text = ".",         .decimal = '.', .status = ReadStatus::syntax},
    {.name = "DoubledMinus",         .text = "--1",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "PlusMinus",            .text = "+-5",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "MinusPlus",            .text = "-+5",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "SignAfterDigits",      .text = "15-00",     .decimal = '.', .status = ReadStatus::syntax},
    {.name = "BlankInside",          .text = "1 500",     .decimal = '.', .status = ReadStatus::syntax},
    {.name = "BlankAfterSign",       .text = "- 5",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "TwoDecimals",          .text = "1.2.3",     .decimal = '.', .status = ReadStatus::syntax},
    {.name = "OtherDecimal",         .text = "1.5",       .decimal = ',', .status = ReadStatus::syntax},
    {.name = "ThousandsCharacter",   .text = "1,500",     .decimal = '.', .status = ReadStatus::syntax},
    {.name = "NoDecimalAllowed",     .text = "1.5",       .decimal = 0,   .status = ReadStatus::syntax},
    {.name = "Infinity",             .text = "inf",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "SignedInfinity",       .text = "-INF",      .decimal = '.', .status = ReadStatus::syntax},
    {.name = "NotANumber",           .text = "nan",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "Hexadecimal",          .text = "0x1A",      .decimal = '.', .status = ReadStatus::syntax},
    {.name = "ExponentWithoutDigits",.text = "1E",        .decimal = '.', .status = ReadStatus::syntax},
    {.name = "ExponentOnly",         .text = "E5",        .decimal = '.', .status = ReadStatus::syntax},
    {.name = "ExponentDoubledSign",  .text = "1E--5",     .decimal = '.', .status = ReadStatus::syntax},
    {.name = "ExponentFraction",     .text = "1E2.5",     .decimal = '.', .status = ReadStatus::syntax},
    {.name = "TrailingLetter",       .text = "12x",       .decimal = '.', .status = ReadStatus::syntax},
    {.name = "Overflow",             .text = "1E5000",    .decimal = '.', .status = ReadStatus::overflow},
    {.name = "OverflowJustPast",     .text = "1.19E4932", .decimal = '.', .status = ReadStatus::overflow},
    {.name = "Underflow",            .text = "-1E-5000",  .decimal = '.', .status = ReadStatus::underflow},
    {.name = "BelowNormalRange",     .text = "1E-4940",   .decimal = '.', .status = ReadStatus::underflow},
    {.name = "HugeExponentOfZero",   .text = "0E99999",   .decimal = '.', .status = ReadStatus::ok, .value = 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rules, NumberText, ::testing::ValuesIn(readRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberText, ReadsTheNearestExtendedValue)
{
    EXPECT_EQ(toReal("0.1", '.'), 0.1L);
    EXPECT_EQ(toReal("1.7976931348623157E308", '.'), 1.7976931348623157E308L);
    EXPECT_EQ(toReal("1E4932", '.'), 1E4932L);
    EXPECT_EQ(toReal("3.36210314311209350626E-4932", '.'), LDBL_MIN);
    EXPECT_EQ(toReal("2,5", ',', 2), 250);
}

TEST(NumberText, ThrowingReadersNameTheText)
{
    try {
        toReal("12x", '.');
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12x' is not a valid floating point value");
    }
    EXPECT_THROW(toReal("1E9999", '.'), EOverflow);
    EXPECT_THROW(toReal("1E-9999", '.'), EUnderflow);
    EXPECT_TRUE(readsAsZero(" -0.000E5", '.'));
    EXPECT_FALSE(readsAsZero("0.001", '.'));
    EXPECT_FALSE(readsAsZero("0x0", '.'));
}

TEST(NumberText, DigitsAloneReadAsTheIntegerTheyForm)
{
    long double v = 0;
    EXPECT_EQ(readDigits("0001500", v), ReadStatus::ok);
    EXPECT_EQ(v, 1500);
    EXPECT_EQ(readDigits("9999999999999999999", v), ReadStatus::ok);
    EXPECT_EQ(v, 9999999999999999999.0L);
    EXPECT_EQ(readDigits("1000000000000000000000000", v), ReadStatus::ok);
    EXPECT_EQ(v, 1e24L);
    EXPECT_EQ(readDigits(std::string(5000, '9'), v), ReadStatus::overflow);
    for (const char* bad : {"", " 15", "-5", "+5", "1.5", "1E3"})
        EXPECT_EQ(readDigits(bad, v), ReadStatus::syntax) << '"' << bad << '"';
}

struct IntegerRow {
    const char* name;
    const char* text;
    IntegerForm form;
    ReadStatus status;
    long long value = 0; // when ok
};

void PrintTo(const IntegerRow& row, std::ostream* os) { *os << row.name; }

class IntegerText : public ::testing::TestWithParam<IntegerRow> {};

TEST_P(IntegerText, ReadsAsTheRulesSay)
{
    const IntegerRow& row = GetParam();
    long long value = -7;
    EXPECT_EQ(readInteger(row.text, value, row.form), row.status) << '"' << row.text << '"';
    EXPECT_EQ(value, row.status == ReadStatus::ok ? row.value : -7);
}

constexpr IntegerForm dec = IntegerForm::decimal;
constexpr IntegerForm hex = IntegerForm::decimalOrHex;

// clang-format off
const IntegerRow integerRows[] = {
    {.name = "Digits",          .text = "42",                   .form = dec, .status = ReadStatus::ok, .value = 42},
    {.name = "BlanksAndPlus",   .text = " +42 ",                .form = dec, .status = ReadStatus::ok, .value = 42},
    {.name = "Negative",        .text = "-2147483648",          .form = dec, .status = ReadStatus::ok,
     .value = -2147483648LL},
    {.name = "Smallest",        .text = "-9223372036854775808", .form = dec, .status = ReadStatus::ok,
     .value = std::numeric_limits<long long>::min()},
    {.name = "Largest",         .text = "9223372036854775807",  .form = dec, .status = ReadStatus::ok,
     .value = std::numeric_limits<long long>::max()},
    {.name = "PastLargest",     .text = "9223372036854775808",  .form = dec, .status = ReadStatus::overflow},
    {.name = "FarPast",         .text = "-99999999999999999999",.form = dec, .status = ReadStatus::overflow},
    {.name = "DoubledSign",     .text = "--5",                  .form = dec, .status = ReadStatus::syntax},
    {.name = "Fraction",        .text = "1.5",                  .form = dec, .status = ReadStatus::syntax},
    {.name = "Exponent",        .text = "1E3",                  .form = dec, .status = ReadStatus::syntax},
    {.name = "BlankInside",     .text = "1 5",                  .form = dec, .status = ReadStatus::syntax},
    {.name = "Empty",           .text = "",                     .form = dec, .status = ReadStatus::syntax},
    {.name = "HexRefused",      .text = "0x10",                 .form = dec, .status = ReadStatus::syntax},
    {.name = "Hex",             .text = "0x1F",                 .form = hex, .status = ReadStatus::ok, .value = 31},
    {.name = "HexUpperCase",    .text = "0XfF",                 .form = hex, .status = ReadStatus::ok, .value = 255},
    {.name = "NegativeHex",     .text = "-0x10",                .form = hex, .status = ReadStatus::ok, .value = -16},
    {.name = "HexWithoutDigits",.text = "0x",                   .form = hex, .status = ReadStatus::syntax},
    {.name = "SignAfterHex",    .text = "0x-5",                 .form = hex, .status = ReadStatus::syntax},
    {.name = "DecimalInHexForm",.text = "017",                  .form = hex, .status = ReadStatus::ok, .value = 17},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rules, IntegerText, ::testing::ValuesIn(integerRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntegerText, ThirtyTwoBitsOrTheConversionError)
{
    EXPECT_EQ(toInt(" -2147483648"), -2147483648LL);
    EXPECT_THROW(toInt("2147483648"), EConvertError);
    EXPECT_THROW(toInt("E"), EConvertError);
}

struct WriteRow {
    const char* name;
    std::string written;
    const char* expected;
};

void PrintTo(const WriteRow& row, std::ostream* os) { *os << row.name; }

class WrittenText : public ::testing::TestWithParam<WriteRow> {};

TEST_P(WrittenText, HasItsForm) { EXPECT_EQ(GetParam().written, GetParam().expected); }

const long double inf = std::numeric_limits<long double>::infinity();

// clang-format off
const WriteRow writeRows[] = {
    {.name = "Integer",              .written = integerText(-1234567890123LL),       .expected = "-1234567890123"},
    {.name = "ShortestPlain",        .written = shortestText(0.1L),                  .expected = "0.1"},
    {.name = "ShortestExponent",     .written = shortestText(1e20L),                 .expected = "1E+20"},
    {.name = "ShortestTiny",         .written = shortestText(6.62607015e-34L),       .expected = "6.62607015E-34"},
    {.name = "ShortestComma",        .written = shortestText(-2.5L, ','),            .expected = "-2,5"},
    {.name = "ShortestNegativeZero", .written = shortestText(-0.0L),                 .expected = "0"},
    {.name = "FixedRoundsToNearest", .written = fixedText(2.0L / 3, 4),              .expected = "0.6667"},
    {.name = "FixedNoDecimals",      .written = fixedText(1234.5L, 0),               .expected = "1234"},
    {.name = "FixedZeroHasNoSign",   .written = fixedText(-0.0001L, 2),              .expected = "0.00"},
    {.name = "FixedComma",           .written = fixedText(-17.77777L, 4, ','),       .expected = "-17,7778"},
    {.name = "FixedHuge",            .written = fixedText(1e30L, 1).substr(0, 4),    .expected = "1000"},
    {.name = "PlainShortestDigits",  .written = plainText(123456.789L),              .expected = "123456.789"},
    {.name = "PlainNoExponent",      .written = plainText(1e-20L, ','),              .expected = "0,00000000000000000001"},
    {.name = "Scientific",           .written = scientificText(1.9685e-3L, 4),       .expected = "1.9685E-03"},
    {.name = "ScientificBigExponent",.written = scientificText(-5e300L, 2),          .expected = "-5.00E+300"},
    {.name = "ScientificZero",       .written = scientificText(-0.0L, 1),            .expected = "0.0E+00"},
    {.name = "Infinity",             .written = fixedText(-inf, 2),                  .expected = "-INF"},
    {.name = "NotANumber",           .written = shortestText(std::nanl("")),         .expected = "NAN"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Forms, WrittenText, ::testing::ValuesIn(writeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WrittenText, EveryWriterReadsBack)
{
    for (long double v : {0.1L, -2.5L, 1.0L / 3, 1e-300L, 6.02214076e23L, LDBL_MIN, LDBL_MAX}) {
        EXPECT_EQ(toReal(shortestText(v, ','), ','), v) << shortestText(v);
        EXPECT_EQ(toReal(plainText(v), '.'), v) << shortestText(v);
    }
}

TEST(SignificantDigits, RoundToTheCountAndCarryIntoTheExponent)
{
    const SignificantDigits carried = significantDigits(9.996L, 3);
    EXPECT_EQ(carried.digits, "100");
    EXPECT_EQ(carried.exponent, 1);
    const SignificantDigits twelve = significantDigits(-0.000123456789012345L, 12);
    EXPECT_TRUE(twelve.negative);
    EXPECT_EQ(twelve.digits, "123456789012");
    EXPECT_EQ(twelve.exponent, -4);
    const SignificantDigits zero = significantDigits(-0.0L, 3);
    EXPECT_FALSE(zero.negative);
    EXPECT_EQ(zero.digits, "000");
    EXPECT_EQ(zero.exponent, 0);
    EXPECT_THROW(significantDigits(inf, 5), EOverflow);
    EXPECT_THROW(significantDigits(std::nanl(""), 5), EInvalidOp);
}

} // namespace
} // namespace kemto::numtext
