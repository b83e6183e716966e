// The Token Properties dialog's rules without its window: the factor in
// scientific form in both decimal modes, the significant digits, the
// precision and rounding shown and written, the callers, and the custom
// face's entries as OK reads them.

#include "conversion/engine/tempgetter.h"
#include "tabular/engine/tokenprops.h"

#include <gtest/gtest.h>

namespace kemto::tabular {
namespace {

// Both modes use the same two characters with their roles swapped, so one text can be a number in
// one mode and refused, or read as another number, in the other.
constexpr TNumberChars point{'.', ','};
constexpr TNumberChars comma{',', '.'};

// A case that expects a refusal sets only its reading; the mantissa, power and digits keep their
// defaults and are not compared.
struct FactorCase {
    const char* name;
    const char* typed;
    TNumberChars chars = point;
    TFactorReading reading = TFactorReading::ok;
    const char* mantissa = ""; // written with the mode's decimal character
    long power = 0;
    int digits = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const FactorCase& c, std::ostream* os) { *os << c.name; }

class Factors : public ::testing::TestWithParam<FactorCase> {};

// Each typed factor must come out with one nonzero digit before the decimal character, and the
// power must make up for the shift.
TEST_P(Factors, AreRewrittenInScientificForm)
{
    const FactorCase& c = GetParam();
    // The power typed beside the factor is 0, so the resulting power comes from the text alone.
    // The last argument is the character the mantissa is written with; taking the mode's own lets
    // the result be read again below.
    const TFactorResult r = scientificFactor(c.typed, 0, c.chars, c.chars.decimal);
    ASSERT_EQ(r.reading, c.reading);
    if (c.reading != TFactorReading::ok)
        return;
    EXPECT_EQ(r.form.mantissa, c.mantissa);
    EXPECT_EQ(r.form.power, c.power);
    EXPECT_EQ(r.form.digits, c.digits);
    // The separate digit counter must agree with the count inside the scientific form, exponents
    // and thousands characters included.
    EXPECT_EQ(significantDigits(c.typed, c.chars), c.digits);
    // The form read again is itself.
    const TFactorResult again = scientificFactor(r.form.mantissa, r.form.power, c.chars, c.chars.decimal);
    // The first result's power goes back in as the typed power, so 2.54 with 1 must stay 2.54 with
    // 1; counting the power twice would show here.
    EXPECT_EQ(again.form.mantissa, r.form.mantissa);
    EXPECT_EQ(again.form.power, r.form.power);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, Factors,
    ::testing::Values(
        FactorCase{.name = "Inches", .typed = "25.4", .mantissa = "2.54", .power = 1, .digits = 3},
        FactorCase{.name = "LeadingZeros", .typed = "0.0050", .mantissa = "5.0", .power = -3, .digits = 2},
        FactorCase{.name = "Whole", .typed = "1234", .mantissa = "1.234", .power = 3, .digits = 4},
        FactorCase{.name = "AlreadyScientific", .typed = "7.25", .mantissa = "7.25", .power = 0, .digits = 3},
        FactorCase{.name = "Feet", .typed = "30.48", .mantissa = "3.048", .power = 1, .digits = 4},
        FactorCase{.name = "OneDigit", .typed = "5", .mantissa = "5", .power = 0, .digits = 1},
        FactorCase{.name = "Half", .typed = "0.5", .mantissa = "5", .power = -1, .digits = 1},
        FactorCase{.name = "PointLast", .typed = "12.", .mantissa = "1.2", .power = 1, .digits = 2},
        FactorCase{.name = "Negative", .typed = "-25.4", .mantissa = "-2.54", .power = 1, .digits = 3},
        FactorCase{.name = "Exponent", .typed = "2.54E1", .mantissa = "2.54", .power = 1, .digits = 3},
        FactorCase{.name = "NegativeExponent", .typed = "15e-4", .mantissa = "1.5", .power = -3, .digits = 2},
        FactorCase{.name = "BlanksAround", .typed = " 25.4 ", .mantissa = "2.54", .power = 1, .digits = 3},
        FactorCase{.name = "CommaInPointModeIsNoDecimal", .typed = "25,4", .reading = TFactorReading::notANumber},
        FactorCase{.name = "PointModeThousands", .typed = "1,234.5", .mantissa = "1.2345", .power = 3, .digits = 5},
        FactorCase{.name = "CommaMode", .typed = "25,4", .chars = comma, .mantissa = "2,54", .power = 1, .digits = 3},
        FactorCase{.name = "CommaModeLeadingZeros",
                   .typed = "0,0050",
                   .chars = comma,
                   .mantissa = "5,0",
                   .power = -3,
                   .digits = 2},
        FactorCase{.name = "CommaModeThousands",
                   .typed = "1.234,5",
                   .chars = comma,
                   .mantissa = "1,2345",
                   .power = 3,
                   .digits = 5},
        FactorCase{.name = "CommaModeNegativeExponent",
                   .typed = "-2,5E-2",
                   .chars = comma,
                   .mantissa = "-2,5",
                   .power = -2,
                   .digits = 2},
        FactorCase{.name = "Empty", .typed = "  ", .reading = TFactorReading::empty},
        FactorCase{.name = "Zero", .typed = "0.000", .reading = TFactorReading::zero},
        FactorCase{.name = "Letters", .typed = "abc", .reading = TFactorReading::notANumber},
        FactorCase{.name = "SignInside", .typed = "1-2", .reading = TFactorReading::notANumber},
        FactorCase{.name = "TwoPoints", .typed = "1.2.3", .reading = TFactorReading::notANumber},
        FactorCase{.name = "PointInCommaModeIsNoDecimal",
                   .typed = "2.54",
                   .chars = comma,
                   .reading = TFactorReading::notANumber},
        FactorCase{.name = "BeyondThePowerBox", .typed = "1E1000", .reading = TFactorReading::outOfRange},
        FactorCase{.name = "BelowThePowerBox", .typed = "1E-100", .reading = TFactorReading::outOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

// The shift of the decimal point adds to the typed power: 25.4 is 2.54 with 1, and 1 + 2 gives 3.
TEST(Factors, ATypedPowerIsFoldedIn)
{
    const TFactorResult r = scientificFactor("25.4", 2, point, '.');
    EXPECT_EQ(r.form.mantissa, "2.54");
    EXPECT_EQ(r.form.power, 3);
    // Digits whatever the number of points: the exact box's count.
    EXPECT_EQ(significantDigits("1.2.3", point), 3);
    // Zeros are skipped up to the first other digit, even past a second point, so only the 5
    // counts. The counter accepts such text although scientificFactor refuses it.
    EXPECT_EQ(significantDigits("0.0.5", point), 1);
    EXPECT_EQ(significantDigits("2.54", point), 3);
    EXPECT_EQ(significantDigits("254", point), 3);
    // The factor goes in with a point, and the box shows it with the mode's decimal character.
    EXPECT_EQ(factorForBox("2.54", ','), "2,54");
    EXPECT_EQ(factorForBox("2.54", '.'), "2.54");
}

TEST(Precision, IsShownAndWrittenBack)
{
    // What the dialog shows for a stored precision text; when neither flag is set, the number of
    // decimals applies.
    struct Shown {
        const char* text;
        bool exact, automatic;
        const char* decimals;
    };
    // An empty text shows as Automatic. A bare "0" without the word Digits must be readable too,
    // because rowPrecision writes exactly that for a box it cannot read.
    for (const Shown& s : {Shown{"", false, true, "0"}, Shown{"Automatic", false, true, "0"},
                           Shown{"Exact", true, false, "0"}, Shown{"12 Digits", false, false, "12"},
                           Shown{"2 Digits", false, false, "2"}, Shown{"0", false, false, "0"}}) {
        const TPrecisionShown p = precisionShown(s.text);
        EXPECT_EQ(p.exact, s.exact) << s.text;
        EXPECT_EQ(p.automatic, s.automatic) << s.text;
        EXPECT_EQ(p.decimals, s.decimals) << s.text;
    }

    // One box text goes through both writers. The two flags matter only for the row; a single run
    // takes its decimals from the box alone.
    struct Written {
        bool exact, automatic;
        const char* box;
        const char* row;
        const char* rowMessage;
        const char* single;
        const char* singleMessage;
    };
    const char* high = precisionTooHighMessage;
    const char* wrong = precisionWrongMessage;
    // Above 12 the value is cut to 12 and a message says so. The writers differ on an empty box:
    // the row gets "0 Digits" without a message, while the single run gets "0" and the message for
    // a wrong entry. For "x" both give a plain "0" with that message. In the Exact case the row
    // ignores the 3 that the single run takes.
    for (const Written& w :
         {Written{true, false, "3", "Exact", "", "3", ""}, Written{false, true, "0", "Automatic", "", "0", ""},
          Written{false, false, "2", "2 Digits", "", "2", ""}, Written{false, false, " 12 ", "12 Digits", "", "12", ""},
          Written{false, false, "15", "12 Digits", high, "12", high},
          Written{false, false, "", "0 Digits", "", "0", wrong}, Written{false, false, "x", "0", wrong, "0", wrong}}) {
        const TPrecisionWritten row = rowPrecision(w.exact, w.automatic, w.box);
        EXPECT_EQ(row.text, w.row) << w.box;
        EXPECT_EQ(row.message, w.rowMessage) << w.box;
        const TPrecisionWritten single = singleRunDecimals(w.box);
        EXPECT_EQ(single.text, w.single) << w.box;
        EXPECT_EQ(single.message, w.singleMessage) << w.box;
    }
    // The match is exact, including case. Index 0 is also the answer for a text that is not found,
    // such as "" or "liberal".
    EXPECT_EQ(roundingIndex("Liberal"), 1);
    EXPECT_EQ(roundingIndex("No Rounding"), 3);
    EXPECT_EQ(roundingIndex(""), 0);
    EXPECT_EQ(roundingIndex("liberal"), 0);
}

TEST(Callers, NameTheFaceAndWhereOkWrites)
{
    // A caller's kind is its position in callerNames, so reordering that list changes the kinds.
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(callerKind(callerNames[static_cast<size_t>(kind)]), kind);
    // An unknown name yields no kind instead of a default. The dereferences below rely on their
    // names being in the list.
    EXPECT_EQ(callerKind("somebody"), std::nullopt);
    EXPECT_TRUE(customFace(*callerKind("addtokenCustom")));
    EXPECT_FALSE(customFace(*callerKind("runtokentableQK")));
    EXPECT_EQ(targetOf(*callerKind("addtokenQK")), TTokenTarget::newLibraryRow);
    EXPECT_EQ(targetOf(*callerKind("tokentableCustom")), TTokenTarget::libraryRow);
    EXPECT_EQ(targetOf(*callerKind("onerunQK")), TTokenTarget::singleRun);
    EXPECT_EQ(targetOf(*callerKind("runtokentableQK")), TTokenTarget::runTokenRow);
    // The third flag works in opposite directions for the two tables: set, it gives the QK face
    // for the library table but the Custom face for the run-token table.
    EXPECT_EQ(rowCallerName(false, true, false), "tokentableCustom");
    EXPECT_EQ(rowCallerName(false, true, true), "tokentableQK");
    EXPECT_EQ(rowCallerName(true, false, false), "runtokentableQK");
    EXPECT_EQ(rowCallerName(true, false, true), "runtokentableCustom");
}

// An empty message means the entries are to be accepted; only then are factor and power compared.
struct EntriesCase {
    const char* name;
    TCustomEntries entries;
    TNumberChars chars = point;
    const char* message = "";
    const char* factor = "";
    long power = 0;
};

void PrintTo(const EntriesCase& c, std::ostream* os) { *os << c.name; }

class CustomEntries : public ::testing::TestWithParam<EntriesCase> {};

// A refusal is judged by its exact message alone, and the properties are not looked at after one.
TEST_P(CustomEntries, AreReadOrRefusedWithAMessage)
{
    const EntriesCase& c = GetParam();
    const TCustomReading r = readCustomEntries(c.entries, c.chars);
    EXPECT_EQ(r.message, c.message);
    if (!r.message.empty())
        return;
    EXPECT_TRUE(r.properties.custom);
    // The stored factor has a point in both modes, so "3,048" typed in comma mode is expected as
    // "3.048".
    EXPECT_EQ(r.properties.factor, c.factor);
    EXPECT_EQ(r.properties.power, c.power);
    // The accepted cases all come from entries(), whose From unit is " feet "; this shows that
    // outer blanks are removed.
    EXPECT_EQ(r.properties.source, "feet");
    // The significance loses its blanks too: " E " is stored as "E", while a digit count is kept
    // as typed.
    EXPECT_EQ(r.properties.significance, c.entries.significance == " E " ? "E" : c.entries.significance);
}

// Order of the fields: From unit, To unit, their abbreviations in the same order, then factor,
// power and significance. The cases that fail on a name spell out all seven instead.
TCustomEntries entries(const char* factor, const char* power, const char* significance)
{
    return {" feet ", "meters", "ft", "m", factor, power, significance};
}

// One character more than the 37 a unit name can hold.
const std::string longName(38, 'u');

// Factor and power are normalised together: 30.48 with -2 becomes 3.048 with 1 - 2 = -1. The
// power's range is checked after that, so 20 with 999 is refused, since it would become 2 with
// 1000. In comma mode "3.048" is three thousand and forty-eight, hence power 3 and no message. The
// long factor has 32 characters, two more than the tables keep. The arrow is one character of
// three UTF-8 bytes, and the message must show it whole.
INSTANTIATE_TEST_SUITE_P(
    Entries, CustomEntries,
    ::testing::Values(
        EntriesCase{.name = "Normalised", .entries = entries("3.048", "-1", "4"), .factor = "3.048", .power = -1},
        EntriesCase{.name = "PowerFoldedIn", .entries = entries("30.48", "-2", "4"), .factor = "3.048", .power = -1},
        EntriesCase{.name = "ExactFactor", .entries = entries("3.048", "-1", " E "), .factor = "3.048", .power = -1},
        EntriesCase{.name = "CommaModeStoresAPoint",
                    .entries = entries("3,048", "-1", "4"),
                    .chars = comma,
                    .factor = "3.048",
                    .power = -1},
        EntriesCase{.name = "NoToUnit", .entries = {"feet", "  ", "", "", "1", "0", "1"}, .message = designateMessage},
        EntriesCase{.name = "LongUnitName",
                    .entries = {"feet", longName, "", "", "1", "0", "1"},
                    .message = "The Convert To unit holds 38 characters; it can hold at most 37. Aborting."},
        EntriesCase{.name = "LongAbbreviation",
                    .entries = {"feet", "meters", std::string(25, 'a'), "", "1", "0", "1"},
                    .message = "The From Abbreviation holds 25 characters; it can hold at most 24. Aborting."},
        EntriesCase{.name = "CharacterTheTablesLack",
                    .entries = {"feet", "a \xE2\x86\x92 b", "", "", "1", "0", "1"},
                    .message = "The Convert To unit holds the character \xE2\x86\x92, which the token tables cannot "
                               "keep. Aborting."},
        EntriesCase{.name = "FactorNotANumber", .entries = entries("3.04.8", "0", "4"), .message = numbersMessage},
        EntriesCase{.name = "PointInCommaModeIsThousands",
                    .entries = entries("3.048", "0", "4"),
                    .chars = comma,
                    .factor = "3.048",
                    .power = 3},
        EntriesCase{.name = "PowerNotWhole", .entries = entries("3.048", "1.5", "4"), .message = numbersMessage},
        EntriesCase{.name = "PowerEmpty", .entries = entries("3.048", "", "4"), .message = numbersMessage},
        EntriesCase{.name = "SignificanceNotANumber", .entries = entries("3.048", "0", "x"), .message = numbersMessage},
        EntriesCase{.name = "FactorEmpty", .entries = entries("", "0", "1"), .message = numbersMessage},
        EntriesCase{.name = "TooManyDigits",
                    .entries = entries("1.234567890123456789012345678901", "0", "9"),
                    .message = "The factor is longer than the token tables keep (30 characters). Aborting."},
        EntriesCase{.name = "PowerBeyondTheBox",
                    .entries = entries("20", "999", "1"),
                    .message = "The factor's power of ten lies beyond -99 to 999. Aborting."}),
    [](const auto& info) { return std::string(info.param.name); });

// The run chooses a temperature formula for a custom pair only when both
// its names are temperature scales; any other pair multiplies by its factor.
TEST(CustomEntries, OnlyTwoTemperatureScalesMakeATemperaturePair)
{
    // A name that merely contains "kelvin" is not a scale. The pair is tried with such a name on
    // either side, since one real scale is not enough for a formula.
    EXPECT_EQ(conversion::TempPairCode("kelvin", "my millikelvins"), "rg");
    EXPECT_EQ(conversion::TempPairCode("my kelvins", "kelvin"), "rg");
    // Both names are scales here, the second in its long form, so the pair gets a code of its own.
    EXPECT_EQ(conversion::TempPairCode("kelvin", "fahrenheit degrees (temperature)"), "kf");
}

} // namespace
} // namespace kemto::tabular
