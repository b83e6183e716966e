/*
 * Reads decimal text into rationals, multiplies and divides the catalogue's values, and writes
 * rationals back as significant digits. Nothing goes through floating point, so rounding and
 * comparing are exact. decimalPower finds the place of the first digit, and the functions that
 * write or bound text scale by it to bring the wanted digits in front of the point. They therefore
 * need a positive number, since decimalPower throws for zero and below.
 */
#include "data/catalogue/exact.h"

#include <stdexcept>
#include <vector>

namespace kemto::data::catalogue {

namespace {

void addPowers(std::map<int, int>& into, const std::map<int, int>& from, int sign)
{
    for (const auto& [index, exponent] : from) {
        // into[index] starts at 0 for a new index. A sum of 0 is erased, since exact() takes an
        // empty map to mean that no measured value is left: power 2 less power 2 must leave no
        // entry.
        const int sum = into[index] + sign * exponent;
        if (sum == 0)
            into.erase(index);
        else
            into[index] = sum;
    }
}

// The first fifty decimals of pi; the next digit is 5, so pi lies within
// 10^-50 above them.
constexpr const char* piDigits = "314159265358979323846264338327950288419716939937510";

std::string digitsOf(const mpz_class& z) { return z.get_str(10); }

// Puts the point after the first digit: "3048" with power -1 becomes "3.048", standing for 0.3048.
// digits must not be empty; trailing zeros stay and are counted.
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

// 10^n, the common ones made once.
const mpz_class& tenTo(unsigned long n)
{
    static const std::vector<mpz_class> common = [] {
        std::vector<mpz_class> v(256);
        v[0] = 1;
        for (size_t i = 1; i < v.size(); ++i)
            v[i] = v[i - 1] * 10;
        return v;
    }();
    if (n < common.size())
        return common[n];
    // Past the table one variable per thread is reused, so the returned reference holds only until
    // the thread's next such call; callers use or copy it at once.
    thread_local mpz_class other;
    mpz_ui_pow_ui(other.get_mpz_t(), 10, n);
    return other;
}

// The sign of q - 10^k.
int compareToPowerOfTen(const mpq_class& q, int k)
{
    if (k >= 0)
        return cmp(q.get_num(), q.get_den() * tenTo(static_cast<unsigned long>(k)));
    return cmp(q.get_num() * tenTo(static_cast<unsigned long>(-k)), q.get_den());
}

struct Rounded {
    mpz_class mantissa;
    int power = 0;
};

Rounded roundHalfEven(const mpq_class& q, int digits)
{
    int power = decimalPower(q);
    const mpq_class scaled = q / powerOfTen(power - digits + 1);
    mpz_class m = scaled.get_num() / scaled.get_den(); // floor: scaled > 0
    const mpq_class rest = scaled - mpq_class(m);
    const int half = cmp(rest, mpq_class(1, 2));
    if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t())))
        ++m;
    // Rounding up can add a digit: 9.96 to two digits scales to 99.6 and rounds to 100, which is
    // brought back to 10 with the power raised to 1, giving 1.0 times ten.
    if (m == tenTo(static_cast<unsigned long>(digits))) {
        m /= 10;
        ++power;
    }
    return {m, power};
}

} // namespace

ExactValue& ExactValue::operator*=(const ExactValue& other)
{
    rational *= other.rational;
    piPower += other.piPower;
    addPowers(measured, other.measured, 1);
    return *this;
}

ExactValue& ExactValue::operator/=(const ExactValue& other)
{
    if (other.rational == 0)
        throw std::invalid_argument("division by zero");
    rational /= other.rational;
    piPower -= other.piPower;
    addPowers(measured, other.measured, -1);
    return *this;
}

ExactValue power(ExactValue value, int exponent)
{
    ExactValue out;
    const bool invert = exponent < 0;
    for (int i = 0; i < (invert ? -exponent : exponent); ++i)
        out *= value;
    if (!invert)
        return out;
    ExactValue one;
    one /= out;
    return one;
}

const Range& piRange()
{
    static const Range pi = [] {
        const mpq_class low = mpq_class(mpz_class(piDigits)) / powerOfTen(50);
        return Range{low, low + powerOfTen(-50)};
    }();
    return pi;
}

namespace detail {

Range powerRange(const Range& r, int exponent)
{
    Range out{1, 1};
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i) {
        out.low *= r.low;
        out.high *= r.high;
    }
    // Inverting a positive range swaps its ends: 2 to 4 with exponent -1 becomes 1/4 to 1/2.
    if (exponent < 0)
        return Range{1 / out.high, 1 / out.low};
    return out;
}

} // namespace detail

