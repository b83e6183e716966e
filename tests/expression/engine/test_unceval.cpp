// TUncEval: the audit of the combined standard uncertainty, variable and pair
// names, the function in force after a derivative, the shared formula limit,
// and the failures a calculation reports.

#include "expression/engine/numbertext.h"
#include "expression/engine/unceval.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>

using namespace kemto;
using namespace kemto::expr;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

namespace {

// Two variables a = 2 and b = 3 with u(a) = 0.1 and u(b) = 0.2.
class ProductOfTwo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The partial derivatives are b = 3 and a = 2, so the squared uncertainty is 3^2*0.1^2 +
        // 2^2*0.2^2 = 0.09 + 0.16 = 0.25 and its root is 0.5. The tests below build on these
        // figures.
        engine.SetText("a*b");
        engine.SetValue("a", 2);
        engine.SetValue("b", 3);
        engine.SetStdUnc("a", 0.1L);
        engine.SetStdUnc("b", 0.2L);
    }
    TUncEval engine;
    // Neither result can be -1 in these tests, so a value that Calculate did not write shows up.
    long double value = -1, u = -1;
    TStringList memo;
};

TEST_F(ProductOfTwo, WritesTheWholeAudit)
{
    // Calculate appends to the memo it is given, so a line already there has to survive in front
    // of the audit.
    memo.push_back("kept");
    engine.Calculate(value, u, memo);
    EXPECT_EQ(value, 6);
    // The inputs 0.1 and 0.2 have no exact binary form, so u is compared as its 15-digit text.
    EXPECT_EQ(GeneralNumberText(u, '.'), "0.5");
    const std::vector<std::string> expected{
        "kept",
        "StdUnc^2 of function(a*b) =\r",
        "",
        "",
        "Value^2 of partial derivative with repect to (a) times StdUnc^2 of variable (a),",
        "(b)^2 times (StdUnc(a))^2",
        "3^2*0.1^2 = 0.09",
        "",
        "Plus",
        "Value^2 of partial derivative with repect to (b) times StdUnc^2 of variable (b),",
        "(a)^2 times (StdUnc(b))^2",
        "2^2*0.2^2 = 0.16",
        "",
        "Plus",
        "Standard Uncertainty due to Covariance:",
        "NONE.",
        "",
        "Total of Standard Uncertainty Squared:",
        "0.09",
        "Plus",
        "0.16",
        "= 0.25",
        "",
        "StdUnc^2 of function(a*b) = 0.25",
        "",
        "StdUnc of function(a*b) = square root(0.25) = 0.5",
        "",
        "The value of function is: 6",
        "The Standard Uncertainty is 0.5",
    };
    // The match covers order, length and every character, so blank lines and the carriage return
    // in the heading count too.
    EXPECT_THAT(memo, ElementsAreArray(expected));
}

TEST_F(ProductOfTwo, AddsTheCovarianceTerm)
{
    // The covariance adds 2*3*2*0.01 = 0.12 to the 0.25 of the two variables. The total takes this
    // doubled figure, while the line of the product itself ends in 0.06.
    engine.SetCovariance("ab", 0.01L);
    engine.Calculate(value, u, memo);
    const std::vector<std::string> block{
        "Standard Uncertainty due to Covariance:",
        "",
        "Two times the value of partial derivative with repect to (a) times the value of partial derivative "
        "with respect to (b) times covariance between variables (a and b),",
        "(b) times (a) times (Covariance(a and b)",
        "2 times 3*2*0.01 = 0.06",
        "",
        "Total of Standard Uncertainty Squared:",
        "0.09",
        "Plus",
        "0.16",
        "Plus",
        "0.12",
        "= 0.37",
    };
    auto at = std::find(memo.begin(), memo.end(), block[0]);
    // The range below starts at this iterator, so the test has to stop here if the heading is
    // missing.
    ASSERT_NE(at, memo.end());
    // Comparing a whole range, not single lines, also proves that the lines follow each other
    // without a gap.
    EXPECT_EQ(std::vector<std::string>(at, at + block.size()), block);
    // Exact equality holds because u is the root of the total as its text reads, 0.37, not of the
    // unrounded sum. Anyone who changes the rounding in the audit changes u with it.
    EXPECT_EQ(u, std::sqrt(ReadGeneralNumber("0.37", '.')));
}

