// The expression tree: renderings with their simplifications, and symbolic
// derivatives, read through the uncertainty engine that builds the tree.

#include "expression/engine/stepfunction.h"
#include "expression/engine/unceval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>

using namespace kemto;
using namespace kemto::expr;

namespace {

struct RenderCase {
    const char* function;
    const char* rendering;
};

std::ostream& operator<<(std::ostream& os, const RenderCase& c) { return os << '"' << c.function << '"'; }

class Rendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Rendering, Simplifies)
{
    TUncEval engine;
    ASSERT_TRUE(engine.Parse(GetParam().function));
    EXPECT_EQ(engine.GetFunctionText(), GetParam().rendering);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, Rendering, ::testing::Values(
    RenderCase{"a", "a"},
    RenderCase{"a/(b*c)", "(a/(b*c))"},
    RenderCase{"sin a", "sin(a)"},
    RenderCase{"-a", "~(a)"},
    RenderCase{"a!", "(a)!"},
    RenderCase{"tan(0)", "0"}, RenderCase{"tanh(0)", "0"}, RenderCase{"sqrt(0)", "0"},
    RenderCase{"cos(0)", "1"}, RenderCase{"cosh(0)", "1"}, RenderCase{"0!", "1"},
    RenderCase{"abs(1)", "1"}, RenderCase{"1!", "1"},
    RenderCase{"ln(1)", "0"}, RenderCase{"log(1)", "0"}, RenderCase{"log(10)", "1"},
    RenderCase{"ln(e)", "1"},
    RenderCase{"-0", "~(0)"},
    RenderCase{"a*0", "0"}, RenderCase{"1*0", "0"}, RenderCase{"0*1", "0"}, RenderCase{"1*a", "a"},
    RenderCase{"a+0", "a"}, RenderCase{"0+a", "a"},
    RenderCase{"0-a", "~a"}, RenderCase{"a-0", "a"}, RenderCase{"0-0", "0"},
    RenderCase{"a/1", "a"}, RenderCase{"0/a", "0"},
    RenderCase{"a^0", "1"}, RenderCase{"a^1", "a"}, RenderCase{"1^a", "1"}, RenderCase{"0^2", "0"},
    RenderCase{"0^a", "(0^a)"}, RenderCase{"0^(e-e)", "(0^(e-e))"}, // 0 only for a positive exponent
    RenderCase{"0^0", "1"},                 // as it evaluates
    RenderCase{"2*pi", "(2*pi)"},           // the constants keep their names
    RenderCase{"e^a", "(e^a)"},
    RenderCase{"0.00001*a", "(0.00001*a)"}, // plain digits the language reads back
    RenderCase{"100000000000000000000*a", "(100000000000000000000*a)"},
    RenderCase{"1,000.50+a", "(1000.5+a)"},
    RenderCase{"(a)", "a"},
    RenderCase{")a(", "a"},
    // A factorial before a minus is put in parentheses of its own, so that
    // the minus reads back as a difference, not a negation.
    RenderCase{"(5!)-a", "(((5)!)-a)"},
    RenderCase{"!3-x", "(((3)!)-x)"},
    RenderCase{"a-3!", "(a-(3)!)"},
    RenderCase{"3!*a-b", "(((3)!*a)-b)"},
    RenderCase{"a^(3!)", "(a^(3)!)"}
));
// clang-format on

struct DerivativeCase {
    const char* function;
    const char* variable;
    const char* derivative;
};

std::ostream& operator<<(std::ostream& os, const DerivativeCase& c)
{
    return os << "d(" << c.function << ")/d" << c.variable;
}

class Derivative : public ::testing::TestWithParam<DerivativeCase> {};

