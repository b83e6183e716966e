// The amount reader every caller of the engine goes through: blanks, tabs
// and line ends around an amount are dropped, thousands characters are
// taken only between groups of three digits, and anything else that is no
// number is refused before the engine (which skips what is no digit) could
// read it as another amount.
#include "conversion/engine/amount.h"
#include "conversion/engine/cruncher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kemto::conversion {
namespace {

// One text and what the reader must make of it. Rows that expect a refusal leave out the last two
// fields, since the test does not look at them then.
struct AmountRow {
    const char* name;
    const char* text;
    // A thousands character of 0 means there is none: "2,54" is then refused, because the comma is
    // neither symbol.
    char decimal, thousands;
    TAmountRefusal refusal;
    long double value = 0;       // when read
    // Only the blanks and line ends around the amount are gone; sign, thousands characters and
    // exponent stay for the engine to read. "  -2.54 " becomes "-2.54", while "1,500" stays
    // "1,500".
    const char* engineText = ""; // what loadValues is given, when read
};

// GoogleTest finds this by its name and argument type and prints the row's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const AmountRow& r, std::ostream* os) { *os << r.name; }

class AmountReader : public ::testing::TestWithParam<AmountRow> {};

TEST_P(AmountReader, ReadsOrRefuses)
{
    const AmountRow& r = GetParam();
    const TAmount a = readAmount(r.text, r.decimal, r.thousands);
    EXPECT_EQ(a.refusal, r.refusal);
    // ok() must agree with the refusal in both directions, so a refused amount can never look
    // usable.
    EXPECT_EQ(a.ok(), r.refusal == TAmountRefusal::none);
    if (a.ok()) {
        // Compared exactly, without a tolerance. The expected literals carry the L suffix so that
        // they are rounded once to long double and not first to double.
        EXPECT_EQ(a.value, r.value);
        EXPECT_EQ(a.text, r.engineText);
    }
}

// Short names that keep each row of the table on one line.
constexpr TAmountRefusal read = TAmountRefusal::none;
constexpr TAmountRefusal notANumber = TAmountRefusal::notANumber;

// clang-format off
const AmountRow amountRows[] = {
    {.name = "Plain",               .text = "12.3",      .decimal = '.', .thousands = ',', .refusal = read, .value = 12.3L, .engineText = "12.3"},
    {.name = "Thousands",           .text = "1,500",     .decimal = '.', .thousands = ',', .refusal = read, .value = 1500, .engineText = "1,500"},
    {.name = "ThousandsGroups",     .text = "1,234,567.8", .decimal = '.', .thousands = ',', .refusal = read, .value = 1234567.8L, .engineText = "1,234,567.8"},
    {.name = "ThousandsSigned",     .text = "-12,345E2", .decimal = '.', .thousands = ',', .refusal = read, .value = -1234500, .engineText = "-12,345E2"},
    {.name = "LineEndAfterPaste",   .text = "12.3\n",    .decimal = '.', .thousands = ',', .refusal = read, .value = 12.3L, .engineText = "12.3"},
    {.name = "TabsAndReturns",      .text = "\t12.3\r\n", .decimal = '.', .thousands = ',', .refusal = read, .value = 12.3L, .engineText = "12.3"},
    // A thousands character out of its place would make another number.
    {.name = "ThousandsInAGroupOfOne", .text = "12,3",   .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "ThousandsEverywhere", .text = "1,2,3",     .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "ThousandsAnywhere",   .text = "1,5,0,0.5", .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "FirstGroupTooLong",   .text = "1500,000",  .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "LastGroupTooLong",    .text = "1,5000",    .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "ThousandsInFraction", .text = "1.500,5",   .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "ThousandsLeading",    .text = ",500",      .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "ThousandsTrailing",   .text = "500,",      .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "PointInCommaMode",    .text = "12.3",      .decimal = ',', .thousands = '.', .refusal = notANumber},
    {.name = "LineInside",          .text = "12\n.3",    .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "CommaDecimal",        .text = "1.234,5",   .decimal = ',', .thousands = '.', .refusal = read, .value = 1234.5L, .engineText = "1.234,5"},
    {.name = "BlanksAroundDropped", .text = "  -2.54 ",  .decimal = '.', .thousands = ',', .refusal = read, .value = -2.54L, .engineText = "-2.54"},
    {.name = "Scientific",          .text = "+1.5E3",    .decimal = '.', .thousands = ',', .refusal = read, .value = 1500, .engineText = "+1.5E3"},
    {.name = "NoThousandsCharacter",.text = "15",        .decimal = '.', .thousands = 0,   .refusal = read, .value = 15, .engineText = "15"},
    {.name = "SignInside",          .text = "15-00",     .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "BlankInside",         .text = "1 500",     .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "OtherDecimal",        .text = "2,54",      .decimal = '.', .thousands = 0,   .refusal = notANumber},
    {.name = "Prompt",              .text = "Enter amount here", .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "Empty",               .text = "",          .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "OnlyThousands",       .text = ",,",        .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "DoubledSign",         .text = "--5",       .decimal = '.', .thousands = ',', .refusal = notANumber},
    {.name = "TooLarge",            .text = "1E5000",    .decimal = '.', .thousands = ',', .refusal = TAmountRefusal::tooLarge},
    {.name = "TooSmall",            .text = "1E-5000",   .decimal = '.', .thousands = ',', .refusal = TAmountRefusal::tooSmall},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, AmountReader, ::testing::ValuesIn(amountRows),
                         [](const auto& info) { return std::string(info.param.name); });

// GoogleTest lists the table's tests under "Texts/AmountReader", so this plain test can use the
// same suite name without a clash between fixture classes.
TEST(AmountReader, TheEngineTakesWhatItReads)
{
    // What the reader passes, the engine converts as the number read.
    const TAmount a = readAmount(" 1,234.5 ", '.', ',');
    // Stops here on a refusal, as there would be no amount worth giving to the engine.
    ASSERT_TRUE(a.ok());
    TCruncher c;
    // The engine must be told the same two characters as the reader, because the text passed on
    // still holds its comma: "1,234.5".
    c.decSep = '.';
    c.thouSep = ',';
    c.loadValues(a.text, true, rmNone, "2", 0, true, "E", "rg");
    c.makeVal();
    // 1234.5 times 2 is 2469. With an exact amount, an exact factor and no rounding the engine
    // writes twelve digits, here four before the point and eight after.
    EXPECT_EQ(c.ansNoThou, "2469.00000000");
}

} // namespace
} // namespace kemto::conversion
