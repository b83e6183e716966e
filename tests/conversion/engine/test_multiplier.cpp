// The Scientific Multiplier's run apart from its window: the checks in
// their order, the product against the conversion dialog's for the same
// figures, the accuracy lines, the spelled lines and the report's end.
#include "conversion/engine/multiplier.h"

#include "conversion/engine/convertreport.h"

#include "tests/conversion/engine/row_name.h"

#include <gtest/gtest.h>

using namespace kemto::conversion;

namespace {

// Tests the multiplier in its two stages: checkMultiplierInput gives a refusal or nothing, then
// runMultiplier gives the answer and the memo lines. This helper fills the four text fields and
// leaves the rest at their defaults, so a test sets exact flags, rounding, format and separators
// afterwards. run() joins the stages and reports any input that the checks refuse. The answers are
// held against runConversion for the same figures, so a change to one calculation and not the
// other shows up here.
TMultiplierInput input(const char* value, const char* factor, const char* power = "", const char* signif = "")
{
    TMultiplierInput in;
    in.value = value;
    in.factor = factor;
    in.power = power;
    in.significance = signif;
    return in;
}

struct RefusalRow {
    const char* name;
    TMultiplierInput in;
    const char* message; // nullptr: passes
    // Compared only when a refusal is expected. Of the rows below, the calculator notice alone
    // sets it.
    bool information = false;
};

void PrintTo(const RefusalRow& r, std::ostream* os) { *os << r.name; }

class MultiplierChecks : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(MultiplierChecks, RefusedBeforeAnyEngine)
{
    const RefusalRow& r = GetParam();
    const auto refusal = checkMultiplierInput(r.in);
    if (!r.message) {
        // gtest evaluates the streamed message only when the expectation fails, which is just when
        // refusal holds a value, so an empty optional is not dereferenced.
        EXPECT_FALSE(refusal.has_value()) << refusal->message;
        // Without this return an accepted input would run into the ASSERT_TRUE below and fail.
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, r.message);
    // 7 x 3 with power 0 and one significant digit brings the calculator notice with the flag set;
    // 7 x 3.0 with two digits brings no refusal at all.
    EXPECT_EQ(refusal->information, r.information);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, MultiplierChecks, ::testing::Values(
    RefusalRow{"no value", input("", "2.54", "0", "3"), noValueText},
    RefusalRow{"bad value", input("1.2.3", "2.54", "0", "3"), badValueText},
    RefusalRow{"no factor", input("12", "", "0", "3"), noFactorText},
    RefusalRow{"factor without digit", input("12", ".", "0", "3"), badFactorText},
    RefusalRow{"factor with letters", input("12", "2.5x", "0", "3"), badFactorText},
    RefusalRow{"zero factor", input("12", "0", "0", "1"), zeroFactorText},
    RefusalRow{"negative zero factor", input("12", "-0.000", "0", "1"), zeroFactorText},
    RefusalRow{"bad significance", input("12", "2.54", "0", "x"), badSignificanceText},
    RefusalRow{"no significance", input("12", "2.54", "0", ""), noSignificanceText},
    RefusalRow{"bad power", input("12", "2.54", "two", "3"), badValueText},
    RefusalRow{"fractional power", input("12", "2.54", "1.5", "3"), fractionalPowerText},
    RefusalRow{"use a calculator", input("7", "3", "0", "1"), calculatorText, true},
    RefusalRow{"one decimal more", input("7", "3.0", "0", "2"), nullptr},
    RefusalRow{"empty power", input("12", "2.54", "", "e"), nullptr},
    RefusalRow{"negative factor", input("12", "-2.54", "-2", "E"), nullptr}),
    kemto::test::RowNameOf{});
// clang-format on

TMultiplierResult run(const TMultiplierInput& in)
{
    // A new speller for each run, so that no separator or decimal character is carried over from
    // an earlier one.
    TNumString32 speller;
    // Not an ASSERT, since gtest's fatal assertions need a function returning void. A refused
    // input is reported as a failure and the run still goes ahead.
    EXPECT_FALSE(checkMultiplierInput(in).has_value());
    return runMultiplier(in, speller, nullptr);
}

TEST(MultiplierRun, AnswerAgreesWithTheConversionDialog)
{
    struct Figures {
        const char *value, *factor, *signif;
        int power, mode, format;
        bool valueExact;
        char decimal;
    };
    const Figures rows[] = {
        {"12.3", "1.609", "4", 0, 0, 0, false, '.'},   {"1234.5", "2.54", "E", -2, 1, 0, false, '.'},
        {"0.000321", "4.5", "2", 3, 2, 2, false, '.'}, {"98765", "3.048", "E", -1, 0, 3, true, '.'},
        {"12,3", "1,609", "4", 0, 0, 1, false, ','},   {"-2.5", "6.02214", "6", 23, 0, 2, false, '.'},
    };
    for (const Figures& f : rows) {
        TMultiplierInput in = input(f.value, f.factor, "", f.signif);
        // The multiplier takes its power as text, the dialog as a number. Both come from the same
        // int: 1234.5 x 2.54 with -2 stands for 31.3563 on either side, before rounding.
        in.power = std::to_string(f.power);
        in.roundMode = f.mode;
        in.answerFormat = f.format;
        in.valueExact = f.valueExact;
        // The dialog's request carries exactness of the factor as the E in signif, while the
        // multiplier also has a flag. Both are derived from one string so that the two sides
        // describe the same figures.
        in.factorExact = std::string(f.signif) == "E";
        in.decimal = f.decimal;
        in.thousands = f.decimal == ',' ? '.' : ',';
        TConversionRequest q;
        q.amount = f.value;
        q.inputExact = f.valueExact;
        q.roundMode = f.mode;
        q.answerFormat = f.format;
        // The names are fillers: only the answers are compared, not the text that would name the
        // units.
        q.fromName = "a";
        q.toName = "b";
        q.singular = "a";
        // rg selects plain multiplication by the factor, so no temperature formula enters the
        // comparison.
        q.kind = "rg";
        q.signif = f.signif;
        q.factor = f.factor;
        q.power = f.power;
        q.decimal = in.decimal;
        q.thousands = in.thousands;
        TNumString32 speller;
        const TConversionResult dialog = runConversion(q, speller, nullptr);
        // Fatal for the whole test, so the rows after a failed conversion are not tried.
        ASSERT_EQ(dialog.outcome, TConversionOutcome::done) << f.value;
        EXPECT_EQ(run(in).answer, dialog.answer) << f.value << " x " << f.factor;
    }
}

TEST(MultiplierRun, ReportLinesWithTheProgramsDecimalCharacter)
{
    TMultiplierInput in = input("12,3", "2,54", "-2", "3");
    in.decimal = ',';
    in.thousands = '.';
    const TMultiplierResult r = run(in);
    // Ten lines cover indexes 0 to 5 used below and the four taken from the end, without overlap.
    // A shorter memo could be read out of bounds.
    ASSERT_GE(r.memo.size(), 10u);
    EXPECT_EQ(r.memo[0], "12,3 x 2,54 E-2 = " + r.answer);
    EXPECT_EQ(r.memo[2], "Description\tRounding Error\tDerivation");
    // The error is half a unit of the last digit, relative to the digits read as a whole number:
    // 12,3 counts as 123, so 0.5/123, about 0.0041. The derivation column writes the half without
    // its leading zero.
    EXPECT_EQ(r.memo[3], "Entered Digits\t" + exponentText(0.5L / 123, ',') + "\t\t(,5/123).");
    // 2,54 counts as 254, giving about 0.0020. The power of -2 moves the decimal place only and
    // has no part in the relative error.
    EXPECT_EQ(r.memo[4], "Conversion Factor\t" + exponentText(0.5L / 254, ',') + "\t\t(,5/254).");
    // Searching backwards from position 0 can match only at the start of the line, so this tests
    // the label and leaves the figures open.
    EXPECT_EQ(r.memo[5].rfind("Reported Digits\t", 0), 0u);
    const std::vector<std::string> end(r.memo.end() - 4, r.memo.end());
    EXPECT_EQ(end, (std::vector<std::string>{"", "", "", "Conversion Kemto Freeware Version 4.1.2"}));
}

TEST(MultiplierRun, BothExactBoxesMakeEveryLineExact)
{
    TMultiplierInput in = input("12.5", "2.54", "0", "E");
    in.valueExact = in.factorExact = true;
    const TMultiplierResult r = run(in);
    // Exactness changes the label too: "Entered Digits" becomes "Entered Value" and "Reported
    // Digits" becomes "Reported Value", while "Conversion Factor" stays.
    EXPECT_EQ(r.memo[3], "Entered Value\tExact\t\tExact");
    EXPECT_EQ(r.memo[4], "Conversion Factor\tExact\t\tExact");
    EXPECT_EQ(r.memo[5], "Reported Value\tExact\t\tExact");
    // 12.5 x 2.54 = 31.75, filled up with zeros to twelve digits.
    EXPECT_EQ(r.answer, "31.7500000000");
}

TEST(MultiplierRun, ANegativeFactorGivesANegativeProduct)
{
    TMultiplierInput in = input("2.00", "3.00", "1", "3");
    const std::string positive = run(in).answer;
    // 2.00 x 3.00 E1 = 60, written with a closing decimal point and no decimals.
    EXPECT_EQ(positive, "60.");
    in.factor = "-3.00";
    // Nothing but the sign may differ, so rounding has to treat both signs alike.
    EXPECT_EQ(run(in).answer, "-" + positive);
    in.value = "-2.00";
    EXPECT_EQ(run(in).answer, positive);
}

TEST(MultiplierRun, SpelledLinesOnlyWithTheSeparatorFormats)
{
    for (int format = 0; format < 4; ++format) {
        TMultiplierInput in = input("-12.5", "2.00", "0", "3");
        in.spelled = true;
        in.answerFormat = format;
        const TMultiplierResult r = run(in);
        const bool spelled = format == afThousands || format == afNoThousands;
        // Searches the entire memo, so the test does not depend on where the spelled lines are
        // placed.
        const auto has = [&](const std::string& line) {
            return std::find(r.memo.begin(), r.memo.end(), line) != r.memo.end();
        };
        // The speller returns a number with a minus sign unchanged, so the word "minus" has to be
        // added outside it. The blank it leaves after spelled decimals is also gone here.
        EXPECT_EQ(has("Initial Value: minus twelve point five"), spelled) << format;
        // -12.5 x 2.00 = -25, spelled as a whole number without "point".
        EXPECT_EQ(has("Result: minus twenty five"), spelled) << format;
        // The version line stays last in all four formats, so spelled lines have to go in before
        // it.
        EXPECT_EQ(r.memo.back(), "Conversion Kemto Freeware Version 4.1.2");
    }
}

} // namespace
