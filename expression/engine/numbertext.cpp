#include "expression/engine/numbertext.h"

#include "platform/core/exceptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kemto::expr {

namespace {

std::string withDecimal(std::string text, char decimalChar)
{
    if (decimalChar != '.')
        for (char& c : text)
            if (c == '.')
                c = decimalChar;
    return text;
}

} // namespace

std::string GeneralNumberText(long double value, char decimalChar)
{
    if (value == 0)
        return "0";
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    // 15 significant digits, rounded to nearest; the exponent is the one of
    // the rounded value, so 999999999999999.9 becomes 1E15.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, res.ptr - buf);

    std::string out;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        out += '-';
        pos = 1;
    }
    std::string digits;
    digits += sci[pos];
    std::size_t e = sci.find('e');
    digits.append(sci.substr(pos + 2, e - pos - 2));
    int exponent = 0;
    std::string_view exp = sci.substr(e + 1);
    if (exp[0] == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += "0";
            out += decimalChar;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, intDigits);
                out += decimalChar;
                out.append(digits, intDigits);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += decimalChar;
        out.append(digits, 1);
    }
    out += 'E';
    if (exponent < 0)
        out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
}

std::string FixedNumberText(long double value, int decimals, char decimalChar)
{
    char buf[5200]; // room for the plain digits of any finite extended value
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return GeneralNumberText(value, decimalChar);
    return withDecimal(std::string(buf, res.ptr), decimalChar);
}

long double ReadGeneralNumber(std::string_view text, char decimalChar)
{
    std::string normal(text);
    for (char& c : normal) {
        if (c == decimalChar)
            c = '.';
        else if (c == '.')
            c = '\x01'; // a point that is not the decimal character is no number
    }
    long double value = 0;
    const char* first = normal.data();
    const char* last = first + normal.size();
    if (first != last && *first == '-')
        ++first;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (normal.empty() || res.ec != std::errc() || res.ptr != last)
        throw EConvertError::notFloat(std::string(text));
    return normal[0] == '-' ? -value : value;
}

std::string FormulaNumberText(long double value, char decimalChar)
{
    char buf[5200]; // room for the plain digits of any finite extended value
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return withDecimal(std::string(buf, res.ptr), decimalChar);
}

} // namespace kemto::expr
