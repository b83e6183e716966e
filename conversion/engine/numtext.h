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
ReadStatus readReal(std::string_view text, char decimal, long double& value, long long extraExponent = 0);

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

// An exact decimal number: the integer its digits form, times ten to exp.
// Amounts and factors are decimal texts, so their products and the
// temperature formulas can be worked out without a binary rounding.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    long long exp = 0;
    // Set by divide when a remainder was left: the true value lies strictly
    // between this value and the next one up in the last digit's place
    // (the digit string then ends in a 1 that stands for the rest).
    bool cutShort = false;

    bool isZero() const { return digits.empty(); }
    // Decimal exponent of the first digit (0 for zero).
    long long leadExp() const { return digits.empty() ? 0 : exp + (long long)digits.size() - 1; }
};

// digits (decimal digits only) times ten to exp; leading and trailing zeros
// are taken off.
Decimal makeDecimal(std::string_view digits, long long exp, bool negative = false);
Decimal multiply(const Decimal& a, const Decimal& b);
Decimal add(const Decimal& a, const Decimal& b);
// a divided by a divisor from 1 to 9, with digits down to ten to minExp;
// whatever remains sets cutShort.
Decimal divide(const Decimal& a, int divisor, long long minExp);
// The nearest extended value (ReadStatus as readReal's).
ReadStatus toReal(const Decimal& a, long double& value);

// Rounding of a digit string cut after its kept part, to the nearest by
// every digit that follows; only an exact half (a 5 and nothing but zeros)
// goes to the even neighbour.
bool roundsUp(std::string_view kept, std::string_view following);
// Adds one to the last digit; all nines carry into a new leading 1.
void incrementDigits(std::string& digits);

} // namespace kemto::conversion::numtext
