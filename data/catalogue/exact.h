#pragma once
// Exact arithmetic for the catalogue's factors (GMP rationals). A unit's
// value in the SI unit of its quantity is a rational times a power of pi
// times powers of measured values, each of which is known only to lie in a
// range. A factor is the quotient of two such values: exact when nothing
// but the rational is left, otherwise stated with the digits that every
// value its range allows would round to, so that no stated digit is wrong.

#include <gmpxx.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kemto::data::catalogue {

// rational × pi^piPower × product of measured[i]^power over the measured
// values i it rests on.
struct ExactValue {
    mpq_class rational = 1;
    int piPower = 0;
    std::map<int, int> measured; // measured value index -> power, never 0

    bool exact() const { return piPower == 0 && measured.empty(); }
    ExactValue& operator*=(const ExactValue& other);
    ExactValue& operator/=(const ExactValue& other);
};
ExactValue power(ExactValue value, int exponent);

// The positive numbers strictly between low and high.
struct Range {
    mpq_class low;
    mpq_class high;
};

// Bounds on pi, far closer than any digit a factor states.
const Range& piRange();

// The range of a value: its rational times the ranges of pi and of the
// measured values it rests on (measuredRanges[i] for value i).
template <typename RangeOf>
Range rangeOf(const ExactValue& v, const RangeOf& measuredRange);

// Reads decimal text such as "0.3048", "1200", "1E-6" or
// "1.602176634E-19". Throws std::invalid_argument for anything else.
mpq_class parseDecimal(std::string_view text);

// A factor written with a point after the first digit and its power of ten.
struct FactorText {
    std::string text; // "3.048", "1", "1.000000"
    int power = 0;
    int digits = 0; // significant digits in text
};

// The power of ten of the first significant digit of q > 0.
int decimalPower(const mpq_class& q);

// q > 0 written out whole, when it ends within maxDigits significant digits
// (trailing zeros dropped).
std::optional<FactorText> terminatingText(const mpq_class& q, int maxDigits);

// q > 0 rounded to `digits` significant digits, half to even; trailing zeros
// are kept, since every digit written counts.
FactorText roundedText(const mpq_class& q, int digits);

// The numbers that round to `value` written with `digits` significant
// digits: half a last digit either side, but only a twentieth below a
// power of ten, under which the digits are ten times finer ("1.0" stands
// for 0.995 to 1.05).
Range roundingCell(const mpq_class& value, int digits);

// The longest text of at most maxDigits significant digits to which every
// number of the range rounds; none when not even one digit is certain.
std::optional<FactorText> knownText(const Range& range, int maxDigits);

// 10^exponent.
mpq_class powerOfTen(int exponent);

// --- rangeOf ----------------------------------------------------------------

namespace detail {
// low and high of r^exponent for a positive range.
Range powerRange(const Range& r, int exponent);
} // namespace detail

template <typename RangeOf>
Range rangeOf(const ExactValue& v, const RangeOf& measuredRange)
{
    Range out{v.rational, v.rational};
    auto widen = [&out](const Range& factor) {
        out.low *= factor.low;
        out.high *= factor.high;
    };
    if (v.piPower != 0)
        widen(detail::powerRange(piRange(), v.piPower));
    for (const auto& [index, exponent] : v.measured)
        widen(detail::powerRange(measuredRange(index), exponent));
    return out;
}

} // namespace kemto::data::catalogue
