/*
 * Maps variable names to the slots of values and runs the compiled formula over them. A first
 * letter gives a slot from 0 to 25, and the same letter repeated moves it 26 places on. Evaluation
 * hands the whole array to expr, and the methods with a failed argument turn its exceptions into
 * that flag.
 */
#include "expression/engine/equation.h"

namespace kemto::expr {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

} // namespace

int VariableSlot(std::string_view name)
{
    if (name.empty() || name.size() > 2 || !isLetter(lower(name[0])))
        return -1;
    const int slot = lower(name[0]) - 'a';
    if (name.size() == 1)
        return slot;
    // "bB" is slot 1 + 26 = 27, while "ab" names no variable.
    return lower(name[1]) == lower(name[0]) ? slot + 26 : -1;
}

std::string SlotName(int slot)
{
    const char letter = static_cast<char>('a' + slot % 26);
    return slot < 26 ? std::string(1, letter) : std::string(2, letter);
}

void TEquation::SetVariable(const std::string& name, long double value)
{
    if (name.empty() || !isLetter(lower(name[0])))
        return;
    int slot = lower(name[0]) - 'a';
    if (name.size() >= 2 && lower(name[1]) == lower(name[0]))
        slot += 26;
    values[slot] = value;
}

long double TEquation::Evaluate(bool& failed) const
{
    failed = false;
    try {
        return expr.Evaluate(values.data());
    } catch (const Exception&) {
        // Only exceptions derived from Exception end here; others pass through to the caller.
        failed = true;
        return 0;
    }
}

long double TEquation::EvaluateAudit(bool& failed, TStringList* list) const
{
    failed = false;
    try {
        return expr.EvaluateAudit(values.data(), list, decimalChar_);
    } catch (const Exception&) {
        failed = true;
        return 0;
    }
}

long double TEquation::EvaluateCode(const CompiledCode& code) const { return expr.EvaluateWith(code, values.data()); }

} // namespace kemto::expr
