#pragma once
// Number text of the engine, read and written without the C locale: the
// decimal character is always passed in, never taken from a global.

#include <string>
#include <string_view>

namespace kemto::conversion::numtext {

enum class ReadStatus { ok, syntax, overflow, underflow };

// Reads a real as the run-time library's reader does: blanks around it, an
// optional sign, digits with at most one decimal character (decimal, which
// 0 disables), an optional exponent of E or e, optional sign and digits;
// extraExponent is added to the exponent. A value outside the normal range
// of extended precision is reported as overflow or underflow.
ReadStatus readReal(std::string_view text, char decimal, long double& value,
                    long long extraExponent = 0);

// Whether readReal would read the text as 0 (a well-formed number whose
// digits are all zeros).
bool readsAsZero(std::string_view text, char decimal);

// readReal that raises EConvertError (quoting text), EOverflow or EUnderflow.
long double toReal(std::string_view text, char decimal, long long extraExponent = 0);

// An integer text as the run-time library reads one: blanks in front, an
// optional sign, decimal digits that fit 32 bits; otherwise EConvertError.
int toInt(std::string_view text);

// The value of a text of decimal digits (exact up to 19 digits); -1 when
// the text is empty or holds anything but digits.
long double digitsValue(std::string_view digits);

// Integer in decimal, with a minus sign and no plus sign or leading zeros.
std::string intText(long long n);

} // namespace kemto::conversion::numtext
