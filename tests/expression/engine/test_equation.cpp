// TEquation: values and audits of the expression language, its three ways of
// failing, the variable slots and the angle units.

#include "expression/engine/equation.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <string>

using namespace kemto;
using namespace kemto::expr;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The variables are set from the map in name order, which does not matter to the result because
// each name has its own slot. The cases for e and PI expect constants of 17 digits: in 80-bit
// arithmetic the allowed error is near 1E-18, so a change to more exact constants would fail them.
struct ValueCase {
    const char* text;
    std::map<std::string, long double> vars;
    long double expected;
};

// Shows the formula itself in a failure message; the other parameter types below do the same.
std::ostream& operator<<(std::ostream& os, const ValueCase& c) { return os << '"' << c.text << '"'; }

class EquationValue : public ::testing::TestWithParam<ValueCase> {};

// The allowed error is relative to the expected value, so a case that expects 0, such as 0^3 or
// the underflowing 0.5^20000, must give exactly 0.
TEST_P(EquationValue, EvaluatesTo)
{
    const ValueCase& c = GetParam();
    TEquation eq;
    eq.SetText(c.text);
    for (const auto& [name, value] : c.vars)
        eq.SetVariable(name, value);
    // Starts as true, so the check below also proves that a successful Evaluate clears the flag.
    bool failed = true;
    const long double r = eq.Evaluate(failed);
    EXPECT_FALSE(failed);
    // Exact where the arithmetic is exact; otherwise within a few ulps of
    // the 80-bit result.
    EXPECT_LE(std::fabs(r - c.expected), 4 * LDBL_EPSILON * std::fabs(c.expected)) << (double)r;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Language, EquationValue, ::testing::Values(
    ValueCase{"", {}, 0},
    ValueCase{"(a+b)*c", {{"a", 1}, {"b", 2}, {"c", 4}}, 12},
    ValueCase{"2^3^2", {}, 64},                        // left-grouping power
    ValueCase{"-2^2", {}, 4},                          // negation binds tighter than ^
    ValueCase{"2*-3", {}, -6},
    ValueCase{"2--3", {}, 5},
    ValueCase{"2^-1", {}, 0.5L},
    ValueCase{"8/4/2", {}, 1},
    ValueCase{"3-2-1", {}, 0},
    ValueCase{"1+2*3^2", {}, 19},
    ValueCase{"sin a", {{"a", 0.5L}}, std::sin(0.5L)},
    ValueCase{"a sin", {{"a", 0.5L}}, std::sin(0.5L)},
    ValueCase{"sin(a)", {{"a", 0.5L}}, std::sin(0.5L)},
    ValueCase{"sqrt 16 + 2", {}, 6},
    ValueCase{"5!", {}, 120},
    ValueCase{"!5", {}, 120},
    ValueCase{"-1!", {}, -1},
    ValueCase{"0!", {}, 1},
    ValueCase{"e", {}, 2.7182818284590452L},
    ValueCase{"PI", {}, 3.1415926535897932L},
    ValueCase{"ln(e)", {}, std::log(2.7182818284590452L)},
    ValueCase{"aa+a", {{"aa", 10}, {"a", 1}}, 11},
    ValueCase{"ZZ*z", {{"zz", 3}, {"z", 5}}, 15},
    ValueCase{")a(", {{"a", 7}}, 7},                 // parentheses balance by count only
    ValueCase{"1,000+1", {}, 1001},
    ValueCase{"1.5*2", {}, 3},
    ValueCase{".5+5.", {}, 5.5L},
    ValueCase{"0^0", {}, 1},
    ValueCase{"0^3", {}, 0},
    ValueCase{"(0-2)^3", {}, -8},
    ValueCase{"2^0.5", {}, std::sqrt(2.0L)},
    ValueCase{"10 log", {}, 1},
    ValueCase{"abs(0-3)", {}, 3},
    ValueCase{"asin(1)", {}, std::atan2(1.0L, 0.0L)},
    ValueCase{"acos(0-1)", {}, std::atan2(0.0L, -1.0L)},
    // Near +-1 the arc sine and cosine keep every digit: 1 - x^2 is formed
    // as (1 - x)(1 + x), not after rounding x^2.
    ValueCase{"acos(0.9999999999)", {}, std::acos(0.9999999999L)},
    ValueCase{"acos(a)", {{"a", 1 - 0x1p-60L}}, std::acos(1 - 0x1p-60L)},
    ValueCase{"acos(0-0.99999999999999)", {}, std::acos(-0.99999999999999L)},
    ValueCase{"asin(a)", {{"a", -0.999999999999999L}}, std::asin(-0.999999999999999L)},
    ValueCase{"asin(0.9999999999)", {}, std::asin(0.9999999999L)},
    ValueCase{"atan 1", {}, std::atan(1.0L)},
    ValueCase{"tanh(a)+cosh(a)-sinh(a)", {{"a", 0.25L}}, std::tanh(0.25L) + std::cosh(0.25L) - std::sinh(0.25L)},
    ValueCase{"1754!", {}, std::tgamma(1755.0L)},
    ValueCase{"0.5^20000", {}, 0},                     // underflow passes
    ValueCase{"1/10^4000/10^4000", {}, 0}
));
// clang-format on

