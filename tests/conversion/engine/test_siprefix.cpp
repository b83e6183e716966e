// The SI multiple chooser's prefixes, names and powers.
#include "conversion/engine/siprefix.h"

#include "tests/conversion/engine/row_name.h"

#include <gtest/gtest.h>

using namespace kemto::conversion;

namespace {

// Checks the prefix table, which is addressed by panel tag, and the texts and powers built on it.
// Tags count from 1 in order of rising power, and tag 11 is the unit without a prefix. multipleOf
// combines a tag's power with those of the base unit and the factor, and its result is what
// alteredConversionLine puts into words.
TEST(SIPrefixes, TwentyOnePanelsFromYoctoToYotta)
{
    EXPECT_STREQ(prefixOfTag(1).name, "yocto");
    EXPECT_EQ(prefixOfTag(1).power, -24);
    EXPECT_STREQ(prefixOfTag(7).symbol, "\u00B5");
    EXPECT_EQ(prefixOfTag(11).power, 0);
    EXPECT_STREQ(prefixOfTag(11).name, "");
    EXPECT_STREQ(prefixOfTag(12).symbol, "da");
    EXPECT_EQ(prefixOfTag(21).power, 24);
    // Starts at 2 because each tag is compared with the one before it. Strictly less also rules
    // out two panels with the same power.
    for (int t = 2; t <= prefixCount; ++t)
        EXPECT_LT(prefixOfTag(t - 1).power, prefixOfTag(t).power) << t;
    // Three lines in one string: the prefixed name, the prefixed symbol and the power.
    EXPECT_EQ(panelCaption(14, "meter", "m"), "kilometer\nkm\n3");
    EXPECT_EQ(panelCaption(11, "meter", "m"), "meter\nm\n0");
}

TEST(SIPrefixes, PluralsOfNamesEndingInSXOrZTakeNoS)
{
    EXPECT_EQ(pluralName("kilometer"), "kilometers");
    EXPECT_EQ(pluralName("kilohertz"), "kilohertz");
    EXPECT_EQ(pluralName("millilux"), "millilux");
    EXPECT_EQ(pluralName("microsiemens"), "microsiemens");
    EXPECT_EQ(instructionLine("lux"), "   Click to select multiple or submultiple of lux.");
    EXPECT_EQ(instructionLine("meter"), "   Click to select multiple or submultiple of meters.");
}

struct MultipleRow {
    const char* name;
    int tag, basePower, factorPower;
    const char* baseName;
    // Factor power plus base power minus the prefix's power. From kilometers to millimeters that
    // is -5 + 3 - (-3) = 1; from inches to kilometers -2 + 0 - 3 = -5.
    int newPower;
    const char* newName;
};

void PrintTo(const MultipleRow& r, std::ostream* os) { *os << r.name; }

class Multiples : public ::testing::TestWithParam<MultipleRow> {};

TEST_P(Multiples, PowerAndName)
{
    const MultipleRow& r = GetParam();
    const TMultiple m = multipleOf(r.tag, r.basePower, r.baseName, r.factorPower);
    EXPECT_EQ(m.newPower, r.newPower);
    EXPECT_EQ(m.newName, r.newName);
    // The prefix's own power, whatever the base and factor powers are.
    EXPECT_EQ(m.chosenPower, prefixOfTag(r.tag).power);
}

// One inch is 2.54 E-2 meters; kilometers carry the base power 3.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Multiples, ::testing::Values(
    MultipleRow{"inch to kilometers", 14, 0, -2, "meter", -5, "kilometers"},
    MultipleRow{"inch to millimeters", 8, 0, -2, "meter", 1, "millimeters"},
    MultipleRow{"inch to meters", 11, 0, -2, "meter", -2, "meters"},
    MultipleRow{"kilometers to millimeters", 8, 3, -5, "meter", 1, "millimeters"},
    MultipleRow{"hertz to kilohertz", 14, 0, 0, "hertz", -3, "kilohertz"}),
    kemto::test::RowNameOf{});
// clang-format on

TEST(SIPrefixes, AlteredConversionLine)
{
    const TMultiple m = multipleOf(14, 0, "meter", -2);
    // Only the power changes, from E-2 for meters to E-5 for kilometers; the digits of the factor
    // stay as passed.
    EXPECT_EQ(alteredConversionLine("inch", "2.54", m, true),
              "   Altered Conversion: One inch is equivalent to 2.54 E-5 kilometers (exactly).");
    // The factor keeps its comma, yet the sentence still closes with a point.
    EXPECT_EQ(alteredConversionLine("inch", "2,54", m, false),
              "   Altered Conversion: One inch is equivalent to 2,54 E-5 kilometers.");
}

} // namespace