TEST_F(ProductOfTwo, WritesTheDecimalCharacterInForce)
{
    engine.SetDecimalChar(',');
    engine.Calculate(value, u, memo);
    EXPECT_THAT(memo, Contains("3^2*0,1^2 = 0,09"));
    EXPECT_THAT(memo, Contains("StdUnc of function(a*b) = square root(0,25) = 0,5"));
}

// A name is one letter or the same letter twice. Single letters take the indices 0 to 25 and
// doubled ones 26 to 51, and letter case does not matter.
TEST(UncEvalNames, PairNamesReadFromTheLeft)
{
    struct Row {
        const char* pair;
        int first, second;
    };
    // A doubled letter at the front is taken as one name first: "aaf" is aa and f (26, 5), and
    // "aaa" is aa and a (26, 0), not a and aa. "azz" starts with a single a, so the rest is zz (0,
    // 51).
    const Row rows[] = {{"af", 0, 5},   {"azz", 0, 51}, {"aaf", 26, 5}, {"aazz", 26, 51},
                        {"aaa", 26, 0}, {"AF", 0, 5},   {"zza", 51, 0}};
    for (const Row& r : rows) {
        TUncEval engine;
        engine.SetCovariance(r.pair, 0.5L);
        // The matrix is kept symmetric: one call fills both cells, whichever name of the pair
        // comes first.
        EXPECT_EQ(engine.covariance[r.first][r.second], 0.5L) << r.pair;
        EXPECT_EQ(engine.covariance[r.second][r.first], 0.5L) << r.pair;
        EXPECT_EQ(engine.GetCovariance(r.pair), 0.5L) << r.pair;
        // Two cells of 0.5 add up to exactly 1 in binary, so any further cell that was set would
        // show in the sum.
        long double sum = 0;
        for (const auto& row : engine.covariance)
            for (long double c : row)
                sum += c;
        EXPECT_EQ(sum, 1.0L) << r.pair; // nothing else was set
    }
    // None of these splits into two names: "aa" is a single variable, "aba" and "abc" leave two
    // different letters after the a, and the others are too short or hold a character that is no
    // letter.
    for (const char* bad : {"", "a", "aa", "aba", "a1", "abc", "a#"}) {
        TUncEval engine;
        // A bad pair is ignored without an exception, and reading it gives 0.
        engine.SetCovariance(bad, 0.5L);
        for (const auto& row : engine.covariance)
            for (long double c : row)
                EXPECT_EQ(c, 0) << bad;
        EXPECT_EQ(engine.GetCovariance(bad), 0) << bad;
    }
}

TEST(UncEvalNames, VariablesAndUncertainties)
{
    TUncEval engine;
    ASSERT_TRUE(engine.Parse("a*zz+B"));
    EXPECT_EQ(engine.VariableCount(), 3);
    for (const char* yes : {"a", "A", "zz", "ZZ", "b"})
        EXPECT_TRUE(engine.IsVariable(yes)) << yes;
    // "z" is not found although zz is in the formula: a doubled letter is a variable of its own,
    // not two uses of the single one.
    for (const char* no : {"ab", "", "aaa", "z", "c", "1"})
        EXPECT_FALSE(engine.IsVariable(no)) << no;
    engine.SetStdUnc("ZZ", 0.25L);
    // "ab" is no variable name, so the 9 is dropped and GetStdUnc answers 0, just as it does for
    // a, whose uncertainty was never set.
    engine.SetStdUnc("ab", 9);
    EXPECT_EQ(engine.GetStdUnc("zz"), 0.25L);
    EXPECT_EQ(engine.GetStdUnc("ab"), 0);
    EXPECT_EQ(engine.GetStdUnc("a"), 0);
}

