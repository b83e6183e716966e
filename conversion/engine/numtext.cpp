#include "conversion/engine/numtext.h"

#include "platform/core/exceptions.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kemto::conversion::numtext {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

namespace {

// A number text taken apart: the digits (without leading zeros), where the
// decimal character stood, and the exponent.
struct Scanned {
    bool negative = false;
    std::string digits;      // significant digits, leading zeros dropped
    long long pointShift = 0; // value = digits × 10^(pointShift + exponent)
    long long exponent = 0;
};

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

ReadStatus readReal(std::string_view text, char decimal, long double& value,
                    long long extraExponent)
{
    Scanned sc;
    if (!scan(text, decimal, sc))
        return ReadStatus::syntax;
    if (sc.digits.empty()) {
        value = sc.negative ? -0.0L : 0.0L;
        return ReadStatus::ok;
    }
    const long long exp10 = sc.pointShift + sc.exponent + extraExponent;
    // Decimal exponent of the first significant digit.
    const long long magnitude = exp10 + (long long)sc.digits.size() - 1;
    if (magnitude > 5000)
        return ReadStatus::overflow;
    if (magnitude < -5000)
        return ReadStatus::underflow;

    long double v = 0;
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
        if (ec == std::errc::result_out_of_range)
            return magnitude > 0 ? ReadStatus::overflow : ReadStatus::underflow;
        if (ec != std::errc() || ptr != buf.data() + buf.size())
            return ReadStatus::syntax;
    }
    if (std::isinf(v))
        return ReadStatus::overflow;
    if (v < LDBL_MIN)
        return ReadStatus::underflow;
    value = sc.negative ? -v : v;
    return ReadStatus::ok;
}

bool readsAsZero(std::string_view text, char decimal)
{
    Scanned sc;
    return scan(text, decimal, sc) && sc.digits.empty();
}

long double toReal(std::string_view text, char decimal, long long extraExponent)
{
    long double v = 0;
    switch (readReal(text, decimal, v, extraExponent)) {
    case ReadStatus::ok:
        return v;
    case ReadStatus::overflow:
        throw EOverflow();
    case ReadStatus::underflow:
        throw EUnderflow();
    case ReadStatus::syntax:
        break;
    }
    throw EConvertError::notFloat(std::string(text));
}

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
        if (v > 2147483648LL)
            throw EConvertError::notFloat(std::string(text));
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        throw EConvertError::notFloat(std::string(text));
    return static_cast<int>(v);
}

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

} // namespace kemto::conversion::numtext