TEST_P(Derivative, IsRenderedSimplified)
{
    TUncEval engine;
    ASSERT_TRUE(engine.Parse(GetParam().function));
    EXPECT_EQ(engine.Derivative(GetParam().variable), GetParam().derivative);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, Derivative, ::testing::Values(
    DerivativeCase{"a*b", "a", "b"},
    DerivativeCase{"a*b", "c", "0"},
    DerivativeCase{"a*b", "A", "b"},
    DerivativeCase{"sin(a)", "a", "cos(a)"},
    DerivativeCase{"a/(b*c)", "a", "((b*c)/((b*c)^2))"},
    DerivativeCase{"a", "a", "1"},
    DerivativeCase{"a", "b", "0"},
    DerivativeCase{"aa*a", "aa", "a"},
    DerivativeCase{"cos(a)", "a", "~(sin(a))"},
    DerivativeCase{"ln(a)", "a", "(1/a)"},
    DerivativeCase{"e*x", "x", "e"},
    DerivativeCase{"pi*a", "a", "pi"},
    DerivativeCase{"0.00001*a", "a", "0.00001"},
    // Negation keeps its sign over the whole derivative.
    DerivativeCase{"-(a^2)", "a", "~((2*(a^(2-1))))"},
    DerivativeCase{"-a", "a", "~(1)"},
    // A factorial free of the variable is a constant.
    DerivativeCase{"3!*a", "a", "(3)!"},
    DerivativeCase{"b!*a", "a", "(b)!"},
    DerivativeCase{"a!+b", "b", "1"},
    // The exponent holds the variable: the general rule with ln of the base.
    DerivativeCase{"2^a", "a", "((2^a)*ln(2))"},
    // Factorials free of the variable before a minus read back.
    DerivativeCase{"(5!)-a", "a", "~1"},
    DerivativeCase{"!3-x", "x", "~1"},
    DerivativeCase{"a^(3!)", "a", "((3)!*(a^(((3)!)-1)))"},
    // 1 - x^2 of the arc sine and cosine as (1-x)*(1+x).
    DerivativeCase{"asin(a)", "a", "(1/sqrt(((1-a)*(1+a))))"},
    DerivativeCase{"acos(a)", "a", "(~(1)/sqrt(((1-a)*(1+a))))"}
));
// clang-format on

TEST(DerivativeRaw, IsTheFilledTemplate)
{
    TUncEval engine;
    ASSERT_TRUE(engine.Parse("a*b"));
    EXPECT_EQ(engine.Root()->Derivative("a"), "(a*0+b*1)");
    ASSERT_TRUE(engine.Parse("sin(a)"));
    EXPECT_EQ(engine.Root()->Derivative("a"), "cos(a)*1");
}

TEST(DerivativeFactorial, OfTheVariableIsRefused)
{
    for (const char* function : {"a!", "(a+1)!*b", "sin((2*a)!)"}) {
        TUncEval engine;
        ASSERT_TRUE(engine.Parse(function));
        try {
            engine.Derivative("a");
            FAIL() << function;
        } catch (const EDerivative& e) {
            EXPECT_NE(std::string(e.what()).find("a factorial has no derivative"), std::string::npos) << e.what();
        }
        // The function stays in force.
        EXPECT_TRUE(engine.IsVariable("a"));
    }
}

TEST(ExpandTemplate, FillsOperandsAndDerivatives)
{
    EXPECT_EQ(ExpandTemplate("(x*dy+y*dx)", "A", "B", "dA", "dB"), "(A*dB+B*dA)");
    EXPECT_EQ(ExpandTemplate("~(dx)", "A", "", "dA", ""), "~(dA)");
    EXPECT_EQ(ExpandTemplate("1/2/sqrtx*dx", "(p)", "", "q", ""), "1/2/sqrt(p)*q");
}

TEST(RenderWarning, ReportsAnEmptyRendering)
{
    TUncEval engine;
    std::string warning;
    engine.SetWarningHandler([&](const std::string& w) { warning = w; });
    EXPECT_EQ(engine.GetFunctionText(), "");
    EXPECT_EQ(warning, "zero length answer:    firstpart:    secondpart:    operation: ");
}

// Random trees over every operator, variables, literals and constants: the
// rendering of each reads back into a tree of the same value, whose own
// rendering reads back too, and a derivative can be taken with respect to
// each variable (factorials hold no variable here).
class RandomFormula {
public:
    explicit RandomFormula(unsigned seed) : random_(seed) {}

