#include "conversion/engine/numtext.h"

#include "platform/core/exceptions.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kemto::conversion::numtext {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

ReadStatus readReal(std::string_view text, char decimal, long double& value,
                    long long extraExponent)
{
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;

    // Rebuilt in the form std::from_chars reads: '.' as decimal character,
    // no plus sign.
    std::string buf;
    buf.reserve(n - i + 24);
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            buf += '-';
        ++i;
    }
    // Position of the first significant digit relative to the decimal
    // character, for telling overflow from underflow.
    long long magnitude = 0;
    bool seenNonZero = false, seenDecimal = false;
    std::size_t mantissaDigits = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            buf += c;
            if (!seenDecimal) {
                if (seenNonZero || c != '0') {
                    if (seenNonZero)
                        ++magnitude;
                    seenNonZero = true;
                }
            } else if (!seenNonZero) {
                --magnitude;
                if (c != '0')
                    seenNonZero = true;
            }
        } else if (decimal != 0 && c == decimal && !seenDecimal) {
            seenDecimal = true;
            buf += '.';
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return ReadStatus::syntax;

    long long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negExp = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negExp = text[i] == '-';
            ++i;
        }
        if (i == n || !isDigit(text[i]))
            return ReadStatus::syntax;
        for (; i < n && isDigit(text[i]); ++i) {
            // Far beyond any extended value; saturating keeps the sum sound.
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (negExp)
            exponent = -exponent;
    }
    if (i != n)
        return ReadStatus::syntax;

    if (!seenNonZero) {
        value = buf[0] == '-' ? -0.0L : 0.0L;
        return ReadStatus::ok;
    }
    exponent += extraExponent;
    long long scaled = magnitude + exponent;
    if (scaled > 5000)
        return ReadStatus::overflow;
    if (scaled < -5000)
        return ReadStatus::underflow;
    if (exponent != 0) {
        char expBuf[24];
        auto res = std::to_chars(expBuf, expBuf + sizeof expBuf, exponent);
        buf += 'e';
        buf.append(expBuf, res.ptr);
    }

    long double v = 0;
    auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    if (ec == std::errc::result_out_of_range)
        return scaled > 0 ? ReadStatus::overflow : ReadStatus::underflow;
    if (ec != std::errc() || ptr != buf.data() + buf.size())
        return ReadStatus::syntax;
    if (std::isinf(v))
        return ReadStatus::overflow;
    if (std::fabs(v) < LDBL_MIN)
        return ReadStatus::underflow;
    value = v;
    return ReadStatus::ok;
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
