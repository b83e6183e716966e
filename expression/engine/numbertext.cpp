/*
 * Converts long double values to text and back for a chosen decimal character. GeneralNumberText
 * gives a short form with up to 15 significant digits, while FormulaNumberText leaves the format
 * to numtext::plainText. ReadGeneralNumber reads a text and reports failure by exception.
 */
#include "expression/engine/numbertext.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"

#include <cmath>

namespace kemto::expr {

std::string GeneralNumberText(long double value, char decimalChar)
{
    // Also catches negative zero, which would otherwise show a sign.
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return numtext::shortestText(value);

    // 15 significant digits, rounded to nearest; the exponent is the one of
    // the rounded value, so 999999999999999.9 becomes 1E15.
    numtext::SignificantDigits d = numtext::significantDigits(value, 15);
    std::string digits = std::move(d.digits);
    const int exponent = d.exponent;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = d.negative ? "-" : "";
    // 0.0001 is still written out, while 0.00001 becomes 1E-5.
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += "0";
            out += decimalChar;
            // 0.00123 has exponent -3 and digits "123", so two zeros follow the decimal character.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                // Puts back zeros trimmed above: 1200 has digits "12" and exponent 3, so 4 - 2 = 2
                // are appended.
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
    // A single digit takes no decimal character: 1E20, but 1.5E20.
    if (digits.size() > 1) {
        out += decimalChar;
        out.append(digits, 1);
    }
    out += 'E';
    out += numtext::integerText(exponent);
    return out;
}

long double ReadGeneralNumber(std::string_view text, char decimalChar)
{
    long double value = 0;
    switch (numtext::readReal(text, decimalChar, value)) {
    case numtext::ReadStatus::ok: return value;
    // Underflow passes in the calculator: a term too small for extended
    // precision counts as zero.
    case numtext::ReadStatus::underflow: return 0;
    case numtext::ReadStatus::overflow:
    case numtext::ReadStatus::syntax: break;
    }
    // Overflow and bad syntax end in the same exception.
    throw EConvertError::notFloat(std::string(text));
}

std::string FormulaNumberText(long double value, char decimalChar) { return numtext::plainText(value, decimalChar); }

} // namespace kemto::expr