TEST(UncEvalConstants, EIsTheConstant)
{
    // e is no variable: a value given for it changes nothing.
    TUncEval engine;
    engine.SetText("e*x");
    EXPECT_EQ(engine.VariableCount(), 1);
    EXPECT_FALSE(engine.IsVariable("e"));
    engine.SetValue("e", 100);
    engine.SetStdUnc("e", 3);
    engine.SetValue("x", 2);
    engine.SetStdUnc("x", 0.5L);
    long double value, u;
    TStringList memo;
    engine.Calculate(value, u, memo);
    // The comparison is exact, so the evaluator's e has to be this very literal; doubling it loses
    // nothing in binary.
    EXPECT_EQ(value, 2.7182818284590452L * 2);
    // The derivative with respect to x is e, so u is e times 0.5. The margin leaves room for the
    // 15 digits to which the audit rounds its terms.
    EXPECT_NEAR(u, 2.7182818284590452L * 0.5L, 1e-14);
    EXPECT_THAT(memo, Contains("(e)^2 times (StdUnc(x))^2"));
}

TEST(UncEvalRendering, AfterADerivativeTheRenderingIsInForce)
{
    TUncEval engine;
    // The rendering turns b*0 into 0 and then a+0 into a, so b disappears once the rendering
    // replaces the parsed function.
    engine.SetText("a+b*0");
    EXPECT_EQ(engine.VariableCount(), 2);
    engine.SetStdUnc("a", 1);
    engine.SetStdUnc("b", 1);
    long double value, u;
    TStringList memo;
    engine.Calculate(value, u, memo);
    EXPECT_EQ(engine.VariableCount(), 1);
    EXPECT_FALSE(engine.IsVariable("b"));
    // Text still gives the formula as it was set; only the tree and its variables have changed.
    EXPECT_EQ(engine.Text(), "a+b*0");
    EXPECT_THAT(memo,
                Not(Contains("Value^2 of partial derivative with repect to (b) times StdUnc^2 of variable (b),")));
    // Only a is left to contribute, 1^2*1^2 = 1, although b was given an uncertainty as well.
    EXPECT_EQ(u, 1);
}

TEST(UncEvalCalculate, OneVariable)
{
    TUncEval engine;
    engine.SetText("a");
    engine.SetValue("a", 4);
    engine.SetStdUnc("a", 0.3L);
    long double value, u;
    TStringList memo;
    engine.Calculate(value, u, memo);
    EXPECT_EQ(engine.Derivative("a"), "1");
    EXPECT_THAT(memo, Contains("1^2*0.3^2 = 0.09"));
    EXPECT_EQ(value, 4);
    // The root of 0.09 need not be the same long double as 0.3L, so the 15-digit texts are
    // compared.
    EXPECT_EQ(GeneralNumberText(u, '.'), "0.3");
}

// No function was ever set. Calculate still succeeds, overwrites both results with 0 and writes an
// audit with an empty sum.
TEST(UncEvalCalculate, EmptyFunction)
{
    TUncEval engine;
    long double value = -1, u = -1;
    TStringList memo;
    engine.Calculate(value, u, memo);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(u, 0);
    EXPECT_THAT(memo, Contains("= 0"));
    EXPECT_THAT(memo, Contains("NONE."));
}

TEST(UncEvalCalculate, ZeroOfAPowerHasItsDerivative)
{
    // d(a^2)/da is 0 at a = 0; d((a-b)^2)/da is 0 where a = b.
    for (const char* f : {"a^2+b", "(a-b)^2", "a^3*b"}) {
        // No values are set, so a and b stand at 0, the point where a power rule that divides by
        // the base or takes its logarithm would fail. Only a has an uncertainty, so the term of b
        // adds nothing, whatever its derivative.
        TUncEval engine;
        engine.SetText(f);
        engine.SetStdUnc("a", 0.1L);
        long double value, u = -1;
        TStringList memo;
        engine.Calculate(value, u, memo);
        EXPECT_EQ(u, 0) << f;
    }
}

