#pragma once
// TUncEval: the uncertainty engine. For a function of up to 52 variables it
// takes each variable's value and standard uncertainty and the covariances of
// pairs, and computes the value and the combined standard uncertainty by the
// law of propagation of uncertainty:
//   u^2(f) = sum_i (df/dx_i)^2 u^2(x_i) + sum_{i<j} 2 (df/dx_i)(df/dx_j) u(x_i, x_j)
// The partial derivatives are taken symbolically and evaluated by an owned
// TEquation; every step is written into the caller's memo.

#include "expression/engine/equation.h"
#include "expression/engine/expression.h"
#include "expression/engine/stacks.h"
#include "expression/engine/stepfunction.h"

#include <array>
#include <memory>
#include <string>

namespace kemto::expr {

// A calculation that cannot go on: a derivative or the function that does not
// evaluate at the values given, or a negative sum of squares.
class EUncEval : public Exception {
public:
    using Exception::Exception;
};

class TUncEval {
public:
    TUncEval();
    ~TUncEval();

    // The function text: setting parses it; a text that does not parse
    // changes nothing, and a literal that does not convert is absorbed.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& newText);

    // Parses a text within the common formula limits into the function in
    // force; false (the previous function stays) when it does not parse. A
    // literal that does not convert throws EConvertError, changing nothing.
    bool Parse(const std::string& s);

    int VariableCount() const { return variableCount_; }
    // A one-letter or doubled name (case ignored) that the function uses.
    bool IsVariable(const std::string& name) const;

    void SetValue(const std::string& name, long double value);
    void SetStdUnc(const std::string& name, long double value);
    long double GetStdUnc(const std::string& name) const;

    // A pair name is two variable names written one after the other, read
    // from the left ("af", "azz", "aaf", "aazz"; "aaa" is aa with a).
    void SetCovariance(const std::string& pair, long double value);
    long double GetCovariance(const std::string& pair) const;

    // The simplified partial derivative text with respect to a variable.
    // Afterwards the function in force is the rendering of the function.
    // EDerivative when it cannot be formed.
    std::string Derivative(const std::string& name);

    // The value of a derivative text (or any text the engine rendered) at the
    // values set; EUncEval when it does not evaluate.
    long double EvaluateDerived(const std::string& derivedText) const;

    // Writes the audit into memo (after what it holds) and gives the value of
    // the function and its combined standard uncertainty. A failure (EUncEval,
    // EDerivative, arithmetic) leaves the lines written so far and the out
    // parameters unset.
    void Calculate(long double& value, long double& standardUncertainty, TStringList& memo);

    // The rendering of the current tree.
    std::string GetFunctionText() const;
    const StepFunction* Root() const { return root_.get(); }

    char DecimalChar() const { return decimalChar_; }
    void SetDecimalChar(char c);

    // Receives the warning text of an empty rendering.
    void SetWarningHandler(RenderWarning handler) { warn_ = std::move(handler); }

    // Indexed by slot pairs; SetCovariance keeps it symmetric. The window
    // zeroes it directly.
    std::array<std::array<long double, kVariableSlots>, kVariableSlots> covariance;

private:
    struct Parsed {
        std::string text;
        CompiledCode code;
        std::array<bool, kVariableSlots> used{};
        int variableCount = 0;
        std::unique_ptr<StepFunction> root;
    };

    bool build(const std::string& s, const FormulaLimits& limits, Parsed& out);
    void commit(Parsed&& parsed);
    void PostfixToStack(const CompiledCode& code);
    std::unique_ptr<StepFunction> BuildTree();
    std::string name(int slot) const { return SlotName(slot); }

    std::array<long double, kVariableSlots> stdUnc_;
    int variableCount_ = 0;
    std::array<bool, kVariableSlots> used_{};
    TEquation equation_;
    stringStack nameStack_;
    std::unique_ptr<StepFunction> root_;
    std::string parseText_;
    CompiledCode code_;
    std::string text_;
    char decimalChar_ = '.';
    RenderWarning warn_;
};

// The two slots of a pair name; false when the text does not yield two names.
bool PairSlots(std::string_view pair, int& first, int& second);

} // namespace kemto::expr
