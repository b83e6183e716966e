#pragma once
// Exact decimal arithmetic for the catalogue's factors. Every published
// factor is a terminating decimal, so a unit's value in its SI unit is an
// integer coefficient times a power of ten, and the factor between two units
// is the quotient of two such numbers, worked out digit by digit by long
// division. No floating point is involved, so exact factors come out exactly.

#include <cstdint>
#include <string>
#include <string_view>

namespace kemto::data::catalogue {

using Coefficient = unsigned __int128;

// The positive number coefficient × 10^exponent.
struct Scaled {
    Coefficient coefficient = 1;
    int exponent = 0;
};

// Reads published digits such as "9.80665" or "1.0" with the power of ten
// that goes with them. significantDigits receives the number of digits
// written, leading zeros aside (trailing zeros count: "1.0" has two).
// Throws std::invalid_argument for anything else than digits with at most
// one point, for zero, and for more digits than the arithmetic holds.
Scaled parseScaled(std::string_view mantissa, int exponent, int* significantDigits = nullptr);

// Throws std::overflow_error when the product does not fit.
Scaled multiply(const Scaled& a, const Scaled& b);

// The leading significant digits of a / b. value = 0.d1d2d3... × 10^(power+1),
// that is d1.d2d3... × 10^power.
struct QuotientDigits {
    std::string digits;      // exactly the number asked for (zeros after the end)
    int power = 0;           // power of ten of the first digit
    bool restIsZero = false; // nothing follows the digits given: they are the whole quotient
};
QuotientDigits quotientDigits(const Scaled& a, const Scaled& b, int count);

// a / b written with a point after the first digit, and its power of ten.
struct FactorText {
    std::string text; // "3.048", "1", "1.000000"
    int power = 0;
    int digits = 0; // digits in text
};

// The whole of a / b when it ends within maxDigits significant digits
// (trailing zeros dropped); ok false when it does not end by then.
struct ExactQuotient {
    bool ok = false;
    FactorText factor;
};
ExactQuotient exactQuotient(const Scaled& a, const Scaled& b, int maxDigits);

// a / b rounded to `digits` significant digits, half to even; trailing zeros
// are kept, since every digit written counts as significant.
FactorText roundedQuotient(const Scaled& a, const Scaled& b, int digits);

} // namespace kemto::data::catalogue