TEST(UncEvalCalculate, TanhHasItsDerivativeEverywhere)
{
    // 1/cosh(x)^2 where it is a number (to an error that grows as |x| times
    // an ulp, through e^(-2|x|)), and 0 where it is below the range: cosh(x)^2
    // overflows from about 5678 on, cosh from 11357; the derivative never does.
    struct Row {
        // The margin is relative to the derivative. A margin of 0 demands the exact result, as for
        // the rows whose derivative is below the range of long double.
        long double x, derivative, relativeError;
    };
    auto sech2 = [](long double x) { return 1 / (std::cosh(x) * std::cosh(x)); };
    // The last rows cover different stages: at 6000 cosh is still finite but its square overflows,
    // while at -12000 and 1e30 cosh itself does. The row for -7.5 uses sech2(7.5) because the
    // derivative is even.
    const Row rows[] = {{0, 1, 0},
                        {0.3L, sech2(0.3L), 1e-18L},
                        {-7.5L, sech2(7.5L), 1e-17L},
                        {40, sech2(40), 1e-17L},
                        {2000, sech2(2000), 1e-15L},
                        {6000, 0, 0},
                        {-12000, 0, 0},
                        {1e30L, 0, 0}};
    for (const Row& r : rows) {
        TUncEval engine;
        engine.SetText("tanh(a)");
        engine.SetValue("a", r.x);
        engine.SetStdUnc("a", 1e-3L);
        // The derivative is checked by itself first, as text that is read back and evaluated, and
        // then through the uncertainty that Calculate makes of it.
        const long double d = engine.EvaluateDerived(engine.Derivative("a"));
        EXPECT_LE(std::fabs(d - r.derivative), r.relativeError * r.derivative) << static_cast<double>(r.x);
        long double value, u;
        TStringList memo;
        // At 2000 the derivative is of the order of 1e-1737. Its square, near 1e-3474, still fits
        // a long double, so the squared term does not vanish before the root is taken.
        engine.Calculate(value, u, memo);
        // u carries the 15 digits of the term shown in the audit.
        EXPECT_LE(std::fabs(u - r.derivative * 1e-3L), 1e-14L * r.derivative * 1e-3L) << static_cast<double>(r.x);
    }
}

TEST(UncEvalCalculate, AnExactVariableAddsNothing)
{
    // The derivative 1000 a^999 at a = 1e4 is 1e3999: squared it would
    // overflow, and the overflow times the zero uncertainty would be an
    // invalid operation. The exact variable's term is 0.
    TUncEval engine;
    // The value itself, 1e4000, is within range. Only the square of the derivative, 1e7998, is
    // not. No uncertainty is set for a, so it stands at 0.
    engine.SetText("a^1000+b");
    engine.SetValue("a", 1e4L);
    engine.SetStdUnc("b", 0.5L);
    long double value, u;
    TStringList memo;
    engine.Calculate(value, u, memo);
    EXPECT_EQ(u, 0.5L);
    EXPECT_THAT(memo, Contains("1E3999^2*0^2 = 0"));
    // With an uncertainty the overflow is one, and says so.
    engine.SetStdUnc("a", 1);
    // Calculate appends, so the lines of the first run would otherwise stay in front of the second
    // audit.
    memo.clear();
    try {
        engine.Calculate(value, u, memo);
        FAIL() << "no overflow";
    } catch (const EOverflow&) {
    }
}

TEST(UncEvalCalculate, FactorialsBeforeAMinusHaveTheirUncertainty)
{
    // Renderings of factorials before a minus read back, so the function's
    // rendering and its derivatives parse.
    struct Row {
        const char* function;
        long double u;
    };
    // The first two derivatives are -1, and squaring removes the sign, which leaves u(a) = 0.1.
    // The third is 6*a^5, at a = 2 equal to 6*32 = 192, so u is 19.2.
    const Row rows[] = {{"(5!)-a", 0.1L}, {"!3-a", 0.1L}, {"a^(3!)", 6 * 32 * 0.1L}};
    for (const Row& r : rows) {
        TUncEval engine;
        engine.SetText(r.function);
        engine.SetValue("a", 2);
        engine.SetStdUnc("a", 0.1L);
        long double value, u;
        TStringList memo;
        engine.Calculate(value, u, memo);
        EXPECT_LE(std::fabs(u - r.u), 1e-15L * r.u) << r.function;
    }
}

