#pragma once
// The calculator's expression language and its compiled form, shared by the
// evaluator TEquation and the uncertainty engine TUncEval, so that both read a
// text the same way and one limit holds for both.
//
// Language: numbers (digits with the decimal character; the other of point
// and comma is a thousands mark and dropped), the constants e and pi, the 52
// variables a..z and aa..zz (case ignored), parentheses and the 20 operators
// of OperatorNames. Two-operand operators group from the left (2^3^2 = 64);
// negation, the functions and "!" bind tightest and take their operand on
// either side (-a^2 = (-a)^2, "a sin" = sin a).

#include "expression/engine/stacks.h"
#include "platform/core/exceptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::expr {

using TStringList = std::vector<std::string>;

enum angleUnit { Degrees = 0, Radians = 1 };

// The three fixed failures of the engines.
class EInvalidExpression : public Exception {
public:
    EInvalidExpression() : Exception("Invalid Expression") {}
};

class EFactorialError : public Exception {
public:
    EFactorialError() : Exception("Can't take a factorial of a non integer or a negative value") {}
};

class EInvalidStringList : public Exception {
public:
    EInvalidStringList() : Exception("Invalid StringList") {}
};

// One limit for every formula a user hands to either engine: a formula the
// uncertainty engine accepts is always accepted by the evaluator too. Texts
// the uncertainty engine builds itself (derivatives, renderings) have none.
struct FormulaLimits {
    std::size_t length;   // characters of the text
    std::size_t tokens;   // tokens of the text, parentheses included
    std::size_t literals; // numeric literals
};
inline constexpr FormulaLimits kFormulaLimits{255, 127, 100};
inline constexpr FormulaLimits kGeneratedLimits{std::numeric_limits<std::size_t>::max(),
                                                std::numeric_limits<std::size_t>::max(),
                                                std::numeric_limits<std::size_t>::max()};

inline constexpr int kVariableSlots = 52;

// Operator codes are positions (from 1) in OperatorNames.
enum OperatorCode : std::uint32_t {
    opNegate = 1,
    opMinus,
    opSinh,
    opCosh,
    opTanh,
    opSin,
    opCos,
    opTan,
    opAsin,
    opAcos,
    opAtan,
    opAbs,
    opSqrt,
    opLn,
    opPower,
    opTimes,
    opDivide,
    opPlus,
    opFactorial,
    opLog
};

struct OperatorEntry {
    std::string_view name;
    int precedence;
    int operands;
};

// Tried in this order: the first name the remaining text begins with wins,
// so "sinh" is found before "sin".
inline constexpr std::array<OperatorEntry, 20> OperatorNames{{
    {"~", 4, 1},   {"-", 1, 2},    {"sinh", 4, 1}, {"cosh", 4, 1}, {"tanh", 4, 1}, {"sin", 4, 1},  {"cos", 4, 1},
    {"tan", 4, 1}, {"asin", 4, 1}, {"acos", 4, 1}, {"atan", 4, 1}, {"abs", 4, 1},  {"sqrt", 4, 1}, {"ln", 4, 1},
    {"^", 3, 2},   {"*", 2, 2},    {"/", 2, 2},    {"+", 1, 2},    {"!", 4, 1},    {"log", 4, 1},
}};

inline const OperatorEntry& Operator(std::uint32_t code) { return OperatorNames[code - 1]; }

// Whether a text is exactly one of the operator names.
inline bool IsOperatorName(std::string_view s)
{
    for (const OperatorEntry& op : OperatorNames)
        if (op.name == s)
            return true;
    return false;
}

struct ConstantEntry {
    std::string_view name;
    long double value;
};

inline constexpr std::array<ConstantEntry, 2> ConstantNames{{
    {"e", 2.7182818284590452L},
    {"pi", 3.1415926535897932L},
}};

// One token of the compiled form. kind: '(' or ')' (code unused), 'N' literal
// number code (from 1), 'C' constant code (from 1), 'O' operator code, 'V' a
// one-letter variable and 'W' a doubled one (code: the lower-case letter).
struct TokenCode {
    char kind;
    std::uint32_t code;
    bool operator==(const TokenCode&) const = default;
};

