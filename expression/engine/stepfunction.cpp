/*
 * Turns a formula tree into infix text and into the text of its derivative. Derivative looks up
 * the rule of the node's operator, asks each subtree for its text and its derivative text, and has
 * ExpandTemplate paste them into the pattern. AsText renders the operands first and then compares
 * their texts with 0 and 1 to shorten the result. Both hand back strings and leave the nodes
 * unchanged, so a caller that wants a tree of the derivative has to parse the text again.
 */
#include "expression/engine/stepfunction.h"

#include "expression/engine/expression.h"

namespace kemto::expr {

namespace {

// A text that ends in a factorial, "(5)!", reads a minus after it as a
// negation (a minus after an operator negates), so before a minus it is put
// in parentheses of its own: "((5)!)-a" is the difference, "(5)!-a" no
// formula at all.
std::string beforeMinus(const std::string& text, char next)
{
    if (next == '-' && !text.empty() && text.back() == '!')
        return "(" + text + ")";
    return text;
}

// Replacements of a one-operand rendering whose operand text is exactly A.
std::string simplifiedUnary(const std::string& op, const std::string& a, const std::string& rendered, char dec)
{
    auto is = [&](std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (op == n)
                return true;
        return false;
    };
    // Operands are compared as text, so only the exact spelling counts: "1" matches, "1.0" does
    // not.
    if (a == "0") {
        if (is({"abs", "sinh", "sin", "tanh", "tan", "sqrt"}))
            return "0";
        if (is({"cosh", "cos", "!"}))
            return "1";
    } else if (a == "1") {
        if (is({"abs", "sqrt", "!"}))
            return "1";
        if (is({"ln", "log"}))
            return "0";
    } else if (op == "ln" && (a == "e" || a == std::string("2") + dec + "71828182845905")) {
        // The literal is e rounded to 14 decimals; its logarithm differs from 1 by about 2 parts
        // in 10^15 and is taken as 1.
        return "1";
    } else if (op == "log" && a == "10") {
        return "1";
    }
    return rendered;
}

bool isNumberText(const std::string& text)
{
    // Both decimal characters pass, so the test needs no setting: "2.5" and "2,5" are numbers,
    // "~2", "e" and "(1+a)" are not.
    return !text.empty() && text.find_first_not_of("0123456789.,") == std::string::npos;
}

// Rules for a two-operand rendering with an operand "0" or "1", applied in
// order, a later one overriding an earlier one.
std::string simplifiedBinary(char op, const std::string& a, const std::string& b, std::string rendered)
{
    switch (op) {
    case '*':
        if (a == "0" || b == "0")
            rendered = "0";
        if (a == "1")
            rendered = b;
        if (b == "1")
            rendered = a;
        break;
    case '+':
        if (a == "0")
            rendered = b;
        if (b == "0")
            rendered = a;
        break;
    case '-':
        if (a == "0")
            rendered = "~" + b;
        // For 0-0 the rule above gives "~0", which this one replaces with "0".
        if (b == "0")
            rendered = a;
        break;
    case '/':
        if (b == "1")
            rendered = a;
        if (a == "0")
            rendered = "0";
        break;
    case '^':
        // 0^B is 0 only for a positive B: a literal other than 0 (literals
        // carry no sign). 0^(e-e) is 1 and 0^~2 fails, so an exponent that
        // is a formula keeps the power. 0^0 renders as it evaluates: 1.
        if (a == "0" && isNumberText(b))
            rendered = "0";
        // Has to follow the rule for a base of 0: for 0^0 that one sets "0" and this one turns it
        // into "1".
        if (a == "1" || b == "0")
            rendered = "1";
        if (b == "1")
            rendered = a;
        break;
    }
    return rendered;
}

} // namespace

const DerivativeRule* FindRule(std::string_view name)
{
    for (const DerivativeRule& rule : DerivativeRules)
        if (rule.name == name)
            return &rule;
    // Derivative relies on this result to recognise an operation that is a literal, a constant or
    // a variable.
    return nullptr;
}

bool StepFunction::IsTwoOperand() const
{
    return !operation.empty() && std::string_view("*+-/^").find(operation[0]) != std::string_view::npos;
}

bool StepFunction::IsLoneOperand() const { return !IsOperatorName(operation) && firstpart.empty() && !sfunc1; }

bool StepFunction::HoldsVariable(const std::string& v) const
{
    if (IsLoneOperand())
        return operation == v;
    if (sfunc1 ? sfunc1->HoldsVariable(v) : firstpart == v)
        return true;
    return IsTwoOperand() && (sfunc2 ? sfunc2->HoldsVariable(v) : secondpart == v);
}

std::string StepFunction::Derivative(const std::string& v, char decimalChar) const
{
    const DerivativeRule* rule = FindRule(operation);
    if (rule == nullptr)
        return operation == v ? "1" : "0";
    // Comes before the factorial test, so 5! has the derivative "0" and a! is refused. It also
    // keeps operands free of v out of the templates.
    if (!HoldsVariable(v))
        return "0";
    if (operation == "!")
        throw EDerivative("Can't take a derivative of " + AsText({}, decimalChar) + " with respect to (" + v
                          + "): a factorial has no derivative");

    std::string x, dx, y, dy;
    if (sfunc1) {
        x = sfunc1->AsText({}, decimalChar);
        dx = sfunc1->Derivative(v, decimalChar);
    } else {
        // An operand without a subtree has no node to ask, so its derivative is decided here by
        // comparing names.
        x = firstpart;
        dx = firstpart == v ? "1" : "0";
    }
    std::string_view pattern = rule->pattern;
    if (IsTwoOperand()) {
        if (sfunc2) {
            y = sfunc2->AsText({}, decimalChar);
            dy = sfunc2->Derivative(v, decimalChar);
        } else {
            y = secondpart;
            dy = secondpart == v ? "1" : "0";
        }
        // For a^2 and v = a this gives "2*a^(2-1)*1"; the general template would divide by a.
        if (operation == "^" && !(sfunc2 ? sfunc2->HoldsVariable(v) : secondpart == v))
            pattern = kConstantExponentRule;
    }
    return ExpandTemplate(pattern, x, y, dx, dy);
}

std::string StepFunction::AsText(const RenderWarning& warn, char decimalChar) const
{
    std::string a, b, rendered;
    if (IsLoneOperand()) {
        // The parts are copied only for the warning text below.
        rendered = operation;
        a = firstpart;
        b = secondpart;
    } else {
        a = sfunc1 ? sfunc1->AsText(warn, decimalChar) : firstpart;
        if (IsTwoOperand()) {
            b = sfunc2 ? sfunc2->AsText(warn, decimalChar) : secondpart;
            // Each two-operand rendering gets its own parentheses, so the text keeps the shape of
            // the tree whatever the precedence. Only the first operand can stand before the minus;
            // the second is followed by ")".
            rendered = simplifiedBinary(operation[0], a, b, "(" + beforeMinus(a, operation[0]) + operation + b + ")");
        } else {
            rendered = operation == "!" ? "(" + a + ")!" : operation + "(" + a + ")";
            rendered = simplifiedUnary(operation, a, rendered, decimalChar);
        }
    }
    // warn may hold no function, and calling an empty std::function throws, so it is tested first.
    if (rendered.empty() && warn)
        warn("zero length answer: " + rendered + "   firstpart: " + a + "   secondpart: " + b
             + "   operation: " + operation);
    return rendered;
}

std::string ExpandTemplate(std::string_view pattern, const std::string& x, const std::string& y, const std::string& dx,
                           const std::string& dy)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const std::string* filled = nullptr;
        // The function names in the patterns contain no d, x or y, so these letters always mark
        // operands. Skipping the second letter of a pair keeps it from being filled again as an
        // operand.
        if (c == 'd' && i + 1 < pattern.size()) {
            filled = pattern[i + 1] == 'x' ? &dx : &dy;
            ++i;
        } else if (c == 'x') {
            filled = &x;
        } else if (c == 'y') {
            filled = &y;
        }
        // The character after the placeholder decides on the parentheses: with y = "(5)!" the part
        // "y-1" becomes "((5)!)-1". At the end of the pattern the null character stands for "no
        // minus".
        if (filled)
            out += beforeMinus(*filled, i + 1 < pattern.size() ? pattern[i + 1] : '\0');
        else
            out += c;
    }
    return out;
}

} // namespace kemto::expr
