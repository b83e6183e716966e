#pragma once
// Number text of the calculator. Everything goes through std::to_chars and
// std::from_chars, so the C locale that Qt sets never leaks into a number;
// the decimal character in force is always handed in.

#include <string>
#include <string_view>

namespace kemto::expr {

// The general number text of the audits: at most 15 significant digits,
// trailing zeros dropped; plain notation for 0 and for magnitudes from 0.0001
// up to below 10^15, otherwise one digit, the further digits after the
// decimal character, "E" and the exponent ("1E-5", "1.5E20", "-2.5E-7").
std::string GeneralNumberText(long double value, char decimalChar);

// Fixed notation with the given decimals, rounded to nearest, in the
// decimal character in force ("2.50" for a coverage factor of 2.5).
std::string FixedNumberText(long double value, int decimals, char decimalChar);

// Reads back a general number text (plain or with an exponent); throws
// EConvertError for text that is not one.
long double ReadGeneralNumber(std::string_view text, char decimalChar);

// A literal of the expression language: the shortest plain digits that read
// back to exactly this value (the language has no exponent form).
std::string FormulaNumberText(long double value, char decimalChar);

// The character the expression language drops as a thousands mark: the one of
// point and comma that is not the decimal character.
constexpr char ThousandsMark(char decimalChar) { return decimalChar == ',' ? '.' : ','; }

} // namespace kemto::expr