    std::string make(int depth)
    {
        if (depth == 0 || pick(4) == 0)
            return leaf();
        const char* unary[] = {"~",    "sinh", "cosh", "tanh", "sin",  "cos", "tan",
                               "asin", "acos", "atan", "abs",  "sqrt", "ln",  "log"};
        const char* binary[] = {"-", "+", "*", "/", "^"};
        switch (pick(6)) {
        case 0: return std::string(unary[pick(14)]) + "(" + make(depth - 1) + ")";
        case 1: return pick(2) ? "((" + constant(depth - 1) + ")!)" : "!(" + constant(depth - 1) + ")";
        default: return "(" + make(depth - 1) + binary[pick(5)] + make(depth - 1) + ")";
        }
    }

private:
    std::mt19937 random_;
    unsigned pick(unsigned n) { return random_() % n; }

    std::string leaf()
    {
        const char* leaves[] = {"a", "b", "aa", "e", "pi", "0", "1", "2", "10", "0.5", "0.00001", "1,000"};
        return leaves[pick(12)];
    }
    // A small whole operand without variables, for the factorial.
    std::string constant(int depth)
    {
        return depth > 0 && pick(2) ? "(" + constant(depth - 1) + "+" + constant(depth - 1) + ")"
                                    : std::to_string(pick(4));
    }
};

TEST(RenderingReadsBack, RandomTrees)
{
    RandomFormula random(20261226);
    int evaluated = 0;
    for (int n = 0; n < 3000; ++n) {
        const std::string f = random.make(5);
        TUncEval engine;
        ASSERT_TRUE(engine.Parse(f)) << f;
        const std::string rendering = engine.GetFunctionText();
        ASSERT_TRUE(engine.Parse(rendering)) << f << " renders as " << rendering;
        // Not always the same text: "(0-b)" renders "~b", which renders "~(b)".
        const std::string again = engine.GetFunctionText();
        ASSERT_TRUE(engine.Parse(again)) << rendering << " renders as " << again;
        ASSERT_TRUE(engine.Parse(f));

        engine.SetValue("a", 0.37L);
        engine.SetValue("b", 1.9L);
        engine.SetValue("aa", 2.6L);
        long double original = 0, readBack = 0;
        bool both = true;
        try {
            original = engine.EvaluateDerived(f);
        } catch (const Exception&) {
            both = false; // a failure the rendering may simplify away (0*ln(0))
        }
        if (both) {
            try {
                readBack = engine.EvaluateDerived(rendering);
            } catch (const Exception& e) {
                ADD_FAILURE() << f << " evaluates, its rendering " << rendering << " fails: " << e.what();
                continue;
            }
            EXPECT_LE(std::fabs(readBack - original), 1e-12L * (1 + std::fabs(original)))
                << f << " renders as " << rendering;
            ++evaluated;
        }
        for (const char* v : {"a", "b", "aa"})
            EXPECT_NO_THROW(engine.Derivative(v)) << "d(" << f << ")/d" << v;
    }
    EXPECT_GT(evaluated, 1000); // the values were compared for most trees
}

// A derivative read back and evaluated agrees with a central difference:
// the renderings keep the meaning of the trees.
TEST(DerivativeText, MeansTheDerivative)
{
    const char* functions[] = {
        "a^b*sin(a)",
        "a/(b-a)^3",
        "ln(a*b)/log(b)",
        "sqrt(a)*abs(b-a)",
        "tanh(a)^-b",
        "acos(a/4)+asin(a/b)",
        "atan(a^2)*cosh(b)",
        "-a^2*-b",
        "a^a^b",
        "(a-b)^2/-(a+b)",
        "2^-a*e^b*pi",
        "sin a*b cos",
        "tanh(a*b)",
        "asin(a/1.4)*acos(a/1.31)",
        "a^(3!)-(4!)-b",
    };
    for (const char* f : functions) {
        TUncEval engine;
        ASSERT_TRUE(engine.Parse(f)) << f;
        const long double a = 1.3L, b = 2.1L, h = 1e-6L;
        engine.SetValue("b", b);
        engine.SetValue("a", a + h);
        const long double up = engine.EvaluateDerived(engine.GetFunctionText());
        engine.SetValue("a", a - h);
        const long double down = engine.EvaluateDerived(engine.GetFunctionText());
        engine.SetValue("a", a);
        const long double d = engine.EvaluateDerived(engine.Derivative("a"));
        EXPECT_NEAR(d, (up - down) / (2 * h), 1e-7L * (1 + std::fabs(d))) << f;
    }
}

} // namespace