struct AuditCase {
    // lines is the whole expected list: the text, a blank line, one line for each step, another
    // blank line and the answer. An empty text has no steps and so gives three empty lines before
    // answer = 0.
    const char* text;
    std::map<std::string, long double> vars;
    angleUnit units;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& os, const AuditCase& c) { return os << '"' << c.text << '"'; }

class EquationAudit : public ::testing::TestWithParam<AuditCase> {};

// Numbers in the steps have at most 15 significant digits and turn to exponents when very large or
// small: 2 / 3 shows as 0.666666666666667, 3000000000 * 1000000 as 3E15 and 1 / 100000 as 1E-5.
TEST_P(EquationAudit, WritesEveryStep)
{
    const AuditCase& c = GetParam();
    TEquation eq;
    eq.SetAngleUnits(c.units);
    eq.SetText(c.text);
    for (const auto& [name, value] : c.vars)
        eq.SetVariable(name, value);
    // No case expects this line, so the test also shows that EvaluateAudit empties the list before
    // writing.
    TStringList list{"old line"};
    bool failed = true;
    eq.EvaluateAudit(failed, &list);
    EXPECT_FALSE(failed);
    EXPECT_THAT(list, ElementsAreArray(c.lines));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, EquationAudit, ::testing::Values(
    AuditCase{"", {}, Radians, {"", "", "", "answer = 0"}},
    AuditCase{"(a+b)*c", {{"a", 1}, {"b", 2}, {"c", 4}}, Radians,
              {"(a+b)*c", "", "1 + 2 = 3", "3 * 4 = 12", "", "answer = 12"}},
    AuditCase{"-a", {{"a", 2}}, Radians, {"-a", "", "-(2) = -2", "", "answer = -2"}},
    AuditCase{"2^10-1/4", {}, Radians,
              {"2^10-1/4", "", "2 ^ 10 = 1024", "1 / 4 = 0.25", "1024 - 0.25 = 1023.75", "", "answer = 1023.75"}},
    AuditCase{"3!", {}, Radians, {"3!", "", "(3)! = 6", "", "answer = 6"}},
    AuditCase{"sqrt(16)*log(1000)", {}, Radians,
              {"sqrt(16)*log(1000)", "", "sqrt(16) = 4", "log(1000) = 3", "4 * 3 = 12", "", "answer = 12"}},
    AuditCase{"a/3", {{"a", 2}}, Radians, {"a/3", "", "2 / 3 = 0.666666666666667", "", "answer = 0.666666666666667"}},
    AuditCase{"a*1000000", {{"a", 3e9L}}, Radians, {"a*1000000", "", "3000000000 * 1000000 = 3E15", "", "answer = 3E15"}},
    AuditCase{"a/100000", {{"a", 1}}, Radians, {"a/100000", "", "1 / 100000 = 1E-5", "", "answer = 1E-5"}},
    // The audit shows a trigonometric operand as typed, before conversion.
    AuditCase{"sin(90)", {}, Degrees, {"sin(90)", "", "sin(90) = 1", "", "answer = 1"}},
    AuditCase{"asin(1)", {}, Degrees, {"asin(1)", "", "asin(1) = 90", "", "answer = 90"}}
));
// clang-format on

