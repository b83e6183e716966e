// Values as the value check, the token check and the run read them: one
// table of value texts, in both decimal modes, with and without tokens,
// through the check, the processor, the token split and the amount reader
// the run takes; they must agree. Then the problem lines in row order and
// a check that an error ends.

#include "check_fixture.h"
#include "tabular/engine/numprocessor.h"
#include "tabular/engine/valuecheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace kemto::tabular {
namespace {

using test::column;

// Decimal character first, thousands separator second. The two sets mirror each other, so one text
// can change its meaning: "1,5" is a problem row with the first set, its thousands group being too
// short, and 1.5 with the second.
constexpr TNumberChars point{'.', ','};
constexpr TNumberChars comma{',', '.'};

// A case that sets neither a value nor the empty flag stands for a problem row. The cases use
// designated initializers, which must follow the order of declaration, so moving a field breaks
// every case that names it out of turn.
struct ValueCase {
    const char* name;
    const char* text;
    bool tokenMode = false;
    TNumberChars chars = point;
    // The number the run reads; nullopt: a problem row (or, for an empty
    // value, no value at all).
    std::optional<long double> value = std::nullopt;
    // Compared in token mode only, without padding. Problem rows have one too: "1.2.3 kg" still
    // gives "kg", while "kg 12", which starts with no number, gives back its whole text.
    const char* token = "";
    // A blank value passes the check although no number can be read from it, so it needs a mark of
    // its own beside the missing value.
    bool empty = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase; a failure then shows the case's name instead of its bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueTexts : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTexts, TheChecksAndTheRunAgree)
{
    const ValueCase& c = GetParam();
    // What the checks must answer, which is not the same as having a number: for "   " this is
    // true, yet the amount reader below must not succeed.
    const bool passes = c.value.has_value() || c.empty;

    // The value check.
    test::TextRows rows = column({c.text});
    const TValueCheck check = checkValues(rows, 1, c.tokenMode, c.chars);
    EXPECT_EQ(check.allConvertible, passes);
    EXPECT_EQ(check.problems.size(), passes ? 0u : 1u);
    // The flag needs both a problem and a column without tokens; the same bad text in token mode
    // leaves it down.
    EXPECT_EQ(check.alphasFirst, !passes && !c.tokenMode);
    TNumProcessor processor(c.chars);
    EXPECT_EQ(processor.CheckValue(c.text, c.tokenMode), passes);
    EXPECT_EQ(processor.lastResult, passes);
    if (!c.tokenMode)
        EXPECT_EQ(IsNotNumeric(c.text, c.chars), !passes);

    // What the run reads: the number part through the amount reader.
    const std::string number = c.tokenMode ? processor.SplitNumber(c.text) : std::string(c.text);
    // The reader gets the same two characters as the check. In token mode it sees only what the
    // split left: from "1.5E3ft" that part must read as 1500, with "ft" kept in the processor's
    // tokenText for the comparison further down.
    const conversion::TAmount amount = conversion::readAmount(number, c.chars.decimal, c.chars.thousands);
    EXPECT_EQ(amount.ok(), c.value.has_value()) << "number part \"" << number << "\"";
    // Compared exactly, with no tolerance: "2.5e-3" has to give the very long double of the
    // literal 0.0025L. The guard keeps a missing value from being dereferenced when the
    // expectation above has already failed.
    if (c.value && amount.ok())
        EXPECT_EQ(amount.value, *c.value);

    // The token the token check keys and the run looks up.
    if (c.tokenMode) {
        EXPECT_EQ(processor.tokenText, c.token);
        // The second way to the token returns it padded with blanks, so the padding is cut before
        // comparing: for "ft" the last non-blank is at 1 and two characters are kept. A result of
        // blanks alone would become empty, because npos + 1 is 0.
        const std::string mixed = parseOutTokenfromMix(c.text, c.chars);
        EXPECT_EQ(mixed.empty() ? std::string() : mixed.substr(0, mixed.find_last_not_of(' ') + 1), c.token);
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// Pairs of cases mark the borders: in "1.5E3ft" the E starts an exponent, but in "5eV" no digit
// follows it and it belongs to the token.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTexts,
    ::testing::Values(
        // Without tokens.
        ValueCase{.name = "Whole", .text = "42", .value = 42.0L},
        ValueCase{.name = "Negative", .text = "-3.25", .value = -3.25L},
        ValueCase{.name = "Plus", .text = "+7", .value = 7.0L},
        ValueCase{.name = "BlanksAround", .text = "  12.5  ", .value = 12.5L},
        ValueCase{.name = "LoneMinus", .text = "-"}, ValueCase{.name = "LonePoint", .text = "."},
        ValueCase{.name = "TwoPoints", .text = "1.2.3"}, ValueCase{.name = "BlankBetweenDigits", .text = "12 34"},
        ValueCase{.name = "SignInside", .text = "1-2"}, ValueCase{.name = "DoubleSign", .text = "--5"},
        ValueCase{.name = "UnitGlued", .text = "12kg"}, ValueCase{.name = "Letters", .text = "kg"},
        ValueCase{.name = "Thousands", .text = "1,500", .value = 1500.0L},
        ValueCase{.name = "ThousandsOutOfPlace", .text = "1,5"},
        ValueCase{.name = "ThousandsGroups", .text = "1,234,567.5", .value = 1234567.5L},
        ValueCase{.name = "Exponent", .text = "1.5E3", .value = 1500.0L},
        ValueCase{.name = "SmallExponent", .text = "2.5e-3", .value = 0.0025L},
        ValueCase{.name = "CommaDecimal", .text = "1,5", .chars = comma, .value = 1.5L},
        ValueCase{.name = "CommaModeThousands", .text = "1.500,25", .chars = comma, .value = 1500.25L},
        ValueCase{.name = "CommaModeExponent", .text = "1,5E3", .chars = comma, .value = 1500.0L},
        ValueCase{.name = "CommaModeTwoCommas", .text = "1,2,3", .chars = comma},
        ValueCase{.name = "Empty", .text = "", .empty = true},
        ValueCase{.name = "AllBlank", .text = "   ", .empty = true},
        // The token after the number.
        ValueCase{.name = "TokenSpaced", .text = "12.5 ft", .tokenMode = true, .value = 12.5L, .token = "ft"},
        ValueCase{.name = "TokenGlued", .text = "-3m", .tokenMode = true, .value = -3.0L, .token = "m"},
        ValueCase{.name = "TokenGluedPlus", .text = "+3m", .tokenMode = true, .value = 3.0L, .token = "m"},
        ValueCase{.name = "TokenOfWords",
                  .text = "12.5 cubic feet",
                  .tokenMode = true,
                  .value = 12.5L,
                  .token = "cubic feet"},
        ValueCase{.name = "TokenBlanksAround", .text = "  12 ft  ", .tokenMode = true, .value = 12.0L, .token = "ft"},
        ValueCase{
            .name = "TokenAfterThousands", .text = "1,500 ft", .tokenMode = true, .value = 1500.0L, .token = "ft"},
        ValueCase{.name = "TokenAfterExponent", .text = "1.5E3 ft", .tokenMode = true, .value = 1500.0L, .token = "ft"},
        ValueCase{
            .name = "TokenGluedToExponent", .text = "1.5E3ft", .tokenMode = true, .value = 1500.0L, .token = "ft"},
        ValueCase{.name = "TokenStartingWithE", .text = "5eV", .tokenMode = true, .value = 5.0L, .token = "eV"},
        ValueCase{.name = "TokenOnly", .text = "42", .tokenMode = true, .value = 42.0L},
        ValueCase{.name = "TokenFirst", .text = "kg 12", .tokenMode = true, .token = "kg 12"},
        ValueCase{.name = "TokenLoneSign", .text = "- ft", .tokenMode = true, .token = "ft"},
        ValueCase{.name = "TokenLonePoint", .text = ". ft", .tokenMode = true, .token = "ft"},
        ValueCase{.name = "TokenTwoPoints", .text = "1.2.3 kg", .tokenMode = true, .token = "kg"},
        ValueCase{.name = "TokenBlankBetweenDigits", .text = "12 34 ft", .tokenMode = true, .token = "ft"},
        ValueCase{.name = "TokenSignInside", .text = "1-2 ft", .tokenMode = true, .token = "ft"},
        ValueCase{.name = "TokenCommaDecimal",
                  .text = "2,5 kg",
                  .tokenMode = true,
                  .chars = comma,
                  .value = 2.5L,
                  .token = "kg"},
        ValueCase{.name = "TokenCommaModeThousands",
                  .text = "1.500,5kg",
                  .tokenMode = true,
                  .chars = comma,
                  .value = 1500.5L,
                  .token = "kg"},
        ValueCase{.name = "TokenCommaModeExponent",
                  .text = "1,5E3 ft",
                  .tokenMode = true,
                  .chars = comma,
                  .value = 1500.0L,
                  .token = "ft"},
        ValueCase{
            .name = "TokenCommaModePointInside", .text = "1.5 ft", .tokenMode = true, .chars = comma, .token = "ft"},
        ValueCase{.name = "TokenEmpty", .text = "", .tokenMode = true, .empty = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueCheck, ProblemLinesNameTheRowsInOrder)
{
    test::TextRows rows = column({"12", "abc", "", "7 ft", " 5 ", "1.2.3"});
    // Blank row 3 and the padded 5 in row 5 pass but still count, so the problems carry the
    // numbers 2, 4 and 6. The marker goes up although the first value, 12, is a number.
    const TValueCheck check = checkValues(rows, 1, false, point);
    EXPECT_EQ(check.problems, (std::vector<std::string>{"Row 2:  abc", "Row 4:  7 ft", "Row 6:  1.2.3"}));
    EXPECT_FALSE(check.allConvertible);
    EXPECT_TRUE(check.alphasFirst);

    // With tokens the same values are read after their token.
    test::TextRows mixed = column({"12", "abc", "", "7 ft", " 5 ", "1.2.3"});
    // Only "7 ft" changes sides, since its 7 can now be split off. "abc" has no number and "1.2.3"
    // is none, so both remain problems.
    const TValueCheck tokens = checkValues(mixed, 1, true, point);
    EXPECT_EQ(tokens.problems, (std::vector<std::string>{"Row 2:  abc", "Row 6:  1.2.3"}));
    EXPECT_FALSE(tokens.alphasFirst) << "only a column without tokens shows the marker";

    // The row a line names, as the problem window's Go To reads it.
    for (const auto& [line, row] : std::vector<std::pair<std::string, long>>{{"Row 2:  abc", 2},
                                                                             {"Row 1234567:  x", 1234567},
                                                                             {"Row x:  12", 0},
                                                                             {"Row :  12", 0},
                                                                             {"Something else", 0},
                                                                             {"Row 12345678901234567:", 0}})
        EXPECT_EQ(problemRow(line), row) << line;
}

TEST(ValueCheck, AnErrorInTheMiddleEndsTheCheck)
{
    test::TextRows rows = column({"1", "x", "3", "4"}, 3);
    // The error met while reading the rows has to leave checkValues as it is. A result holding
    // just the problem line for "x" would look like a finished check.
    EXPECT_THROW(checkValues(rows, 1, false, point), xbase::ETableDamaged);
}

struct KeyCase {
    const char* name;
    std::string token;
    std::string key; // without its padding
};

class TokenKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TokenKeys, AreTrimmedLowerCaseAndThirtySevenWide)
{
    const std::string& want = GetParam().key;
    // Counts characters, not bytes: in UTF-8 a byte whose top two bits are 10 continues a
    // character and is skipped. The "\xC3\x85ngstr\xC3\x96m" key has 10 bytes but 8 characters, so
    // it is padded with 29 blanks.
    const auto chars = static_cast<size_t>(
        std::count_if(want.begin(), want.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // The subtraction is unsigned, so an expected key of more than 37 characters would wrap to a
    // huge count; keep the keys in the table within that width.
    EXPECT_EQ(tokenKey(GetParam().token), want + std::string(37 - chars, ' '));
}

// The cut is at 37 characters: 30 letters a and ten more leave room for seven, up to h. In the
// last case 36 letters and one two-byte character make 38 bytes, so a cut at 37 bytes would split
// that character.
INSTANTIATE_TEST_SUITE_P(
    Keys, TokenKeys,
    ::testing::Values(KeyCase{"Plain", "ft", "ft"}, KeyCase{"Upper", "FT", "ft"}, KeyCase{"Mixed", "Feet", "feet"},
                      KeyCase{"BlanksAround", "  ft  ", "ft"}, KeyCase{"InnerBlankKept", "cu ft", "cu ft"},
                      KeyCase{"OnlyAsciiLowered", "\xC3\x85NGSTR\xC3\x96M", "\xC3\x85ngstr\xC3\x96m"},
                      KeyCase{"FortyCut", std::string(30, 'a') + "BCDEFGHIJK", std::string(30, 'a') + "bcdefgh"},
                      KeyCase{"CutByCharacters", std::string(36, 'a') + "\xC3\xA9\xC3\xA9",
                              std::string(36, 'a') + "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TokenTests, ASignCountsAsNonNumericAndTheTokenIsPaddedAsWritten)
{
    // Despite the function's name, a sign in front is enough. Blanks around a number do not count,
    // and a comma counts only while it is not the decimal character, as the next lines show.
    EXPECT_TRUE(seeIfNonNumericAtEnd("-5", '.'));
    EXPECT_TRUE(seeIfNonNumericAtEnd("12 ft", '.'));
    EXPECT_FALSE(seeIfNonNumericAtEnd(" 12.5 ", '.'));
    EXPECT_TRUE(seeIfNonNumericAtEnd("12,5", '.'));
    EXPECT_FALSE(seeIfNonNumericAtEnd("12,5", ','));
    EXPECT_FALSE(seeIfNonNumericAtEnd("", '.'));
    // Padded to 37 like a key, 4 letters and 33 blanks, but the capital F stays, where tokenKey
    // would lower it.
    EXPECT_EQ(parseOutTokenfromMix("12.5 Feet", point), "Feet" + std::string(33, ' '));
    // The sign that counted as non-numeric above is still part of the number here, so no token
    // comes out.
    EXPECT_EQ(parseOutTokenfromMix("-5", point), "");
    EXPECT_EQ(TNumProcessor::StripBlanks(" 1 2 3 "), "123");
    // One digit anywhere or a sign is enough; the text need not be a number.
    EXPECT_TRUE(HasNumberChar("m2"));
    EXPECT_TRUE(HasNumberChar("-x"));
    EXPECT_FALSE(HasNumberChar("kg"));
    EXPECT_FALSE(HasNumberChar(""));
}

} // namespace
} // namespace kemto::tabular
