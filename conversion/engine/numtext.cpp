/*
 * Reads number texts and does exact decimal arithmetic. scan splits a text into sign, digits and
 * exponent, readReal turns these into an extended value or a status, and the text form of toReal
 * turns a failed status into an exception. Decimals are digit strings with a power of ten; results
 * built by the arithmetic pass through normalise, which strips outer zeros and leaves zero with no
 * digits. The Decimal form of toReal goes back through readReal. Nothing here keeps state between
 * calls.
 */
#include "conversion/engine/numtext.h"

#include "platform/core/exceptions.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>
#include <algorithm>

namespace kemto::conversion::numtext {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

namespace {

// A number text taken apart: the digits (without leading zeros), where the
// decimal character stood, and the exponent.
struct Scanned {
    bool negative = false;
    std::string digits;       // significant digits, leading zeros dropped
    long long pointShift = 0; // value = digits × 10^(pointShift + exponent)
    long long exponent = 0;
};

// For 0.050E2 the digits are 50, pointShift is -3 and exponent is 2, so the value is 50 × 10^-1 =
// 5. When the result is false, out may be partly filled and must not be used.
bool scan(std::string_view text, char decimal, Scanned& out)
{
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    // Counts zeros too, which digits drops when they lead, so that 0 is a number and a lone sign
    // or decimal character is not.
    std::size_t mantissaDigits = 0;
    bool seenDecimal = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            if (!out.digits.empty() || c != '0')
                out.digits += c;
            if (seenDecimal)
                --out.pointShift;
        } else if (decimal != 0 && c == decimal && !seenDecimal) {
            seenDecimal = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negExp = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negExp = text[i] == '-';
            ++i;
        }
        if (i == n || !isDigit(text[i]))
            return false;
        for (; i < n && isDigit(text[i]); ++i) {
            // Far beyond any extended value; saturating keeps the sums sound.
            if (out.exponent < 1000000000LL)
                out.exponent = out.exponent * 10 + (text[i] - '0');
        }
        if (negExp)
            out.exponent = -out.exponent;
    }
    return i == n;
}

// Powers of ten that extended precision holds exactly (5^27 < 2^64).
constexpr int exactPowers = 27;
// Entry n is 10^n, reached by repeated multiplication without rounding. A longer table would hold
// rounded entries and spoil the single rounding readReal depends on.
constexpr std::array<long double, exactPowers + 1> powersOfTen = [] {
    std::array<long double, exactPowers + 1> p{};
    long double v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

} // namespace

// value is written only when the result is ok. extraExponent is added to the text's own exponent,
// so a Decimal can be read from its digits alone.
ReadStatus readReal(std::string_view text, char decimal, long double& value, long long extraExponent)
{
    Scanned sc;
    if (!scan(text, decimal, sc))
        return ReadStatus::syntax;
    // Zero leaves before the range tests, so 0E9999 is a plain zero; its sign is kept.
    if (sc.digits.empty()) {
        value = sc.negative ? -0.0L : 0.0L;
        return ReadStatus::ok;
    }
    const long long exp10 = sc.pointShift + sc.exponent + extraExponent;
    // Decimal exponent of the first significant digit.
    const long long magnitude = exp10 + (long long)sc.digits.size() - 1;
    // A coarse cut outside the extended range of about 10^4932; finer cases are settled below. For
    // 12.5E2, exp10 is 1 and there are three digits, so the magnitude is 3.
    if (magnitude > 5000)
        return ReadStatus::overflow;
    if (magnitude < -5000)
        return ReadStatus::underflow;

    long double v = 0;
    // Nineteen nines are still below 2^64, so m cannot overflow. 12.5 is computed as 125 / 10,
    // because multiplying by 0.1 would bring in a factor that is already rounded.
    if (sc.digits.size() <= 19 && exp10 >= -exactPowers && exp10 <= exactPowers) {
        // Both operands exact, so the one rounding of * or / gives the
        // nearest extended value.
        std::uint64_t m = 0;
        for (char c : sc.digits)
            m = m * 10 + std::uint64_t(c - '0');
        volatile long double mv = static_cast<long double>(m);
        v = exp10 >= 0 ? mv * powersOfTen[std::size_t(exp10)] : mv / powersOfTen[std::size_t(-exp10)];
    } else {
        std::string buf = sc.digits;
        buf += 'e';
        char expBuf[24];
        auto res = std::to_chars(expBuf, expBuf + sizeof expBuf, exp10);
        buf.append(expBuf, res.ptr);
        auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v);
        // One error code covers both ends of the range; the magnitude tells which end it was.
        if (ec == std::errc::result_out_of_range)
            return magnitude > 0 ? ReadStatus::overflow : ReadStatus::underflow;
        if (ec != std::errc() || ptr != buf.data() + buf.size())
            return ReadStatus::syntax;
    }
    if (std::isinf(v))
        return ReadStatus::overflow;
    // v has no sign yet and its digits are not zero, so a result under the smallest normal value,
    // denormals included, counts as underflow.
    if (v < LDBL_MIN)
        return ReadStatus::underflow;
    value = sc.negative ? -v : v;
    return ReadStatus::ok;
}