// Parse reports a refused formula by returning false and leaves the tree and the variables in
// force. SetText returns nothing and does not throw for it, so Text is the way to see that the old
// formula stayed.
TEST(UncEvalParse, KeepsThePreviousFunction)
{
    TUncEval engine;
    engine.SetText("a+b");
    EXPECT_FALSE(engine.Parse("a#b"));
    EXPECT_FALSE(engine.Parse("(*)a")); // an operator without operands is no tree
    EXPECT_FALSE(engine.Parse("exp(a)"));
    EXPECT_EQ(engine.GetFunctionText(), "(a+b)");
    EXPECT_EQ(engine.VariableCount(), 2);
    engine.SetText("c$");
    EXPECT_EQ(engine.Text(), "a+b");
}

TEST(UncEvalParse, ALiteralThatDoesNotConvert)
{
    TUncEval engine;
    engine.SetText("a+b");
    // A malformed literal is the exception to the false result: Parse lets the conversion error
    // out, yet still leaves the previous function in place. SetText swallows the same error.
    EXPECT_THROW(engine.Parse("1.2.3*c"), EConvertError);
    EXPECT_EQ(engine.GetFunctionText(), "(a+b)");
    engine.SetText("1.2.3*c"); // absorbed
    EXPECT_EQ(engine.Text(), "a+b");
    // The failed parse leaves no trace in the variables, although c belongs to the refused
    // formula.
    EXPECT_FALSE(engine.IsVariable("c"));
}

// Puts the joint between count copies of the term, so there are count - 1 joints: 65 terms give 65
// + 64 = 129 tokens. A count below 1 still gives one term.
std::string joined(int count, const std::string& term, const std::string& joint)
{
    std::string s = term;
    for (int i = 1; i < count; ++i)
        s += joint + term;
    return s;
}

TEST(UncEvalLimits, AreThoseOfTheEvaluator)
{
    // Whatever the engine accepts, the evaluator accepts and calculates.
    TUncEval engine;
    EXPECT_FALSE(engine.Parse(joined(65, "a", "+")));        // 129 tokens
    EXPECT_FALSE(engine.Parse("a" + std::string(255, ' '))); // 256 characters
    // 64 names of two characters and 63 operators make 191 characters and 127 tokens. The spaces
    // fill the text up to 255 characters, the longest accepted.
    const std::string longest = joined(64, "aa", "*") + std::string(255 - 191, ' ');
    ASSERT_EQ(longest.size(), 255u);
    ASSERT_TRUE(engine.Parse(longest));
    engine.SetText(longest);
    TEquation eq;
    eq.SetText(engine.Text());
    engine.SetValue("aa", 1.01L);
    engine.SetStdUnc("aa", 0.001L);
    long double value, u;
    TStringList memo;
    engine.Calculate(value, u, memo);
    EXPECT_NEAR(value, std::pow(1.01L, 64), 1e-15);
    // The product is aa^64, so its derivative is 64*aa^63. Here it comes from a tree of 63
    // multiplications, which makes the derivative's text far longer than the formula.
    EXPECT_NEAR(u, 64 * std::pow(1.01L, 63) * 0.001L, 1e-13);
}

TEST(UncEvalLimits, DerivativesBeyondTheFormulaLimits)
{
    // Derivatives hold more than 255 characters and more than 100 literals.
    const std::string side = "(a+" + joined(30, "1.5", "+") + ")";
    const std::string f = side + "^" + side;
    TUncEval engine;
    ASSERT_TRUE(engine.Parse(f));
    engine.SetText(f);
    const std::string d = engine.Derivative("a");
    EXPECT_GT(d.size(), 255u);
    // Every literal 1.5 holds one digit 5 and nothing else here does in quantity, so counting that
    // digit counts the literals.
    EXPECT_GT(std::count(d.begin(), d.end(), '5'), 100);
    engine.SetValue("a", 0.5L);
    engine.SetStdUnc("a", 1e-3L);
    long double value, u;
    TStringList memo;
    engine.Calculate(value, u, memo);
    const long double x = 45.5L; // a + 30 * 1.5
    // With x = a + 45 the function is x^x, whose derivative is x^x*(ln x + 1). At 45.5 that is
    // beyond 1e75, so the quotient is compared with 1 instead of taking a difference.
    EXPECT_NEAR(u / (std::pow(x, x) * (std::log(x) + 1) * 1e-3L), 1, 1e-13);
}

