#pragma once
// Number texts of the calculator, written and read through the program's
// number text (platform/core) with the decimal character in force.

#include <string>
#include <string_view>

namespace kemto::expr {

// The general number text of the audits: at most 15 significant digits,
// trailing zeros dropped; plain notation for 0 and for magnitudes from 0.0001
// up to below 10^15, otherwise one digit, the further digits after the
// decimal character, "E" and the exponent ("1E-5", "1.5E20", "-2.5E-7").
std::string GeneralNumberText(long double value, char decimalChar);

// Reads back a general number text (plain or with an exponent); throws
// EConvertError for text that is not a number.
long double ReadGeneralNumber(std::string_view text, char decimalChar);

// A literal of the expression language: the shortest plain digits that read
// back to exactly this value (the language has no exponent form).
std::string FormulaNumberText(long double value, char decimalChar);

// The character the expression language drops as a thousands mark: the one of
// point and comma that is not the decimal character.
constexpr char ThousandsMark(char decimalChar) { return decimalChar == ',' ? '.' : ','; }

} // namespace kemto::expr