bool readsAsZero(std::string_view text, char decimal)
{
    Scanned sc;
    // 0.00, -0 and 0E5 count as zero; an empty or malformed text does not, since scan fails.
    return scan(text, decimal, sc) && sc.digits.empty();
}

long double toReal(std::string_view text, char decimal, long long extraExponent)
{
    long double v = 0;
    switch (readReal(text, decimal, v, extraExponent)) {
    case ReadStatus::ok: return v;
    case ReadStatus::overflow: throw EOverflow();
    case ReadStatus::underflow: throw EUnderflow();
    case ReadStatus::syntax: break;
    }
    throw EConvertError::notFloat(std::string(text));
}

// Leading blanks and a sign are accepted, trailing blanks are not. A value outside the int range
// raises the same error as a malformed text.
int toInt(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    if (i == n)
        throw EConvertError::notFloat(std::string(text));
    long long v = 0;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            throw EConvertError::notFloat(std::string(text));
        v = v * 10 + (text[i] - '0');
        // Tested after each digit, so the next multiplication cannot overflow. 2147483648 passes
        // here because it is valid with a minus; the later test refuses it without one.
        if (v > 2147483648LL)
            throw EConvertError::notFloat(std::string(text));
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        throw EConvertError::notFloat(std::string(text));
    return static_cast<int>(v);
}

// Returns -1 for an empty text or one with other characters, which no digit string can yield. A
// number too large for the type comes back as HUGE_VALL.
long double digitsValue(std::string_view digits)
{
    if (digits.empty())
        return -1;
    std::uint64_t acc = 0;
    for (char c : digits) {
        if (!isDigit(c))
            return -1;
    }
    if (digits.size() <= 19) {
        for (char c : digits)
            acc = acc * 10 + std::uint64_t(c - '0');
        return static_cast<long double>(acc);
    }
    long double v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc())
        return HUGE_VALL;
    return v;
}

std::string intText(long long n)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

namespace {

void normalise(Decimal& d)
{
    const std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exp = 0;
        d.negative = false;
        return;
    }
    const std::size_t last = d.digits.find_last_not_of('0');
    // Uses the old length, so it must come before the cut: 00120 with exp 0 has last = 3, so exp
    // becomes 1 and the digits 12.
    d.exp += (long long)(d.digits.size() - 1 - last);
    d.digits = d.digits.substr(first, last + 1 - first);
}

// Magnitudes as digit strings of equal length and place.
int compareAligned(const std::string& a, const std::string& b) { return a == b ? 0 : (a < b ? -1 : 1); }

} // namespace

Decimal makeDecimal(std::string_view digits, long long exp, bool negative)
{
    Decimal d;
    d.negative = negative;
    d.digits.assign(digits);
    d.exp = exp;
    normalise(d);
    return d;
}

Decimal multiply(const Decimal& a, const Decimal& b)
{
    Decimal r;
    if (a.isZero() || b.isZero())
        return r;
    // Schoolbook product, least significant digit first.
    std::vector<unsigned> acc(a.digits.size() + b.digits.size(), 0);
    for (std::size_t i = 0; i < a.digits.size(); ++i) {
        const unsigned da = unsigned(a.digits[a.digits.size() - 1 - i] - '0');
        if (da == 0)
            continue;
        unsigned carry = 0;
        for (std::size_t j = 0; j < b.digits.size(); ++j) {
            const unsigned db = unsigned(b.digits[b.digits.size() - 1 - j] - '0');
            // At most 9 + 81 + 9 = 99, so the carry stays one digit. For 12 times 34 the row for 2
            // leaves 68 and the row for 1 adds 340, giving 408.
            const unsigned v = acc[i + j] + da * db + carry;
            acc[i + j] = v % 10;
            carry = v / 10;
        }
        for (std::size_t k = i + b.digits.size(); carry != 0; ++k) {
            const unsigned v = acc[k] + carry;
            acc[k] = v % 10;
            carry = v / 10;
        }
    }
    r.digits.reserve(acc.size());
    for (std::size_t k = acc.size(); k-- > 0;)
        r.digits += char('0' + acc[k]);
    r.exp = a.exp + b.exp;
    r.negative = a.negative != b.negative;
    r.cutShort = a.cutShort || b.cutShort;
    normalise(r);
    return r;
}

