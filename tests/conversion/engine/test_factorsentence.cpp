// The sentence under the main window's grids, worked out from one unit row
// and one factor row.
#include "conversion/engine/factorsentence.h"
#include "tests/conversion/engine/row_name.h"

#include <gtest/gtest.h>

using namespace kemto::conversion;

namespace {

// Builds the sentence for each table row with buildSentence and compares every part of the result:
// the kind, the two labels, the three boxes, the factor handed over and the kind code. The rows
// cover ordinary factors, temperature pairs and angles, in point and comma mode. The later tests
// stand apart from the table. They take a factor that does not reduce to a number, the digit check
// by itself, and the text of a temperature offset. No state passes from one case to the next.
struct SentenceRow {
    const char* name;
    FactorRow row;
    char decimal;
    SentenceKind kind;
    const char* lbl1; // nullptr: label keeps its text
    const char* edFromName;
    // Ordinary rows show the factor as written plus its power, such as 3.048 E-1. Temperature rows
    // show the zero point to four decimals, and angle rows show NA.
    const char* edFactor;
    // The target ends with the decimal character in use, so in comma mode the sentence closes with
    // "meters," and not with a point.
    const char* edTargname;
    // The factor without its power: 3.048 where edFactor reads 3.048 E-1. Temperatures hand over
    // 1.0000 whatever the row's factor says, even when it is the letter x.
    const char* factorText; // nullptr: keeps the previous one
    // rg where the factor multiplies, a pair code such as fc for temperatures, the row's own
    // letter for angles. The R of the inches row still comes out as rg.
    const char* kindCode;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// SentenceRow. Without it a failing case would print the bytes of the struct instead of its name.
void PrintTo(const SentenceRow& r, std::ostream* os) { *os << r.name; }

class SentenceTest : public ::testing::TestWithParam<SentenceRow> {};

TEST_P(SentenceTest, BoxesAndHandOver)
{
    const SentenceRow& r = GetParam();
    const char thousands = r.decimal == ',' ? '.' : ',';
    const Sentence s = buildSentence(r.row, r.decimal, thousands);
    // A wrong kind ends the case here, because the boxes of another kind would only add follow-up
    // failures.
    ASSERT_EQ(s.kind, r.kind);
    if (r.lbl1) {
        // Fatal, because the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(s.lbl1.has_value());
        EXPECT_EQ(*s.lbl1, r.lbl1);
        ASSERT_TRUE(s.lbl2.has_value());
        EXPECT_EQ(*s.lbl2, " is equivalent to ");
    } else {
        // A null lbl1 in the row demands that both labels are empty, so a value in lbl2 alone
        // fails as well.
        EXPECT_FALSE(s.lbl1.has_value());
        EXPECT_FALSE(s.lbl2.has_value());
    }
    EXPECT_EQ(s.edFromName, r.edFromName);
    // For a temperature this is where the source's zero falls on the target scale. Fahrenheit to
    // celsius gives (0 - 32) x 5/9 = -17.7778, a rounded figure; celsius to fahrenheit gives
    // 32.0000 with nothing rounded away.
    EXPECT_EQ(s.edFactor, r.edFactor);
    EXPECT_EQ(s.edTargname, r.edTargname);
    if (r.factorText) {
        ASSERT_TRUE(s.factorText.has_value());
        EXPECT_EQ(*s.factorText, r.factorText);
    } else {
        // Only an empty optional means that the earlier factor stays. An empty string would count
        // as a new text and fail here.
        EXPECT_FALSE(s.factorText.has_value());
    }
    EXPECT_EQ(s.kindCode, r.kindCode);
}

// Order of the values: source name, singular, target, factor, power of ten, significance, kind.
// Feet to meters is thus 3.048 x 10^-1 = 0.3048, and the E makes the sentence end in "(exactly)".
const FactorRow feet{"feet", "foot", "meters", "3.048", -1, "E", ""};
// A power of 0 is still written out, as E0, and a significance of 3 leaves "(exactly)" off.
const FactorRow inches{"inches", "", "centimeters", "2.54", 0, "3", "R"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, SentenceTest,
    ::testing::Values(
        SentenceRow{"exact", feet, '.', SentenceKind::ordinary, "One", "foot", "3.048 E-1",
                    "meters (exactly).", "3.048", "rg"},
        // no singular name: the sentence names the unit by its LONG
        SentenceRow{"ordinary", inches, '.', SentenceKind::ordinary, "One", "inches", "2.54 E0",
                    "centimeters.", "2.54", "rg"},
        SentenceRow{"comma", {"feet", "foot", "meters", "0.3048", -1, "5", ""}, ',',
                    SentenceKind::ordinary, "One", "foot", "0,3048 E-1", "meters,", "0,3048", "rg"},
        SentenceRow{"fahrenheit to celsius",
                    {"fahrenheit degrees (temperature)", "fahrenheit degree (temperature)",
                     "celsius degrees (temperature)", "0.5555", 0, "E", ""},
                    '.', SentenceKind::temperature, "Zero", "fahrenheit degree (temperature)", "-17.7778",
                    "celsius degrees (temperature).", "1.0000", "fc"},
        // "(exactly)" only where the zero point shown is the exact one
        SentenceRow{"fahrenheit to kelvin exact row",
                    {"fahrenheit degrees (temperature)", "", "kelvin", "1", 0, "E", ""}, '.',
                    SentenceKind::temperature, "Zero", "fahrenheit degrees (temperature)", "255.3722",
                    "kelvin.", "1.0000", "fk"},
        SentenceRow{"celsius to fahrenheit",
                    {"celsius degrees (temperature)", "", "fahrenheit degrees (temperature)", "1", 0, "E", ""}, '.',
                    SentenceKind::temperature, "Zero", "celsius degrees (temperature)", "32.0000",
                    "fahrenheit degrees (temperature) (exactly).", "1.0000", "cf"},
        SentenceRow{"fahrenheit to kelvin",
                    {"fahrenheit degrees (temperature)", "", "kelvin", "x", 0, "4", ""}, ',',
                    SentenceKind::temperature, "Zero", "fahrenheit degrees (temperature)", "255,3722",
                    "kelvin,", "1,0000", "fk"},
        SentenceRow{"celsius to kelvin",
                    {"celsius degrees (temperature)", "celsius degree (temperature)", "kelvin", "1", 0, "E", ""},
                    '.', SentenceKind::temperature, "Zero", "celsius degree (temperature)", "273.1500",
                    "kelvin (exactly).", "1.0000", "ck"},
        // Rankine to Fahrenheit by 459.67; Celsius and centigrade to and
        // from Rankine by codes of their own
        SentenceRow{"rankine to fahrenheit",
                    {"rankine degrees", "degree Rankine", "fahrenheit degrees (temperature)", "1", 0, "E", ""},
                    '.', SentenceKind::temperature, "Zero", "degree Rankine", "-459.6700",
                    "fahrenheit degrees (temperature) (exactly).", "1.0000", "rf"},
        SentenceRow{"celsius to rankine",
                    {"celsius degrees (temperature)", "degree Celsius", "rankine degrees", "1", 0, "E", ""}, ',',
                    SentenceKind::temperature, "Zero", "degree Celsius", "491,6700", "rankine degrees (exactly).",
                    "1,0000", "cr"},
        SentenceRow{"rankine to centigrade",
                    {"rankine degrees", "degree Rankine", "centigrade degrees (temperature)", "1", 0, "E", ""}, '.',
                    SentenceKind::temperature, "Zero", "degree Rankine", "-273.1500",
                    "centigrade degrees (temperature) (exactly).", "1.0000", "rcn"},
        // a temperature source with a target of another kind converts by its factor
        SentenceRow{"kelvin to other", {"kelvin", "kelvin", "electron volts", "8.6", -5, "3", ""}, '.',
                    SentenceKind::ordinary, "One", "kelvin", "8.6 E-5", "electron volts.", "8.6", "rg"},
        SentenceRow{"angle G", {"degrees", "degree", "degrees (decimal)", "1", 0, "E", "G"}, '.',
                    SentenceKind::angle, nullptr, "degrees", "NA", "degrees (decimal).", nullptr, "G"},
        SentenceRow{"angle D", {"degrees", "degree", "degrees (dms)", "1", 0, "E", "D"}, ',',
                    SentenceKind::angle, nullptr, "degrees", "NA", "degrees (dms),", nullptr, "D"}),
    kemto::test::RowNameOf{});
// clang-format on

TEST(SentenceInvalidFactor, NamesTheReducedTextAndChangesNothing)
{
    const Sentence s = buildSentence({"feet", "foot", "meters", "3.0 4x8", -1, "4", ""}, '.', ',');
    EXPECT_EQ(s.kind, SentenceKind::invalid);
    // Reducing drops the blank and the point, so "3.0 4x8" becomes "304x8". The x survives and
    // keeps it from being a number.
    EXPECT_EQ(s.reducedFactor, "304x8");
    EXPECT_FALSE(s.factorText.has_value());
    EXPECT_FALSE(s.lbl1.has_value());
}

TEST(FactorCheck, ReadsAsNumber)
{
    EXPECT_TRUE(factorReadsAsNumber("3048"));
    EXPECT_TRUE(factorReadsAsNumber("-25"));
    EXPECT_TRUE(factorReadsAsNumber("+25"));
    // An exponent is part of a number, so this e passes where the a of 12a does not.
    EXPECT_TRUE(factorReadsAsNumber("1e5"));
    EXPECT_FALSE(factorReadsAsNumber(""));
    EXPECT_FALSE(factorReadsAsNumber("12a"));
    EXPECT_FALSE(factorReadsAsNumber("+-1"));
    // The check is not told a decimal character and refuses the comma, although buildSentence
    // accepts the factor 0,3048 in comma mode. Raw factor text therefore cannot be handed to it
    // unchanged.
    EXPECT_FALSE(factorReadsAsNumber("1,5"));
}

TEST(OffsetText, FourDecimalsGrouped)
{
    // The thousands character comes first and the decimal character second, the reverse of
    // buildSentence. The L suffix keeps the division in long double; -160 / 9 in integers would
    // give -17.
    EXPECT_EQ(formatOffset(-160.0L / 9, ',', '.'), "-17.7778");
    EXPECT_EQ(formatOffset(0, ',', '.'), "0.0000");
    // A negative zero has to lose its sign, or the sentence would show -0.0000.
    EXPECT_EQ(formatOffset(-0.0L, ',', '.'), "0.0000");
    EXPECT_EQ(formatOffset(459.67L, '.', ','), "459,6700");
    EXPECT_EQ(formatOffset(12345.5L, ',', '.'), "12,345.5000");
    // The sign does not count as a digit when grouping: seven digits split as 1.234.567 with the
    // minus in front.
    EXPECT_EQ(formatOffset(-1234567.0L, '.', ','), "-1.234.567,0000");
}

} // namespace