TEST(EquationAudit, UsesTheDecimalCharacterInForce)
{
    TEquation eq;
    // The character has to be set before the text, because literals are converted while SetText
    // runs. The audit then writes its results with the same character.
    eq.SetDecimalChar(',');
    eq.SetText("2,5*a");
    eq.SetVariable("a", 3);
    TStringList list;
    bool failed = true;
    EXPECT_EQ(eq.EvaluateAudit(failed, &list), 7.5L);
    EXPECT_THAT(list, ElementsAre("2,5*a", "", "2,5 * 3 = 7,5", "", "answer = 7,5"));
}

// The step that fails writes no line, and neither the blank line nor the answer follows, so the
// list ends with the last step that succeeded.
TEST(EquationAudit, KeepsTheLinesBeforeAFailure)
{
    TEquation eq;
    eq.SetText("1+2+ln(0)");
    TStringList list;
    bool failed = false;
    EXPECT_EQ(eq.EvaluateAudit(failed, &list), 0);
    EXPECT_TRUE(failed);
    EXPECT_THAT(list, ElementsAre("1+2+ln(0)", "", "1 + 2 = 3"));
}

// TEquation turns the missing list into the flag and a result of 0. The expression object inside
// it, called directly, shows the exception behind that.
TEST(EquationAudit, WithoutAListFails)
{
    TEquation eq;
    eq.SetText("1+1");
    bool failed = false;
    EXPECT_EQ(eq.EvaluateAudit(failed, nullptr), 0);
    EXPECT_TRUE(failed);
    EXPECT_THROW(eq.expr.EvaluateAudit(eq.values.data(), nullptr, '.'), EInvalidStringList);
}

// Texts that do not compile: "Invalid Expression", and the text in force stays.
class InvalidText : public ::testing::TestWithParam<std::string> {};

// A refused text must leave more than the stored string alone: the compiled code and the value of
// a have to survive too, so the equation still gives 2 + 1 = 3.
TEST_P(InvalidText, IsRefusedAndThePreviousTextStays)
{
    TEquation eq;
    eq.SetText("a+1");
    eq.SetVariable("a", 2);
    try {
        eq.SetText(GetParam());
        // FAIL returns from the test instead of throwing, so the handler below sees only what
        // SetText threw.
        FAIL() << "accepted";
    } catch (const EInvalidExpression& e) {
        EXPECT_STREQ(e.what(), "Invalid Expression");
    }
    EXPECT_EQ(eq.Text(), "a+1");
    bool failed = true;
    EXPECT_EQ(eq.Evaluate(failed), 3);
}

// Joins count copies of term, so terms(3, "a", "+") is a+a+a. With a term and a joint of one
// character each the length is 2 * count - 1, which the limit tests rely on: 64 copies give 127
// characters and 128 give 255.
std::string terms(int count, const std::string& term, const std::string& joint)
{
    std::string s = term;
    for (int i = 1; i < count; ++i)
        s += joint + term;
    return s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, InvalidText, ::testing::Values(
    "(-3)", "2*(-3)", "exp(1)", "aaa", "a+", "*", "()", "a b", "ee", "a\tb", "a#b", "a=b", "(a", "a))(",
    "\xc3\xa9",
    terms(128, "a", "+"),                 // 255 characters, 255 tokens
    terms(101, "1", " "),                 // 101 tokens, more literals than the table holds
    "a" + std::string(255, ' ')           // longer than the formula limit
));
// clang-format on

