/*
 * Does arithmetic on strings of decimal digits, place by place as on paper, and hands over a
 * floating-point value only when asked for one. The operations build a raw digit string with its
 * exponent and let normalise bring it to the form they expect as input. Of them divide alone can
 * leave a remainder; it notes this in cutShort, which multiply and add pass on to a nonzero
 * result. roundsUp decides whether a cut digit string goes up, and incrementDigits carries that
 * out.
 */
#include "conversion/engine/exactdecimal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kemto::conversion::exact {

long double digitsValue(std::string_view digits)
{
    long double v = 0;
    switch (numtext::readDigits(digits, v)) {
    case ReadStatus::ok: return v;
    case ReadStatus::syntax: return -1;
    case ReadStatus::overflow:
    case ReadStatus::underflow: break;
    }
    return HUGE_VALL;
}

namespace {

// Trailing zeros move into exp, leading ones just drop: "00120" with exp -1 becomes "12" with exp
// 0.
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

// "-0.050" gathers 0050 with exp -3, which normalise turns into 5 with exp -2. Whatever is not a
// point goes into the digits, so the caller must pass no other characters after the minus.
Decimal decimalOfText(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    std::string digits;
    long long exp = 0;
    bool fraction = false;
    for (char c : text) {
        if (c == '.') {
            fraction = true;
        } else {
            digits += c;
            if (fraction)
                --exp;
        }
    }
    return makeDecimal(digits, exp, negative);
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
            // At most 9 + 81 + 9 = 99, so the carry stays a single digit.
            const unsigned v = acc[i + j] + da * db + carry;
            acc[i + j] = v % 10;
            carry = v / 10;
        }
        // The last carry ends inside acc, as a product has at most as many digits as both factors
        // together: 99 * 99 = 9801.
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
    // 27315 at exp -2 plus 5 at exp -1: the 5 becomes 50 and the sum 27365. The padding is as long
    // as the gap between the exponents.
    x.append(std::size_t(a.exp - e), '0');
    y.append(std::size_t(b.exp - e), '0');
    // The extra place takes a last carry: 95 + 7 runs as 095 + 007.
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
        // Taking the smaller from the larger leaves no borrow at the top; the sign then follows
        // the larger.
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

Decimal divide(const Decimal& a, int divisor, long long minExp)
{
    if (a.isZero() || divisor == 1)
        return a;
    std::string num = a.digits;
    long long exp = a.exp;
    // minExp only extends the number; digits already below it are kept and divided too.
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
        // rem is below the divisor, so v / divisor is one digit: for 9, v is at most 89.
        const int v = rem * 10 + (c - '0');
        r.digits += char('0' + v / divisor);
        rem = v % divisor;
    }
    r.cutShort = a.cutShort;
    // 1 / 3 down to exp -2 gives 033 with rest 1, so 0331 at exp -3, between 0.33 and 0.34.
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
    const ReadStatus st = numtext::readReal(a.digits, 0, value, a.exp);
    if (st == ReadStatus::ok && a.negative)
        value = -value;
    return st;
}

bool roundsUp(std::string_view kept, std::string_view following)
{
    if (following.empty() || following[0] < '5')
        return false;
    if (following[0] > '5' || following.find_first_not_of('0', 1) != std::string_view::npos)
        return true;
    // An exact half: 13 before 500 goes up to 14, 12 before 5 stays. An empty kept part counts as
    // an even 0.
    return !kept.empty() && (kept.back() - '0') % 2 == 1;
}

// 199 turns into 200 in place, but 99 into 100, one digit longer, so a caller that tracks the
// first digit's place must allow for the growth.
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

} // namespace kemto::conversion::exact
