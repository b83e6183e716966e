/*
 * Turns a typed factor into one digit, the decimal character and the remaining digits, with the
 * power of ten that keeps its value. scientificForm first turns away text that is no number, then
 * drops the sign and leading zeros and stops if what is left already has the form; only then does
 * the normaliser strip the digits. The new power follows from where the decimal character stood
 * and is added to the typed one. inScientificForm uses the same form test, so the question and the
 * rewrite agree.
 */
#include "conversion/engine/sciform.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"

#include <algorithm>

namespace kemto::conversion {

namespace {

std::string_view trimmed(std::string_view t)
{
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return t.substr(first, t.find_last_not_of(' ') + 1 - first);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text without its sign and leading zeros, and whether it was negative.
struct Unsigned {
    bool negative = false;
    // A view into the caller's text, valid only as long as that text is.
    std::string_view rest;
};

Unsigned unsignedPart(std::string_view text)
{
    Unsigned u;
    u.rest = trimmed(text);
    if (!u.rest.empty() && (u.rest.front() == '-' || u.rest.front() == '+')) {
        u.negative = u.rest.front() == '-';
        u.rest.remove_prefix(1);
    }
    while (!u.rest.empty() && u.rest.front() == '0')
        u.rest.remove_prefix(1);
    return u;
}

bool formAlready(std::string_view rest, char decimal) { return rest.size() < 2 || rest[1] == decimal; }

} // namespace

bool isFactorNumber(std::string_view text, char decimal)
{
    std::string_view t = trimmed(text);
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
        t.remove_prefix(1);
    int digits = 0, points = 0;
    for (char c : t) {
        if (isDigit(c))
            ++digits;
        else if (c == decimal)
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

bool inScientificForm(std::string_view text, char decimal) { return formAlready(unsignedPart(text).rest, decimal); }

std::optional<TScientificForm> scientificForm(TCruncher& normaliser, std::string_view text, long long typedPower)
{
    const char d = normaliser.decSep;
    if (!isFactorNumber(text, d))
        return std::nullopt;
    const Unsigned u = unsignedPart(text);
    if (formAlready(u.rest, d))
        return std::nullopt;
    std::string digits = normaliser.stripAll(std::string(u.rest));
    if (digits.empty())
        return std::nullopt; // zeros only
    // Used below as the decimal character's place counted from 1: in 12.5 it is 3, which gives
    // power 1.
    const int p = normaliser.decPos;
    long long power = 0;
    if (p == 0) {
        // Written without a decimal character, trailing zeros are ambiguous
        // and count as no digits: 1200 claims two, so its form is 1.2 E3,
        // not 1.200 E3, which would claim four.
        power = static_cast<long long>(digits.size()) - 1;
        // The power is fixed before the zeros go: 1200 has four digits, hence power 3, and is then
        // cut to 12.
        if (u.rest.find(d) == std::string_view::npos)
            digits.erase(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1));
    } else if (p == 1) {
        // In .05 one zero stands before the 5, so z is 1 and the power is -2.
        const std::size_t z = digits.find_first_not_of('0');
        digits.erase(0, z);
        power = -static_cast<long long>(z + 1);
    } else {
        power = p - 2;
    }
    TScientificForm f;
    f.factor = (u.negative ? "-" : "") + digits.substr(0, 1) + d + digits.substr(1);
    if (__builtin_add_overflow(power, typedPower, &f.power))
        throw EIntOverflow();
    return f;
}

std::string significanceOf(TCruncher& normaliser, std::string_view factorText)
{
    return numtext::integerText(static_cast<long long>(normaliser.stripAll(std::string(factorText)).size()));
}

} // namespace kemto::conversion
