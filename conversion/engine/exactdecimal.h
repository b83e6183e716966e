#pragma once
// Exact decimal arithmetic behind the engine's digits. Amounts and factors
// are decimal texts, so their products and the temperature formulas are
// worked out on their digits, and no binary rounding decides a digit of an
// answer.

#include "platform/core/numtext.h"

#include <string>
#include <string_view>

namespace kemto::conversion::exact {

using numtext::ReadStatus;

// The value of a text of decimal digits (exact up to 19 digits); -1 when
// the text is empty or holds anything but digits.
long double digitsValue(std::string_view digits);

// An exact decimal number: the integer its digits form, times ten to exp.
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
// A signed decimal text with a point and no exponent ("-2458.35").
Decimal decimalOfText(std::string_view text);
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

} // namespace kemto::conversion::exact
