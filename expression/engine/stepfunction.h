#pragma once
// The expression tree of the uncertainty engine and its symbolic derivative.
// A derivative is textual: the template of the node's operator is filled with
// the texts and derivative texts of its operands; the renderer turns a tree
// back into infix text the language reads again, simplifying the trivial
// cases with 0 and 1.

#include "platform/core/exceptions.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kemto::expr {

// A derivative that cannot be formed (the factorial of an operand that holds
// the variable).
class EDerivative : public Exception {
public:
    using Exception::Exception;
};

struct DerivativeRule {
    std::string_view name;
    std::string_view pattern;
};

// In a template, x and y stand for the operand texts, dx and d followed by
// any other character for their derivative texts.
//
// Three rules keep every digit where the textbook forms lose them:
// - asin and acos take 1 - x^2 as (1-x)*(1+x): x^2 is rounded before the
//   subtraction, which near x = 1 leaves few digits of the difference.
// - tanh has the derivative 1/cosh(x)^2 = 4q/(1+q)^2 with q = e^(-2|x|),
//   written with e^-1 as 1/(cosh(1)+sinh(1)) to every digit: cosh(x)^2
//   overflows for |x| above about 5678, where the derivative is 0 within the
//   range of numbers, and q never overflows.
inline constexpr std::array<DerivativeRule, 20> DerivativeRules{{
    {"~", "~(dx)"},
    {"-", "(dx-dy)"},
    {"sinh", "cosh(x)*dx"},
    {"cosh", "sinh(x)*dx"},
    {"tanh", "4*(1/(cosh(1)+sinh(1)))^(2*abs(x))/(1+(1/(cosh(1)+sinh(1)))^(2*abs(x)))^2*dx"},
    {"sin", "cos(x)*dx"},
    {"cos", "~sin(x)*dx"},
    {"tan", "1/cos(x)^2*dx"},
    {"asin", "1/sqrt((1-x)*(1+x))*dx"},
    {"acos", "~1/sqrt((1-x)*(1+x))*dx"},
    {"atan", "1/(1+x^2)*dx"},
    {"abs", "dx*x/absx"},
    {"sqrt", "1/2/sqrtx*dx"},
    {"ln", "1/x*dx"},
    {"^", "x^y*(y/x*dx+ln(x)*dy)"},
    {"*", "(x*dy+y*dx)"},
    {"/", "(y*dx-x*dy)/y^2"},
    {"+", "(dx+dy)"},
    {"!", ""}, // no derivative: refused when the operand holds the variable
    {"log", "1/x*dx/ln(10)"},
}};

// The power rule for an exponent free of the variable: unlike the general
// template it needs no division by the base, so a^2 has the derivative 0 at 0.
inline constexpr std::string_view kConstantExponentRule = "y*x^(y-1)*dx";

// Receives the text of the warning shown when a rendering comes out empty.
using RenderWarning = std::function<void(const std::string&)>;

class StepFunction {
public:
    std::string firstpart;  // first operand when it is not a subtree
    std::string secondpart; // second operand of a two-operand node when it is not a subtree
    std::unique_ptr<StepFunction> sfunc1;
    std::unique_ptr<StepFunction> sfunc2;
    // The operator or function name, or for a lone operand its text.
    std::string operation;

    bool isSfunc1() const { return sfunc1 != nullptr; }
    bool isSfunc2() const { return sfunc2 != nullptr; }

    // operation begins with *, +, -, / or ^ ("~" is the negation).
    bool IsTwoOperand() const;
    // A lone operand: no operator name, no first operand, no subtree.
    bool IsLoneOperand() const;
    // Whether the variable (lower-case name) occurs in the tree.
    bool HoldsVariable(const std::string& v) const;

    // The derivative text with respect to v, not simplified; a subtree free
    // of v has the derivative "0". EDerivative for a factorial holding v.
    std::string Derivative(const std::string& v, char decimalChar = '.') const;
    // The infix text, simplified.
    std::string AsText(const RenderWarning& warn = {}, char decimalChar = '.') const;
};

// Fills a template with the operand texts and their derivative texts.
std::string ExpandTemplate(std::string_view pattern, const std::string& x, const std::string& y, const std::string& dx,
                           const std::string& dy);

// The row of DerivativeRules named name, or nullptr.
const DerivativeRule* FindRule(std::string_view name);

} // namespace kemto::expr
