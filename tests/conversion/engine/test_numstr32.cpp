// The number speller: integers, decimals, large numbers, malformed input,
// the four styles and the capitalisations.

#include "conversion/engine/numstr32.h"

#include <gtest/gtest.h>

#include <string>

namespace kemto::conversion {
namespace {

struct SpellCase {
    const char* number;
    int style;
    int spellCase;
    const char* words;
    char sep = ',';
    char dec = '.';
};

const SpellCase spellCases[] = {
    // Integers.
    {"0", 0, 0, "zero"},
    {"", 0, 0, "zero"},
    {"7", 0, 0, "seven"},
    {"13", 0, 0, "thirteen"},
    {"105", 0, 0, "one hundred five"},
    {"110", 0, 0, "one hundred ten"},
    {"1,000", 0, 0, "one thousand"},
    {"1,000,000", 0, 0, "one million"},
    {"1,234,567", 0, 0, "one million two hundred thirty four thousand five hundred sixty seven"},
    {"2000017", 0, 0, "two million seventeen"},
    {"  42", 0, 0, "forty two"},
    // Leading zeros are no part of the whole number.
    {"012", 0, 0, "twelve"},
    {"0123", 0, 0, "one hundred twenty three"},
    {"000", 0, 0, "zero"},
    {"0000000000000000000000012", 0, 0, "twelve"},
    // Large numbers: six groups can be named, a seventh cannot.
    {"999999999999999999", 0, 0,
     "nine hundred ninety nine quadrillion nine hundred ninety nine trillion nine hundred ninety nine "
     "billion nine hundred ninety nine million nine hundred ninety nine thousand nine hundred ninety nine"},
    {"1000000000000000001", 0, 0, "1000000000000000001"},
    // Decimals, style 0: digit by digit, each followed by a blank.
    {"123.45", 0, 0, "one hundred twenty three point four five "},
    {"1.50", 0, 0, "one point five zero "},
    {".5", 0, 0, "zero point five "},
    {"5.", 0, 0, "five"},
    {"1.2.3", 0, 0, "one point two three "},
    // Malformed: given back unchanged.
    {"-12", 0, 0, "-12"},
    {"1e5", 0, 0, "1e5"},
    {"12 ", 0, 0, "12 "},
    {"1 2", 0, 0, "1 2"},
    {"1.5", 0, 0, "1.5", ',', 0},     // no decimal character set: the point is no digit
    {"1,000", 0, 0, "1,000", 0, '.'}, // no separator set: nothing removed
    // Style 1: the fraction as a whole number and its name.
    {"3.25", 1, 0, "three and twenty five hundredths"},
    {"0.1", 1, 0, "zero and one tenth"},
    {"1.10", 1, 0, "one and one tenths"},
    {"2.000", 1, 0, "two"},
    {"4.0123", 1, 0, "four and one hundred twenty three ten thousandths"},
    {"1.12345678901234567", 1, 0,
     "one and twelve quadrillion three hundred forty five trillion six hundred seventy eight billion nine "
     "hundred one million two hundred thirty four thousand five hundred sixty seven hundred "
     "quadrillionths"},
    {"1.123456789012345678", 1, 0, "1.123456789012345678"},
    // Style 2: dollars and cents, half up on the third decimal.
    {"1.01", 2, 0, "one dollar and one cent"},
    {"2", 2, 0, "two dollars and zero cents"},
    {"1.005", 2, 0, "one dollar and one cent"},
    {"4.995", 2, 0, "five dollars and zero cents"},
    {".995", 2, 0, "one dollar and zero cents"},
    {"12.5", 2, 0, "twelve dollars and fifty cents"},
    // Style 3: the amount in brackets.
    {"12.5", 3, 0, "twelve ($12.50) dollars and fifty cents"},
    {"1", 3, 0, "one ($1.00) dollars and zero cents"},
    {"", 3, 0, "zero ($0.00) dollars and zero cents"},
    {"1,234.567", 3, 0, "one thousand two hundred thirty four ($1,234.57) dollars and fifty seven cents"},
    {"9.999", 3, 0, "ten ($10.00) dollars and zero cents"},
    // Other styles spell nothing.
    {"12", 7, 0, ""},
    // Capitalisations.
    {"100.20", 2, 1, "One hundred Dollars and twenty Cents"},
    {"123.45", 0, 2, "One Hundred Twenty Three point Four Five "},
    {"3.25", 1, 2, "Three and Twenty Five Hundredths"},
    {"123", 0, 9, "one hundred twenty three"},
    // The other pair of characters.
    {"1.234,5", 0, 0, "one thousand two hundred thirty four point five ", '.', ','},
    {"1.234,5", 3, 0, "one thousand two hundred thirty four ($1.234,50) dollars and fifty cents", '.', ','},
};

TEST(NumberSpeller, Cases)
{
    for (const SpellCase& c : spellCases) {
        SCOPED_TRACE(std::string("\"") + c.number + "\" style " + std::to_string(c.style) + " case "
                     + std::to_string(c.spellCase));
        TNumString32 speller;
        speller.SeparatorChar = c.sep;
        speller.DecimalChar = c.dec;
        std::string result = "stale";
        speller.convertnumber(c.number, c.style, c.spellCase, result);
        EXPECT_EQ(result, c.words);
    }
}

TEST(NumberSpeller, StartsWithoutCharacters)
{
    TNumString32 speller;
    EXPECT_EQ(speller.SeparatorChar, 0);
    EXPECT_EQ(speller.DecimalChar, 0);
    EXPECT_EQ(speller.convertnumber("21"), "twenty one");
}

} // namespace
} // namespace kemto::conversion