struct CompiledCode {
    std::vector<TokenCode> postfix;
    std::vector<long double> literals; // literal k is literals[k - 1]
};

// Slot of a variable token: a..z are 0..25, aa..zz 26..51.
inline int SlotOf(const TokenCode& t) { return int(t.code - 'a') + (t.kind == 'W' ? 26 : 0); }

enum class TokenClass { Parenthesis, Blank, Number, Constant, Operator, Letter, Other };

// Classifies the start of a lower-cased remaining text; index receives the
// position (from 1) of a constant or operator in its table.
TokenClass ClassifyToken(std::string_view rest, std::uint32_t& index);

// A literal run of digits, points and commas: the thousands mark is dropped,
// the rest read with the decimal character. EConvertError if it is no number.
long double ReadNumber(std::string_view run, char decimalChar);

// 0 for no token (empty stack) and for an opening parenthesis.
int OperatorPrecedence(const TokenCode* token);

// 2 * 3 * ... * n for a non-negative whole x (a fractional part below 1e-9
// counts as whole); otherwise EFactorialError. Each step is checked, so 1755!
// fails with EOverflow.
long double Factorial(long double x);

// The steps of compiling; Tokenize returns false for a character that starts
// no token or a text beyond the limits.
bool Tokenize(std::string_view text, char decimalChar, const FormulaLimits& limits, std::vector<TokenCode>& tokens,
              std::vector<long double>& literals);
std::vector<TokenCode> ToPostfix(const std::vector<TokenCode>& tokens);

// The evaluator's validity: operands counted against two-operand operators,
// parentheses of the source balanced by count (an empty source is valid).
bool IsValidCode(const std::vector<TokenCode>& postfix, std::string_view source);

// Stricter: every operator finds its operands and one value remains, so the
// code is one expression tree.
bool IsSingleTree(const std::vector<TokenCode>& postfix);

// Tokenize, ToPostfix and IsValidCode in one; false for an invalid text.
bool Compile(std::string_view text, char decimalChar, const FormulaLimits& limits, CompiledCode& out);

// Evaluates compiled code with the 52 variable values in 80-bit arithmetic.
// An invalid operation, a division by zero or an overflow throws EInvalidOp,
// EZeroDivide or EOverflow; underflow and inexact results pass. With an audit
// list, each operator adds its line (operands as they stood on the stack).
long double EvaluateCode(const CompiledCode& code, const long double* values, angleUnit angle,
                         TStringList* audit = nullptr, char decimalChar = '.');
// The same on a stack the caller keeps, so repeated evaluations allocate nothing.
long double EvaluateCode(const CompiledCode& code, const long double* values, angleUnit angle, numberStack& stack,
                         TStringList* audit = nullptr, char decimalChar = '.');

// Float flags around arithmetic done outside EvaluateCode: Check throws
// EInvalidOp, EZeroDivide or EOverflow for a flag raised since Clear.
void ClearFloatFlags();
void CheckFloatFlags();

// The compiled formula held by TEquation.
class expression {
public:
    // Compiles under the common formula limits; a text that fails to compile
    // (EInvalidExpression, or EConvertError from a literal) leaves the
    // previous text and code in force.
    void SetText(const std::string& text, char decimalChar);
    // Compiles a text the program generated itself, without limits.
    void SetGeneratedText(const std::string& text, char decimalChar);
    const std::string& GetText() const { return source; }

    long double Evaluate(const long double* values) const;
    // The audit into list (EInvalidStringList without one): the source, an
    // empty line, one line per operator, an empty line and "answer = ".
    long double EvaluateAudit(const long double* values, TStringList* list, char decimalChar) const;

    std::string source;
    CompiledCode code;
    angleUnit angle = Radians;

    // Evaluates other code with this formula's angle units.
    long double EvaluateWith(const CompiledCode& other, const long double* values) const
    {
        return EvaluateCode(other, values, angle, stack_);
    }

private:
    // Kept between evaluations so they allocate nothing (one thread only).
    mutable numberStack stack_;
    void setText(const std::string& text, char decimalChar, const FormulaLimits& limits);
};

} // namespace kemto::expr