TEST(UncEvalFailure, ADerivativeThatDoesNotEvaluate)
{
    TUncEval engine;
    engine.SetText("sqrt(a)+b");
    // The function has a value at 0, but the derivative (1/2)/sqrt(a) divides by zero there. The
    // uncertainty of a is not 0, so the term cannot be left out.
    engine.SetValue("a", 0);
    engine.SetStdUnc("a", 0.1L);
    long double value = -1, u = -1;
    TStringList memo;
    try {
        engine.Calculate(value, u, memo);
        FAIL() << "counted as a term";
    } catch (const EUncEval& e) {
        // The message names the variable and then carries the evaluator's own error text.
        EXPECT_STREQ(e.what(), "Can't evaluate the partial derivative with respect to (a): "
                               "Floating point division by zero");
    }
    // Both results are untouched, even the value, which could have been calculated: they are not
    // handed out when a term fails.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(u, -1);
    // The audit keeps what was written before the failure and ends with the term in symbols,
    // without its line of numbers.
    EXPECT_EQ(memo.back(), "(((1/2)/sqrt(a)))^2 times (StdUnc(a))^2");
}

TEST(UncEvalFailure, AFactorialOfAVariable)
{
    TUncEval engine;
    engine.SetText("a!*b");
    engine.SetValue("a", 3);
    long double value = -1, u = -1;
    TStringList memo;
    // The derivative is refused while the audit is being made, whatever the value of a; that 3!
    // exists does not help.
    EXPECT_THROW(engine.Calculate(value, u, memo), EDerivative);
    EXPECT_EQ(u, -1);

    // The same engine accepts a new function after the failure. Here the derivative is 3! = 6, so
    // u is 6*0.5 = 3.
    engine.SetText("3!*b"); // free of the variable: a constant factor
    engine.SetStdUnc("b", 0.5L);
    engine.Calculate(value, u, memo);
    EXPECT_EQ(u, 3);
}

TEST(UncEvalFailure, ANegativeSumOfSquares)
{
    TUncEval engine;
    engine.SetText("a+b");
    engine.SetStdUnc("a", 1);
    engine.SetStdUnc("b", 1);
    // The sum is 1 + 1 + 2*1*1*(-5) = -8, which has no real root. SetCovariance accepts such a
    // value, and the failure comes only in Calculate.
    engine.SetCovariance("ab", -5);
    long double value = -1, u = -1;
    TStringList memo;
    EXPECT_THROW(engine.Calculate(value, u, memo), EUncEval);
    EXPECT_EQ(u, -1);
    // The index below counts back from the end, so the size is checked first.
    ASSERT_GE(memo.size(), 3u);
    // The audit shows the negative total and stops before the line of the square root.
    EXPECT_EQ(memo[memo.size() - 2], "StdUnc^2 of function(a+b) = -8");
    EXPECT_EQ(memo.back(), "");
}

// GUM (JCGM 100:2008) H.2: resistance, reactance and impedance from five
// simultaneous observations of V, I (mA) and the phase angle phi.
class GumH2 : public ::testing::Test {
protected:
    static constexpr std::array<std::array<long double, 3>, 5> kObservations{{
        {5.007L, 19.663L, 1.0456L},
        {4.994L, 19.639L, 1.0438L},
        {5.005L, 19.640L, 1.0468L},
        {4.990L, 19.685L, 1.0428L},
        {4.999L, 19.678L, 1.0433L},
    }};
    // The names stand in the order of the columns above, so one index selects the observation, the
    // name, the mean and the covariance alike. f stands for the phase angle.
    static constexpr const char* kNames[3] = {"v", "i", "f"};

