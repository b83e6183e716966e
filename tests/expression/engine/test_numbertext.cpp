// The calculator's number texts: the general number text of the audits, the
// literal reader, and the literal text of renderings, which must read back
// to the very same value.

#include "expression/engine/expression.h"
#include "expression/engine/numbertext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string_view>

using namespace kemto;
using namespace kemto::expr;

namespace {

// One number, its decimal character and its text. The text serves both ways: as the output
// expected from GeneralNumberText and as the input that ReadGeneralNumber reads back.
struct GeneralCase {
    long double value;
    char dec;
    const char* text;
};

// gtest finds this overload through the argument's type and prints the parameter with it.
std::ostream& operator<<(std::ostream& os, const GeneralCase& c)
{
    char buf[64];
    // Without a format, to_chars picks the shorter of fixed and scientific notation, so even
    // 1e4000 fits the buffer. It writes no terminating zero, hence the length taken from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, c.value);
    return os << std::string_view(buf, r.ptr - buf) << " as " << c.text;
}

class GeneralText : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralText, Formats) { EXPECT_EQ(GeneralNumberText(GetParam().value, GetParam().dec), GetParam().text); }

TEST_P(GeneralText, ReadsBackToFifteenDigits)
{
    const long double v = GetParam().value;
    const long double back = ReadGeneralNumber(GetParam().text, GetParam().dec);
    // Rounding to 15 significant digits moves a value by at most 5e-15 of itself. The text of
    // 1234567890123456 is off by 4, within the 6.2 allowed. For zero the bound is 0, so the
    // comparison has to admit equality.
    EXPECT_LE(std::fabs(back - v), 5e-15L * std::fabs(v)) << GetParam().text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, GeneralText, ::testing::Values(
    GeneralCase{0, '.', "0"},
    GeneralCase{-0.0L, '.', "0"},
    GeneralCase{100, '.', "100"},
    GeneralCase{-3, '.', "-3"},
    GeneralCase{0.1L, '.', "0.1"},
    GeneralCase{1234.5L, '.', "1234.5"},
    GeneralCase{12.5L, ',', "12,5"},
    GeneralCase{1.0L / 3, '.', "0.333333333333333"},
    GeneralCase{2.0L / 3, '.', "0.666666666666667"},
    GeneralCase{0.0001L, '.', "0.0001"},
    GeneralCase{0.00012345L, '.', "0.00012345"},
    GeneralCase{0.00009999L, '.', "9.999E-5"},
    GeneralCase{1e-5L, '.', "1E-5"},
    GeneralCase{-2.5e-7L, '.', "-2.5E-7"},
    GeneralCase{-2.5e-7L, ',', "-2,5E-7"},
    GeneralCase{1.5e20L, '.', "1.5E20"},
    GeneralCase{123456789012345.0L, '.', "123456789012345"},
    GeneralCase{1e15L, '.', "1E15"},
    GeneralCase{999999999999999.9L, '.', "1E15"},   // the exponent of the rounded value
    GeneralCase{1234567890123456.0L, '.', "1.23456789012346E15"},
    GeneralCase{1e4000L, '.', "1E4000"},
    GeneralCase{3.14159265358979323846L, '.', "3.14159265358979"}
));
// clang-format on

TEST(FormulaText, ReadsBackExactly)
{
    for (char dec : {'.', ','})
        for (long double v : {0.0L, 0.1L, 1e-20L, 1e25L, 2.5L, 3.1415926535897932385L, 1.0L / 3, 123456.789L,
                              std::numeric_limits<long double>::min()}) {
            const std::string text = FormulaNumberText(v, dec);
            // The formula language takes e as a constant, so even the smallest normal value has to
            // come out in plain digits.
            EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
            EXPECT_EQ(ReadNumber(text, dec), v) << text;
        }
}

TEST(ReadNumber, DropsTheThousandsMark)
{
    EXPECT_EQ(ReadNumber("1,000", '.'), 1000);
    EXPECT_EQ(ReadNumber("1,000.25", '.'), 1000.25L);
    EXPECT_EQ(ReadNumber("1.000,5", ','), 1000.5L);
    EXPECT_EQ(ReadNumber("1,5", ','), 1.5L);
    EXPECT_EQ(ReadNumber("0.1", '.'), 0.1L);
    // With '.' as the decimal character, commas are dropped, which leaves no digits of "," and
    // ",,".
    for (const char* bad : {"1.2.3", ".", ",", ",,"})
        EXPECT_THROW(ReadNumber(bad, '.'), EConvertError) << bad;
}

TEST(ReadGeneralNumber, RefusesWhatIsNoNumber)
{
    // "1.5" is refused because the decimal character is ',' and this reader, unlike ReadNumber,
    // drops no thousands mark.
    for (const char* bad : {"", "-", "1.5", "1,5x", "E5", "--1", "inf", "nan"})
        EXPECT_THROW(ReadGeneralNumber(bad, ','), EConvertError) << bad;
    EXPECT_EQ(ReadGeneralNumber("-1,5E-3", ','), -1.5e-3L);
    EXPECT_EQ(ReadGeneralNumber("+,5", ','), 0.5L);
}

} // namespace