TEST(EquationLimits, AcceptsAFormulaAtTheLimits)
{
    // The counterpart of the overlong texts above: 127 tokens pass where 255 tokens in 255
    // characters are refused.
    TEquation eq;
    const std::string text = terms(64, "a", "+"); // 127 tokens
    ASSERT_EQ(text.size(), 127u);
    eq.SetText(text);
    eq.SetVariable("a", 1);
    bool failed = true;
    EXPECT_EQ(eq.Evaluate(failed), 64);
    // Padding counts towards the length but not as tokens: 127 characters and 128 spaces make 255,
    // the longest text accepted, while 256 characters are refused above. The 64 literals also fit
    // the table that 101 overfill.
    eq.SetText(terms(64, "1", "+") + std::string(255 - 127, ' ')); // 255 characters
    EXPECT_EQ(eq.Evaluate(failed), 64);
}

TEST(EquationLiteral, ThatDoesNotConvertPassesTheReadersFailure)
{
    TEquation eq;
    eq.SetText("a");
    for (const auto& [text, shown] :
         std::map<std::string, std::string>{{"1.2.3+a", "1.2.3"}, {"a*.", "."}, {",", ""}, {"1,2.3.4", "12.3.4"}}) {
        try {
            eq.SetText(text);
            FAIL() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + shown + "' is not a valid floating point value");
        }
        // As with a text that does not compile, the earlier one stays in force.
        EXPECT_EQ(eq.Text(), "a");
    }
}

TEST(EquationLiteral, CommaAsDecimalCharacter)
{
    // The other of point and comma is the thousands mark.
    TEquation eq;
    eq.SetDecimalChar(',');
    bool failed = true;
    // The point is dropped as the thousands mark, so this is 1000.5 + 1.5 = 1002.
    eq.SetText("1.000,5+1,5");
    EXPECT_EQ(eq.Evaluate(failed), 1002);
    // With the comma as decimal character this literal has two of them and cannot convert.
    EXPECT_THROW(eq.SetText("1,2,3"), EConvertError);
}

// Failures during evaluation: the out flag and a result of 0; the
// evaluator's own failure names the kind.
struct FailureCase {
    // message is the text of the exception that the evaluator throws, compared whole.
    const char* text;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << '"' << c.text << '"'; }

class EvaluationFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EvaluationFailure, SetsTheFlag)
{
    TEquation eq;
    eq.SetText(GetParam().text);
    // Starts as false, so the check below shows that Evaluate sets it.
    bool failed = false;
    EXPECT_EQ(eq.Evaluate(failed), 0);
    EXPECT_TRUE(failed);
    try {
        // Evaluate reduces each failure to the flag and a 0. Running the compiled code directly
        // lets the exception out, so the test can tell the kinds apart.
        eq.EvaluateCode(eq.expr.code);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), GetParam().message);
    }
}

// 0/0 counts as an invalid operation, while 1/0 and ln(0) count as division by zero. In
// (sqrt(0-1))! the root fails first, so its message appears and not the one for factorials.
const std::string kInvalid = "Invalid floating point operation";
const std::string kZero = "Floating point division by zero";
// 1755! is the first factorial too large for an 80-bit result; 1754! is among the values expected
// to succeed above. An operand of 3000000000 fails differently, with the integer message, and lies
// beyond the signed 32-bit range.
const std::string kOverflow = "Floating point overflow";
const std::string kFactorial = "Can't take a factorial of a non integer or a negative value";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, EvaluationFailure, ::testing::Values(
    FailureCase{"ln(0)", kZero},
    FailureCase{"1/0", kZero},
    FailureCase{"0^0.5", kZero},
    FailureCase{"0^(0-1)", kZero},
    FailureCase{"log(0)", kZero},
    FailureCase{"sqrt(0-1)", kInvalid},
    FailureCase{"ln(0-1)", kInvalid},
    FailureCase{"0/0", kInvalid},
    FailureCase{"asin(2)", kInvalid},
    FailureCase{"acos(0-1.5)", kInvalid},
    FailureCase{"(0-2)^0.5", kInvalid},
    FailureCase{"10^5000", kOverflow},
    FailureCase{"1755!", kOverflow},
    FailureCase{"3000000000!", "Integer overflow"},
    FailureCase{"cosh(20000)", kOverflow},
    FailureCase{"2.5!", kFactorial},
    FailureCase{"(0-1)!", kFactorial},
    FailureCase{"(sqrt(0-1))!", kInvalid}
));
// clang-format on