    // Rounds to the given number of decimals, so that results can be compared as text with the
    // printed figures.
    static std::string fixed(long double x, int decimals)
    {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
        return std::string(buf, r.ptr);
    }

    void SetUp() override
    {
        // Means, and the variances and covariances of the means.
        for (int q = 0; q < 3; ++q) {
            mean[q] = 0;
            for (const auto& o : kObservations)
                mean[q] += o[q] / 5;
        }
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) {
                cov[p][q] = 0;
                // The divisor is 5*(5 - 1) = 20: 4 for the covariance of single observations and
                // another 5 for that of their means. With p equal to q this is the variance of a
                // mean.
                for (const auto& o : kObservations)
                    cov[p][q] += (o[p] - mean[p]) * (o[q] - mean[q]) / 20;
            }
    }

    // These have no initial values; SetUp clears each element before summing into it.
    std::array<long double, 3> mean;
    std::array<std::array<long double, 3>, 3> cov;
};

TEST_F(GumH2, PropagationReproducesTheGuidesFigures)
{
    struct Output {
        const char* formula;
        const char* value;
        const char* u;
        // The decimals to which u is compared. The reactance needs 4 to tell 0.2956 from the
        // printed 0.295.
        int uDecimals;
    };
    // The law of propagation at the means gives u(X) = 0.2956; the Guide
    // prints 0.295, the figure of its second approach (below).
    const Output outputs[] = {
        {"1000*v/i*cos(f)", "127.732", "0.071", 3},
        {"1000*v/i*sin(f)", "219.847", "0.2956", 4},
        {"1000*v/i", "254.260", "0.236", 3},
    };
    for (const Output& out : outputs) {
        TUncEval engine;
        engine.SetText(out.formula);
        for (int q = 0; q < 3; ++q) {
            engine.SetValue(kNames[q], mean[q]);
            // The diagonal holds variances, while the engine expects standard uncertainties, hence
            // the root.
            engine.SetStdUnc(kNames[q], std::sqrt(cov[q][q]));
        }
        // The three quantities were observed together and are correlated, so without these terms u
        // would not match the Guide's figures.
        engine.SetCovariance("vi", cov[0][1]);
        engine.SetCovariance("vf", cov[0][2]);
        engine.SetCovariance("if", cov[1][2]);
        long double value, u;
        TStringList memo;
        engine.Calculate(value, u, memo);
        EXPECT_EQ(fixed(value, 3), out.value) << out.formula;
        EXPECT_EQ(fixed(u, out.uDecimals), out.u) << out.formula;
    }
}

TEST_F(GumH2, EachObservationSetReproducesTheGuidesFigures)
{
    // The Guide's second approach: the outputs of each set, then their mean
    // and the standard deviation of the mean.
    struct Output {
        const char* formula;
        const char* value;
        const char* u;
    };
    const Output outputs[] = {
        {"1000*v/i*cos(f)", "127.732", "0.071"},
        {"1000*v/i*sin(f)", "219.847", "0.295"},
        {"1000*v/i", "254.260", "0.236"},
    };
    for (const Output& out : outputs) {
        TEquation eq;
        eq.SetText(out.formula);
        std::array<long double, 5> y;
        for (int k = 0; k < 5; ++k) {
            // All three values come from the same observation, which carries their correlation
            // into y without any covariance being given.
            for (int q = 0; q < 3; ++q)
                eq.SetVariable(kNames[q], kObservations[k][q]);
            // Starts as true, so Evaluate has to clear the flag itself for the check to pass.
            bool failed = true;
            y[k] = eq.Evaluate(failed);
            ASSERT_FALSE(failed);
        }
        long double m = 0, s = 0;
        for (long double v : y)
            m += v / 5;
        for (long double v : y)
            s += (v - m) * (v - m) / 20;
        EXPECT_EQ(fixed(m, 3), out.value) << out.formula;
        EXPECT_EQ(fixed(std::sqrt(s), 3), out.u) << out.formula;
    }
}

} // namespace