Decimal add(const Decimal& a, const Decimal& b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    // Both as integers in the place of the smaller exponent, of one length.
    const long long e = std::min(a.exp, b.exp);
    std::string x = a.digits, y = b.digits;
    x.append(std::size_t(a.exp - e), '0');
    y.append(std::size_t(b.exp - e), '0');
    // The spare place takes the last carry. 5 × 10^2 plus 25 × 10^-1 gives e = -1 and 05000 +
    // 00025 = 05025, which is 502.5.
    const std::size_t n = std::max(x.size(), y.size()) + 1;
    x.insert(0, n - x.size(), '0');
    y.insert(0, n - y.size(), '0');

    Decimal r;
    r.exp = e;
    r.cutShort = a.cutShort || b.cutShort;
    r.digits.assign(n, '0');
    if (a.negative == b.negative) {
        int carry = 0;
        for (std::size_t k = n; k-- > 0;) {
            const int v = (x[k] - '0') + (y[k] - '0') + carry;
            r.digits[k] = char('0' + v % 10);
            carry = v / 10;
        }
        r.negative = a.negative;
    } else {
        const int c = compareAligned(x, y);
        if (c == 0)
            return Decimal{};
        // Taking the smaller from the larger leaves no borrow at the end, and the result gets the
        // sign of the larger.
        const std::string& big = c > 0 ? x : y;
        const std::string& small = c > 0 ? y : x;
        int borrow = 0;
        for (std::size_t k = n; k-- > 0;) {
            int v = (big[k] - '0') - (small[k] - '0') - borrow;
            borrow = v < 0;
            if (v < 0)
                v += 10;
            r.digits[k] = char('0' + v);
        }
        r.negative = c > 0 ? a.negative : b.negative;
    }
    normalise(r);
    return r;
}

// Needs a divisor above zero. The quotient is worked out to the place minExp, or to a.exp if that
// is lower. 1 by 8 with minExp -2 divides 100, giving 012 and remainder 4; the appended 1 makes it
// 0.121, between 0.12 and 0.13 like the true 0.125.
Decimal divide(const Decimal& a, int divisor, long long minExp)
{
    if (a.isZero() || divisor == 1)
        return a;
    std::string num = a.digits;
    long long exp = a.exp;
    if (exp > minExp) {
        num.append(std::size_t(exp - minExp), '0');
        exp = minExp;
    }
    Decimal r;
    r.negative = a.negative;
    r.exp = exp;
    r.digits.reserve(num.size() + 1);
    int rem = 0;
    for (char c : num) {
        const int v = rem * 10 + (c - '0');
        r.digits += char('0' + v / divisor);
        rem = v % divisor;
    }
    r.cutShort = a.cutShort;
    if (rem != 0) {
        // The 1 stands for the remainder: it keeps the value strictly
        // inside the interval the true quotient lies in, so rounding at any
        // earlier place comes out as for the true quotient.
        r.digits += '1';
        --r.exp;
        r.cutShort = true;
    }
    normalise(r);
    return r;
}

ReadStatus toReal(const Decimal& a, long double& value)
{
    if (a.isZero()) {
        value = 0;
        return ReadStatus::ok;
    }
    const ReadStatus st = readReal(a.digits, 0, value, a.exp);
    if (st == ReadStatus::ok && a.negative)
        value = -value;
    return st;
}

// Rounds half to even: 2 followed by 5 stays, 3 followed by 5 goes up. 2 followed by 51 also goes
// up, so the 1 that divide appends keeps a cut quotient from passing for an exact half.
bool roundsUp(std::string_view kept, std::string_view following)
{
    if (following.empty() || following[0] < '5')
        return false;
    if (following[0] > '5' || following.find_first_not_of('0', 1) != std::string_view::npos)
        return true;
    return !kept.empty() && (kept.back() - '0') % 2 == 1;
}

// 199 becomes 200, but all nines grow by a digit, 99 to 100, so callers must expect a longer text.
// An empty text becomes 1.
void incrementDigits(std::string& digits)
{
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9')
        digits[--k] = '0';
    if (k == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[k - 1];
}

} // namespace kemto::conversion::numtext
