#pragma once
// TEquation: one formula of the expression language, compiled once when its
// text is set and evaluated as often as asked for up to 52 variables, either
// silently or writing every step into an audit list.

#include "expression/engine/expression.h"

#include <array>
#include <string>

namespace kemto::expr {

class TEquation {
public:
    TEquation() { values.fill(0); }

    // Setting compiles; a text that does not compile throws (EInvalidExpression,
    // or EConvertError for a literal) and the previous text stays in force.
    const std::string& Text() const { return expr.GetText(); }
    void SetText(const std::string& text) { expr.SetText(text, decimalChar_); }

    angleUnit AngleUnits() const { return expr.angle; }
    void SetAngleUnits(angleUnit units) { expr.angle = units; }

    // The decimal character in force for literals and audit numbers.
    char DecimalChar() const { return decimalChar_; }
    void SetDecimalChar(char c) { decimalChar_ = c; }

    // Only the first two characters count: a letter names its slot, the same
    // letter twice the doubled slot; a name not starting with a letter is ignored.
    void SetVariable(const std::string& name, long double value);

    // Failures are caught: failed is set and the result is 0.
    long double Evaluate(bool& failed) const;
    // As Evaluate, writing the audit into list; lines written before a
    // failure stay there.
    long double EvaluateAudit(bool& failed, TStringList* list) const;

    // For the uncertainty engine: evaluates code it compiled itself with these
    // variable values and angle units; failures propagate.
    long double EvaluateCode(const CompiledCode& code) const;

    std::array<long double, kVariableSlots> values;
    expression expr;

private:
    char decimalChar_ = '.';
};

// Slot of a variable name (one letter, or one letter twice, case ignored); -1
// for any other name.
int VariableSlot(std::string_view name);
// The name of slot 0..51: "a".."z", then "aa".."zz".
std::string SlotName(int slot);

} // namespace kemto::expr
