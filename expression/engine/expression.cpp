/*
 * Compiles formula text into postfix code and evaluates that code in long double. Compile chains
 * the steps: Tokenize cuts the lower-cased text into tokens and literals, ToPostfix reorders them
 * by precedence, and IsValidCode decides whether the result may be used. Both EvaluateCode
 * overloads end in run, which walks the postfix once over a value stack. Arithmetic failures are
 * found through the floating-point exception flags, which all arithmetic of the thread shares, so
 * they are cleared before the work they should report on.
 */
#include "expression/engine/expression.h"

#include "expression/engine/numbertext.h"
#include "expression/engine/stacks.h"
#include "expression/engine/trigonometry.h"
#include "platform/core/numtext.h"

#include <cfenv>
#include <cmath>

namespace kemto::expr {

namespace {

constexpr long double kRadiansPerDegree = 0.017453292519943295769L;
constexpr long double kDegreesPerRadian = 57.295779513082320877L;
constexpr int kFailureFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// No exponent letter belongs to a number, so "1e5" splits into 1, the constant e and 5, which
// IsValidCode rejects with a count of 3.
bool isDigitOrMark(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

[[noreturn]] void raiseFlags(int flags)
{
    // The order decides which exception wins when several flags are set. Callers pass at least one
    // failure flag, so what is left at the end must be overflow. The flags stay set after the
    // throw; run clears them before its next evaluation.
    if (flags & FE_INVALID)
        throw EInvalidOp();
    if (flags & FE_DIVBYZERO)
        throw EZeroDivide();
    throw EOverflow();
}

// Reads the flags the arithmetic left. The result passes through a volatile
// store first: GCC would otherwise be free to move the arithmetic past
// fetestexcept.
inline long double checked(long double result)
{
    volatile long double settled = result;
    if (int flags = std::fetestexcept(kFailureFlags))
        raiseFlags(flags);
    return settled;
}

// In 80-bit arithmetic with rounding to nearest an operation on finite
// operands raises invalid, division by zero or overflow exactly when its
// result is not finite (the power is the one exception and checks itself),
// so the silent evaluation reads the flags only once that happens.
[[noreturn]] void raiseFor(long double result)
{
    if (int flags = std::fetestexcept(kFailureFlags))
        raiseFlags(flags);
    // Reached without a flag when the non-finite value came in from outside: a quiet NaN among the
    // variables raises nothing when it is added or negated.
    if (std::isnan(result))
        throw EInvalidOp();
    throw EOverflow();
}

// For exponent 5, binary 101, product takes b and then b^4. The magnitude is formed in unsigned
// arithmetic because the most negative long long has no positive counterpart.
long double integralPower(long double base, long long exponent)
{
    // Repeated squaring; a negative exponent gives the reciprocal.
    unsigned long long n = exponent < 0 ? 0ULL - static_cast<unsigned long long>(exponent)
                                        : static_cast<unsigned long long>(exponent);
    volatile long double b = base;
    long double square = b;
    long double product = 1;
    while (n != 0) {
        if (n & 1)
            product *= square;
        n >>= 1;
        // Squaring once more after the last bit could raise a false overflow: 1e3000^1 would fail
        // on 1e6000, beyond the 80-bit range of about 1e4932.
        if (n != 0)
            square *= square;
    }
    // b^-n is the reciprocal of b^n, so an overflow of b^n fails even though
    // the reciprocal would come out as 0.
    if (!std::isfinite(product))
        raiseFor(product);
    // 0^-1 becomes 1 / 0 here; the infinity and its flag make run throw EZeroDivide.
    if (exponent < 0)
        product = 1 / product;
    return product;
}

long double power(long double b, long double a)
{
    // Tested before anything else, so 0^0 is 1 as well.
    if (a == 0)
        return 1;
    // Whole exponents avoid the logarithm, which lets a negative base through: -2 to the power 3
    // is -8. All others need b >= 0, so -8 to the power 1/3 is an invalid operation, as is a
    // negative base with a whole exponent of 2147483647 or more.
    if (a == std::trunc(a) && std::fabs(a) < 2147483647.0L)
        return integralPower(b, static_cast<long long>(a));
    if (b < 0)
        throw EInvalidOp();
    // ln(0) is a division by zero: 0^0.5 fails although exp(-inf) is 0.
    const long double logBase = std::log(b);
    if (!std::isfinite(logBase))
        raiseFor(logBase);
    return std::exp(a * logBase);
}

inline long double unary(std::uint32_t code, long double x, angleUnit angle)
{
    // The unit matters on one side only: arguments of sinh through tan are brought to radians
    // before the call, results of asin, acos and atan are brought back to degrees after it. The
    // remaining operators ignore it.
    const bool degrees = angle == Degrees;
    switch (code) {
    case opNegate: return -x;
    case opSinh: return std::sinh(degrees ? x * kRadiansPerDegree : x);
    case opCosh: return std::cosh(degrees ? x * kRadiansPerDegree : x);
    case opTanh: return std::tanh(degrees ? x * kRadiansPerDegree : x);
    case opSin: return Sine(degrees ? x * kRadiansPerDegree : x);
    case opCos: return Cosine(degrees ? x * kRadiansPerDegree : x);
    case opTan: return std::tan(degrees ? x * kRadiansPerDegree : x);
    case opAsin: {
        // arc tangent of x over sqrt(1 - x^2): asin(1) is exact, |x| > 1
        // invalid. 1 - x^2 is formed as (1 - x)(1 + x), both exact near
        // |x| = 1, where x * x would be rounded before the difference.
        long double r = std::atan2(x, std::sqrt((1 - x) * (1 + x)));
        return degrees ? r * kDegreesPerRadian : r;
    }
    case opAcos: {
        // The two-argument arc tangent keeps the quadrant: x = -1 gives atan2(0, -1), which is pi,
        // and x = 0 gives pi / 2. For |x| > 1 the square root of a negative number raises invalid.
        long double r = std::atan2(std::sqrt((1 - x) * (1 + x)), x);
        return degrees ? r * kDegreesPerRadian : r;
    }
    case opAtan: {
        long double r = std::atan(x);
        return degrees ? r * kDegreesPerRadian : r;
    }
    case opAbs: return std::fabs(x);
    // Arguments outside the domain are not tested here or for ln and log: sqrt(-1) comes back as
    // NaN and ln(0) as minus infinity, and run takes the failure from the result and the flags.
    case opSqrt: return std::sqrt(x);
    case opLn: return std::log(x);
    case opFactorial: return Factorial(x);
    case opLog: return std::log10(x);
    }
    return x;
}

// b is the left operand, from below the top of the stack, and a the right one: 7 - 2 arrives as b
// = 7, a = 2. A zero divisor is left to the caller's check.
inline long double binary(std::uint32_t code, long double b, long double a)
{
    switch (code) {
    case opMinus: return b - a;
    case opPlus: return b + a;
    case opTimes: return b * a;
    case opDivide: return b / a;
    case opPower: return power(b, a);
    }
    return 0;
}

// Typical lines are "2 + 3 = 5", "-(4) = -4", "(5)! = 120" and "sqrt(9) = 3". For a one-operand
// operator b carries no meaning and is not printed.
void auditLine(TStringList& audit, std::uint32_t code, long double b, long double a, long double r, char dec)
{
    const OperatorEntry& op = Operator(code);
    std::string line;
    if (code == opNegate)
        line = "-(" + GeneralNumberText(a, dec) + ")";
    else if (op.operands == 2)
        line = GeneralNumberText(b, dec) + " " + std::string(op.name) + " " + GeneralNumberText(a, dec);
    else if (code == opFactorial)
        line = "(" + GeneralNumberText(a, dec) + ")!";
    else
        line = std::string(op.name) + "(" + GeneralNumberText(a, dec) + ")";
    line += " = " + GeneralNumberText(r, dec);
    audit.push_back(std::move(line));
}

// The evaluation keeps the top of the stack in a local and the entries below
// it in the caller's buffer: x87 values make a slow round trip through memory.
template <bool Audit>
long double run(const CompiledCode& code, const long double* values, angleUnit angle, TStringList* audit, char dec,
                numberStack& stack)
{
    // A token adds at most one entry, so the stack never grows deeper than the postfix is long and
    // the loop needs no bounds check. depth counts the entry held in top too, so depth - 1 entries
    // lie in below.
    long double* below = stack.Buffer(code.postfix.size() + 1);
    std::size_t depth = 0;
    long double top = 0;
    // Flags left by earlier arithmetic would otherwise be reported as a failure of this formula.
    if (std::fetestexcept(kFailureFlags))
        std::feclearexcept(kFailureFlags);
    for (const TokenCode& t : code.postfix) {
        long double operand;
        switch (t.kind) {
        case 'N': operand = code.literals[t.code - 1]; break;
        case 'C': operand = ConstantNames[t.code - 1].value; break;
        case 'V':
        case 'W': operand = values[SlotOf(t)]; break;
        case 'O': {
            // An empty stack gives 0 for a missing operand.
            const bool twoOperands = Operator(t.code).operands == 2;
            const long double a = depth > 0 ? top : 0;
            long double b = 0;
            // For 7 - 2 depth is 2, top is 2 and below[0] is 7. Taking b lowers depth to 1, and
            // the result 5 then replaces top.
            if (twoOperands && depth >= 2) {
                b = below[depth - 2];
                --depth;
            }
            // An operator leaves a result even on an empty stack, so depth is at least 1 from here
            // on.
            depth = depth > 0 ? depth : 1;
            long double r;
            if constexpr (Audit) {
                std::feclearexcept(kFailureFlags); // formatting the last line may have left flags
                volatile long double va = a, vb = b;
                r = checked(twoOperands ? binary(t.code, vb, va) : unary(t.code, va, angle));
                // Written after the check, so an operator that fails leaves no line of its own.
                auditLine(*audit, t.code, b, a, r, dec);
            } else {
                r = twoOperands ? binary(t.code, b, a) : unary(t.code, a, angle);
                if (!std::isfinite(r))
                    raiseFor(r);
            }
            top = r;
            continue;
        }
        // ToPostfix can carry a '(' over at its end, as for ")2("; it has no value and must not
        // change depth.
        default: continue;
        }
        // The old top has to be saved before the operand replaces it. At depth 0 top is only a
        // placeholder.
        if (depth > 0)
            below[depth - 1] = top;
        top = operand;
        ++depth;
    }
    // An empty formula has no tokens and evaluates to 0.
    const long double result = depth > 0 ? top : 0;
    // A power can hide a flag behind a finite result; the flags of the
    // whole evaluation are read once more at its end.
    if constexpr (Audit)
        return result;
    else
        return checked(result);
}

} // namespace

void ClearFloatFlags() { std::feclearexcept(kFailureFlags); }

void CheckFloatFlags()
{
    if (int flags = std::fetestexcept(kFailureFlags))
        raiseFlags(flags);
}

// The order of the tests settles overlaps. Constants come before operators and both before
// letters, so a leading e is the constant and "ee" is that constant twice. Names match as prefixes
// without a word boundary: "sinx" starts with sin, and "abs" is the function and not the variable
// a.
TokenClass ClassifyToken(std::string_view rest, std::uint32_t& index)
{
    index = 0;
    if (rest.empty())
        return TokenClass::Other;
    char c = rest[0];
    if (c == '(' || c == ')')
        return TokenClass::Parenthesis;
    if (c == ' ')
        return TokenClass::Blank;
    if (isDigitOrMark(c))
        return TokenClass::Number;
    for (std::size_t i = 0; i < ConstantNames.size(); ++i)
        if (rest.starts_with(ConstantNames[i].name)) {
            index = static_cast<std::uint32_t>(i + 1);
            return TokenClass::Constant;
        }
    for (std::size_t i = 0; i < OperatorNames.size(); ++i)
        if (rest.starts_with(OperatorNames[i].name)) {
            index = static_cast<std::uint32_t>(i + 1);
            return TokenClass::Operator;
        }
    if (c >= 'a' && c <= 'z')
        return TokenClass::Letter;
    return TokenClass::Other;
}

long double ReadNumber(std::string_view run, char decimalChar)
{
    const char mark = ThousandsMark(decimalChar);
    std::string kept;
    for (char c : run)
        if (c != mark)
            kept += c;
    long double value = 0;
    // Overflow and underflow of a literal are refused along with bad syntax, unlike in
    // ReadGeneralNumber, where underflow gives 0.
    if (numtext::readReal(kept, decimalChar == ',' ? ',' : '.', value) != numtext::ReadStatus::ok)
        throw EConvertError::notFloat(kept);
    return value;
}

// 0 lies below the precedence of each operator, so a '(' on the stack of ToPostfix stops operators
// from being popped past it.
int OperatorPrecedence(const TokenCode* token)
{
    if (token == nullptr || token->kind != 'O')
        return 0;
    return Operator(token->code).precedence;
}

long double Factorial(long double x)
{
    // Written as a negation so that NaN is refused too. The tolerance works upward only:
    // 5.0000000001 counts as 5, 4.9999999999 is refused.
    if (!(x >= 0) || x - std::trunc(x) >= 1e-9L)
        throw EFactorialError();
    // Must precede lround, whose result would not fit where long has 32 bits.
    if (x > 2147483647.0L)
        throw EIntOverflow();
    const long n = std::lround(x);
    long double product = 1;
    for (long k = 2; k <= n; ++k) {
        product *= k;
        // Stopping at the first overflow also keeps a huge x from running through the whole loop.
        if (!std::isfinite(product))
            throw EOverflow();
    }
    return product;
}

bool Tokenize(std::string_view text, char decimalChar, const FormulaLimits& limits, std::vector<TokenCode>& tokens,
              std::vector<long double>& literals)
{
    tokens.clear();
    literals.clear();
    if (text.size() > limits.length)
        return false;
    // The names in the tables are lower case, so matching needs a lowered copy. rest is a view
    // into work and depends on it staying unchanged.
    std::string work(text);
    for (char& c : work)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');

    std::string_view rest(work);
    while (!rest.empty()) {
        std::uint32_t index = 0;
        switch (ClassifyToken(rest, index)) {
        case TokenClass::Parenthesis:
            tokens.push_back({rest[0], 0});
            rest.remove_prefix(1);
            break;
        case TokenClass::Blank: rest.remove_prefix(1); break;
        case TokenClass::Number: {
            std::size_t n = 0;
            while (n < rest.size() && isDigitOrMark(rest[n]))
                ++n;
            // Tested before the literal is added, while the token limit is tested after: under
            // kFormulaLimits the 101st literal and the 128th token fail.
            if (literals.size() >= limits.literals)
                return false;
            literals.push_back(ReadNumber(rest.substr(0, n), decimalChar));
            tokens.push_back({'N', static_cast<std::uint32_t>(literals.size())});
            rest.remove_prefix(n);
            break;
        }
        case TokenClass::Constant:
            tokens.push_back({'C', index});
            rest.remove_prefix(ConstantNames[index - 1].name.size());
            break;
        case TokenClass::Operator:
            tokens.push_back({'O', index});
            rest.remove_prefix(OperatorNames[index - 1].name.size());
            break;
        case TokenClass::Letter:
            // Letters pair from the left, so "aaa" is aa followed by a. A blank between them keeps
            // them apart: "a a" is two variables.
            if (rest.size() == 1 || rest[1] != rest[0]) {
                tokens.push_back({'V', static_cast<std::uint32_t>(rest[0])});
                rest.remove_prefix(1);
            } else {
                tokens.push_back({'W', static_cast<std::uint32_t>(rest[0])});
                rest.remove_prefix(2);
            }
            break;
        case TokenClass::Other: return false;
        }
        if (tokens.size() > limits.tokens)
            return false;
    }

    // A minus that opens the text or follows an operator is a negation.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == 'O' && tokens[i].code == opMinus && (i == 0 || tokens[i - 1].kind == 'O'))
            tokens[i].code = opNegate;
    return true;
}

// Operands go straight to the output while operators wait on a stack until one that binds no
// tighter arrives: "2+3*4" becomes 2 3 4 * +, and "2*3+4" becomes 2 3 * 4 +.
std::vector<TokenCode> ToPostfix(const std::vector<TokenCode>& tokens)
{
    std::vector<TokenCode> out;
    std::vector<TokenCode> stack;
    out.reserve(tokens.size());
    auto top = [&]() -> const TokenCode* { return stack.empty() ? nullptr : &stack.back(); };
    for (const TokenCode& t : tokens) {
        switch (t.kind) {
        case '(': stack.push_back(t); break;
        case ')':
            while (!stack.empty() && stack.back().kind != '(') {
                out.push_back(stack.back());
                stack.pop_back();
            }
            // Drops the matching '('. A ')' without a partner has merely emptied the stack; the
            // parenthesis count in IsValidCode judges the text.
            if (!stack.empty())
                stack.pop_back();
            break;
        case 'O': {
            const int own = OperatorPrecedence(&t);
            while (!stack.empty()) {
                const int above = OperatorPrecedence(top());
                // Equal precedence pops, which groups from the left: 8/4/2 is 1. Precedence 4 is
                // exempt, because in "sin cos x" the later cos must be applied first.
                if (above > own || (above == own && own != 4)) {
                    out.push_back(stack.back());
                    stack.pop_back();
                } else {
                    break;
                }
            }
            stack.push_back(t);
            break;
        }
        default: out.push_back(t); break;
        }
    }
    while (!stack.empty()) {
        out.push_back(stack.back());
        stack.pop_back();
    }
    return out;
}

// Counts values without building anything: "a+b" goes 1, 2, 1 and passes, "5 6" ends at 2 and
// fails. A text of blanks ends at 0 and is invalid, unlike the empty text.
bool IsValidCode(const std::vector<TokenCode>& postfix, std::string_view source)
{
    if (source.empty())
        return true;
    long count = 0;
    for (const TokenCode& t : postfix) {
        if (t.kind == 'N' || t.kind == 'C' || t.kind == 'V' || t.kind == 'W')
            ++count;
        else if (t.kind == 'O' && Operator(t.code).operands == 2 && count != 0)
            --count;
    }
    // Read from the source because ToPostfix has already removed matched pairs from the postfix.
    long parentheses = 0;
    for (char c : source)
        parentheses += (c == '(') - (c == ')');
    return count == 1 && parentheses == 0;
}

bool IsSingleTree(const std::vector<TokenCode>& postfix)
{
    long depth = 0;
    for (const TokenCode& t : postfix) {
        if (t.kind == 'N' || t.kind == 'C' || t.kind == 'V' || t.kind == 'W') {
            ++depth;
        } else if (t.kind == 'O') {
            const int operands = Operator(t.code).operands;
            // "(*5)3" gives the postfix 5 * 3, which IsValidCode counts as 1, 0, 1 and accepts;
            // here the "*" finds one operand instead of two and the code is refused.
            if (depth < operands)
                return false;
            depth -= operands - 1;
        }
    }
    return depth == 1 || postfix.empty();
}

// Works on local vectors and fills out only at the end, so a false return or an exception from
// ReadNumber leaves the caller's previous code intact.
bool Compile(std::string_view text, char decimalChar, const FormulaLimits& limits, CompiledCode& out)
{
    std::vector<TokenCode> tokens;
    std::vector<long double> literals;
    if (!Tokenize(text, decimalChar, limits, tokens, literals))
        return false;
    std::vector<TokenCode> postfix = ToPostfix(tokens);
    if (!IsValidCode(postfix, text))
        return false;
    out.postfix = std::move(postfix);
    out.literals = std::move(literals);
    return true;
}

// Builds a new stack for each call; repeated evaluations should use the overload that takes one.
long double EvaluateCode(const CompiledCode& code, const long double* values, angleUnit angle, TStringList* audit,
                         char decimalChar)
{
    numberStack stack;
    return EvaluateCode(code, values, angle, stack, audit, decimalChar);
}

long double EvaluateCode(const CompiledCode& code, const long double* values, angleUnit angle, numberStack& stack,
                         TStringList* audit, char decimalChar)
{
    // The choice is made once per evaluation, so the silent loop carries no audit tests.
    if (audit)
        return run<true>(code, values, angle, audit, decimalChar, stack);
    return run<false>(code, values, angle, nullptr, decimalChar, stack);
}

void expression::setText(const std::string& text, char decimalChar, const FormulaLimits& limits)
{
    CompiledCode compiled;
    if (!Compile(text, decimalChar, limits, compiled))
        throw EInvalidExpression();
    // Text and code are replaced together and only after compiling succeeded, so GetText matches
    // the code being evaluated.
    source = text;
    code = std::move(compiled);
}

void expression::SetText(const std::string& text, char decimalChar) { setText(text, decimalChar, kFormulaLimits); }

void expression::SetGeneratedText(const std::string& text, char decimalChar)
{
    setText(text, decimalChar, kGeneratedLimits);
}

long double expression::Evaluate(const long double* values) const { return EvaluateCode(code, values, angle, stack_); }

long double expression::EvaluateAudit(const long double* values, TStringList* list, char decimalChar) const
{
    if (list == nullptr)
        throw EInvalidStringList();
    // The previous audit is discarded first. For "2+3*4" the operator lines are "3 * 4 = 12" and
    // "2 + 12 = 14". If evaluation throws, the lines so far remain and no answer line follows.
    list->clear();
    list->push_back(source);
    list->push_back(std::string());
    long double result = EvaluateCode(code, values, angle, stack_, list, decimalChar);
    list->push_back(std::string());
    list->push_back("answer = " + GeneralNumberText(result, decimalChar));
    return result;
}

} // namespace kemto::expr