mpq_class powerOfTen(int exponent)
{
    const mpz_class z = tenTo(static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? mpq_class(1, z) : mpq_class(z);
}

mpq_class parseDecimal(std::string_view text)
{
    auto bad = [&] { return std::invalid_argument("'" + std::string(text) + "' is not a decimal number"); };
    std::string digits;
    int afterPoint = 0;
    bool point = false;
    size_t i = 0;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            afterPoint += point ? 1 : 0;
        } else {
            throw bad();
        }
    }
    // Refuses ".5", "5." and "1.E3"; digits.empty() comes first so that front() is not called on
    // empty text.
    if (digits.empty() || (point && text[i - 1] == '.') || text.front() == '.')
        throw bad();
    int exponent = 0;
    if (i < text.size()) {
        std::string_view e = text.substr(i + 1);
        bool negative = false;
        if (!e.empty() && (e.front() == '-' || e.front() == '+')) {
            negative = e.front() == '-';
            e.remove_prefix(1);
        }
        if (e.empty() || e.size() > 4)
            throw bad();
        for (char c : e) {
            if (c < '0' || c > '9')
                throw bad();
            exponent = exponent * 10 + (c - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    // Base 10 is given so that a leading zero is not taken as octal. "0.3048" leaves digits
    // "03048" and afterPoint 4, hence 3048/10^4, reduced to 381/1250.
    mpq_class q(mpz_class(digits, 10));
    q *= powerOfTen(exponent - afterPoint);
    q.canonicalize();
    return q;
}

int decimalPower(const mpq_class& q)
{
    if (sgn(q) <= 0)
        throw std::invalid_argument("only a positive number has a power of ten");
    // mpz_sizeinbase may be one too high in base 10, and the difference of lengths is only an
    // estimate, so the loops settle it: 1/3 starts at 0 and is moved down to -1.
    int p = static_cast<int>(mpz_sizeinbase(q.get_num_mpz_t(), 10))
            - static_cast<int>(mpz_sizeinbase(q.get_den_mpz_t(), 10));
    while (compareToPowerOfTen(q, p + 1) >= 0)
        ++p;
    while (compareToPowerOfTen(q, p) < 0)
        --p;
    return p;
}

std::optional<FactorText> terminatingText(const mpq_class& q, int maxDigits)
{
    // A fraction ends in decimal digits when its denominator holds no prime
    // but 2 and 5.
    mpz_class d = q.get_den();
    for (unsigned long p : {2ul, 5ul})
        while (mpz_divisible_ui_p(d.get_mpz_t(), p))
            d /= p;
    if (d != 1)
        return std::nullopt;
    const int power = decimalPower(q);
    // The first digit count that makes the scaled number whole is the shortest, so no trailing
    // zero is written: 0.3048 has power -1 and becomes 3048 at four digits.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        const mpq_class scaled = q / powerOfTen(power - digits + 1);
        if (scaled.get_den() == 1)
            return withPoint(digitsOf(scaled.get_num()), power);
    }
    return std::nullopt;
}

FactorText roundedText(const mpq_class& q, int digits)
{
    if (digits < 1)
        throw std::invalid_argument("a factor needs at least one significant digit");
    const Rounded r = roundHalfEven(q, digits);
    return withPoint(digitsOf(r.mantissa), r.power);
}

Range roundingCell(const mpq_class& value, int digits)
{
    const int power = decimalPower(value);
    const mpq_class unit = powerOfTen(power - digits + 1);
    const bool lowest = value == powerOfTen(power);
    return Range{value - (lowest ? unit / 20 : unit / 2), value + unit / 2};
}

std::optional<FactorText> knownText(const Range& range, int maxDigits)
{
    // Every number of the range rounds to the text its middle rounds to
    // when the range lies within that text's cell.
    const mpq_class middle = (range.low + range.high) / 2;
    // Longest first, so the first fit wins. For 3.14 to 3.16 the middle 3.15 fails at three digits
    // (cell 3.145 to 3.155) and at two (3.2, cell 3.15 to 3.25), and one digit gives 3.
    for (int digits = maxDigits; digits >= 1; --digits) {
        const Rounded r = roundHalfEven(middle, digits);
        const Range cell = roundingCell(mpq_class(r.mantissa) * powerOfTen(r.power - digits + 1), digits);
        if (range.low >= cell.low && range.high <= cell.high)
            return withPoint(digitsOf(r.mantissa), r.power);
    }
    return std::nullopt;
}

} // namespace kemto::data::catalogue
