/*
 * Does decimal arithmetic on 128-bit integers paired with a power of ten. Written digits become
 * such a pair, pairs can be multiplied, and one long division yields the leading digits of a
 * quotient and whether anything follows them. The exact and the rounded quotient are both read off
 * that division and differ in what they do with the rest. Operations that would not fit throw
 * instead of wrapping round.
 */
#include "data/catalogue/decimal.h"

#include <limits>
#include <stdexcept>

namespace kemto::data::catalogue {

namespace {

constexpr Coefficient maxCoefficient = std::numeric_limits<Coefficient>::max();
// Long division multiplies the remainder (below the divisor) by ten.
constexpr Coefficient maxDivisor = maxCoefficient / 10;

// Peels digits off the low end and puts each in front, since std::to_string has no overload for
// this type.
std::string toDigits(Coefficient c)
{
    if (c == 0)
        return "0";
    std::string s;
    while (c > 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(c % 10)));
        c /= 10;
    }
    return s;
}

// Expects at least one digit. "3048" with power -1 becomes "3.048", and a lone digit gets no
// point.
FactorText withPoint(const std::string& digits, int power)
{
    FactorText f;
    f.text = digits.substr(0, 1);
    if (digits.size() > 1)
        f.text += "." + digits.substr(1);
    f.power = power;
    f.digits = static_cast<int>(digits.size());
    return f;
}

// Adds one to the last digit, carrying; a carry out of the first digit
// makes "10..." and raises the power.
void roundUp(std::string& digits, int& power)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    // Keeps the number of digits unchanged: "999" turns to "000", then "1000", then "100", with
    // the power one higher.
    digits.pop_back();
    ++power;
}

} // namespace

// Reads all digits as one integer and moves the point into the exponent: "9.80665" with exponent 0
// gives 980665 and -5.
Scaled parseScaled(std::string_view mantissa, int exponent, int* significantDigits)
{
    Coefficient c = 0;
    int afterPoint = 0;
    int counted = 0;
    bool point = false;
    bool anyDigit = false;
    for (char ch : mantissa) {
        if (ch == '.') {
            if (point)
                throw std::invalid_argument("more than one point in '" + std::string(mantissa) + "'");
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            throw std::invalid_argument("'" + std::string(mantissa) + "' is not a number of digits with a point");
        anyDigit = true;
        // Tested before the step, so that ten times c plus a digit of up to 9 still fits.
        if (c > (maxCoefficient - 9) / 10)
            throw std::invalid_argument("'" + std::string(mantissa) + "' has more digits than a factor may hold");
        c = c * 10 + static_cast<Coefficient>(ch - '0');
        if (point)
            ++afterPoint;
        // Counting starts with the first digit that makes c nonzero: "0.050" has two significant
        // digits, though three stand after the point.
        if (c != 0)
            ++counted;
    }
    if (!anyDigit)
        throw std::invalid_argument("'" + std::string(mantissa) + "' has no digits");
    if (c == 0)
        throw std::invalid_argument("a factor of zero converts nothing");
    if (significantDigits)
        *significantDigits = counted;
    return Scaled{c, exponent - afterPoint};
}

Scaled multiply(const Scaled& a, const Scaled& b)
{
    // Unsigned overflow wraps silently, so the limit is checked by division beforehand.
    if (a.coefficient != 0 && b.coefficient > maxCoefficient / a.coefficient)
        throw std::overflow_error("the product of two factors has more digits than the arithmetic holds");
    return Scaled{a.coefficient * b.coefficient, a.exponent + b.exponent};
}

// Divides the coefficients and adds the difference of the exponents at the end. For 1/8 and three
// digits, the remainders 1, 2 and 4 give the digits 1, 2 and 5 with power -1, and the last
// remainder 0 shows that the quotient is complete.
QuotientDigits quotientDigits(const Scaled& a, const Scaled& b, int count)
{
    if (b.coefficient == 0 || a.coefficient == 0)
        throw std::invalid_argument("a factor of zero converts nothing");
    if (b.coefficient > maxDivisor)
        throw std::overflow_error("a factor has more digits than the division holds");
    const Coefficient d = b.coefficient;
    const int shift = a.exponent - b.exponent; // a/b = (n/d) × 10^shift

    QuotientDigits q;
    Coefficient whole = a.coefficient / d;
    Coefficient r = a.coefficient % d;
    std::string digits;
    int power;
    bool droppedNonZero = false;
    if (whole > 0) {
        std::string w = toDigits(whole);
        power = static_cast<int>(w.size()) - 1;
        // More whole digits than asked for are cut off, but whether one of them was nonzero is
        // remembered: 1234/1 to two digits gives "12" with a rest.
        if (static_cast<int>(w.size()) > count) {
            for (size_t i = static_cast<size_t>(count); i < w.size(); ++i)
                droppedNonZero = droppedNonZero || w[i] != '0';
            w.resize(static_cast<size_t>(count));
        }
        digits = w;
    } else {
        power = 0;
        // Skips the zeros after the point, lowering the power for each. It ends because the
        // remainder is the nonzero numerator here.
        while (true) {
            r *= 10;
            --power;
            Coefficient digit = r / d;
            r %= d;
            if (digit != 0) {
                digits = toDigits(digit);
                break;
            }
        }
    }
    // Once the remainder is zero this goes on adding zeros, so the length is always the one asked
    // for.
    while (static_cast<int>(digits.size()) < count) {
        r *= 10;
        digits += static_cast<char>('0' + static_cast<int>(r / d));
        r %= d;
    }
    q.digits = digits;
    q.power = power + shift;
    // Both sources of a rest count: the remainder of the division and whole digits cut off above.
    q.restIsZero = r == 0 && !droppedNonZero;
    return q;
}

ExactQuotient exactQuotient(const Scaled& a, const Scaled& b, int maxDigits)
{
    QuotientDigits q = quotientDigits(a, b, maxDigits);
    ExactQuotient e;
    if (!q.restIsZero)
        return e;
    std::string digits = q.digits;
    // Drops padding and the zeros of round numbers alike; the power still holds the size, so
    // 1000/1 becomes "1" with power 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    e.ok = true;
    e.factor = withPoint(digits, q.power);
    return e;
}

FactorText roundedQuotient(const Scaled& a, const Scaled& b, int digits)
{
    if (digits < 1)
        throw std::invalid_argument("a factor needs at least one significant digit");
    // The one extra digit decides the rounding, and restIsZero tells whether anything follows it.
    QuotientDigits q = quotientDigits(a, b, digits + 1);
    std::string kept = q.digits.substr(0, static_cast<size_t>(digits));
    const char next = q.digits.back();
    int power = q.power;
    // Half to even: a dropped 5 with nothing after it rounds to the even digit.
    const bool up = next > '5' || (next == '5' && (!q.restIsZero || (kept.back() - '0') % 2 == 1));
    if (up)
        roundUp(kept, power);
    return withPoint(kept, power);
}

} // namespace kemto::data::catalogue