TEST(EquationVariable, NamesTheirSlots)
{
    // Single letters take slots 0 to 25 and doubled letters 26 to 51, in either case: q is 16 and
    // qq is 26 + 16 = 42. Only the first two characters count, so qqq is 42 too, and a second
    // character that differs from the first is ignored, so qr and q1 are 16.
    const std::vector<std::pair<std::string, int>> rows{{"Q", 16},  {"qq", 42},  {"qr", 16}, {"QQ", 42}, {"Qq", 42},
                                                        {"q1", 16}, {"qqq", 42}, {"a", 0},   {"zz", 51}};
    for (const auto& [name, slot] : rows) {
        // A new equation for each name starts with its slots at 0, so the loop over them also
        // catches a value written to a wrong slot.
        TEquation eq;
        eq.SetVariable(name, 5);
        for (int s = 0; s < kVariableSlots; ++s)
            EXPECT_EQ(eq.values[s], s == slot ? 5 : 0) << name << " slot " << s;
    }
    // A name that does not begin with a letter is ignored without an exception and changes no
    // slot.
    for (const std::string name : {"1a", "", "#", " a"}) {
        TEquation eq;
        eq.SetVariable(name, 5);
        for (long double v : eq.values)
            EXPECT_EQ(v, 0) << name;
    }
}

// The values belong to the equation and not to the text: b can be set before any text names it and
// keeps its 4 when the text changes, giving 4 * 2 = 8 and then 4 + 1 = 5.
TEST(EquationVariable, ValuesOutliveANewText)
{
    TEquation eq;
    eq.SetVariable("b", 4);
    eq.SetText("b*2");
    bool failed = true;
    EXPECT_EQ(eq.Evaluate(failed), 8);
    eq.SetText("b+1");
    EXPECT_EQ(eq.Evaluate(failed), 5);
}

// Both fields are expected results for the same text, one with the units set to degrees and one
// with radians. sin and its kin convert the operand, asin and its kin the result, so asin(1) is 90
// or half of pi.
struct AngleCase {
    const char* text;
    long double degrees;
    long double radians;
};

std::ostream& operator<<(std::ostream& os, const AngleCase& c) { return os << '"' << c.text << '"'; }

class AngleUnits : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleUnits, Switch)
{
    const AngleCase& c = GetParam();
    TEquation eq;
    eq.SetText(c.text);
    bool failed = true;
    // Used both as a relative and as an absolute bound, so the allowed error does not shrink to
    // nothing for results close to 0.
    const long double tolerance = 8 * LDBL_EPSILON;
    // No units have been set yet, so this also checks that a new equation works in radians.
    EXPECT_NEAR(eq.Evaluate(failed), c.radians, tolerance * std::fabs(c.radians) + tolerance);
    // The units change after the text was compiled, and the next Evaluate must follow them without
    // another SetText.
    eq.SetAngleUnits(Degrees);
    EXPECT_NEAR(eq.Evaluate(failed), c.degrees, tolerance * std::fabs(c.degrees) + tolerance);
    EXPECT_FALSE(failed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, AngleUnits, ::testing::Values(
    AngleCase{"sin(90)", 1, std::sin(90.0L)},
    AngleCase{"cos(180)", -1, std::cos(180.0L)},
    AngleCase{"tan(45)", 1, std::tan(45.0L)},
    AngleCase{"asin(1)", 90, std::atan2(1.0L, 0.0L)},
    AngleCase{"acos(0.5)", 60, std::acos(0.5L)},
    AngleCase{"atan(1)", 45, std::atan(1.0L)},
    // The hyperbolic functions convert their operand from degrees as well.
    AngleCase{"sinh(90)", std::sinh(90 * 0.017453292519943295769L), std::sinh(90.0L)}
));
// clang-format on

} // namespace
