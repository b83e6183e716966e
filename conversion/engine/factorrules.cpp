/*
 * Judges the texts entered for a factor, a power of ten and a significance, and turns accepted
 * ones into what is stored. A check gives nullopt for a pass, else the message for the user. The
 * power box check looks at the characters first and leaves the range to the grid's check, so both
 * keep the same limits. storedFactor and storedPower report no problem themselves, so the matching
 * check has to come before them.
 */
#include "conversion/engine/factorrules.h"

#include "platform/core/numtext.h"

namespace kemto::conversion {

namespace {

// Unlike std::isdigit, this takes a negative char without harm and does not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string powerRangeMessage(std::string_view text)
{
    return "A power of ten must be a whole number from " + numtext::integerText(minFactorPower) + " to "
           + numtext::integerText(maxFactorPower) + ". You entered " + quoted(text);
}

} // namespace

// Looks at one character by itself, so a second decimal character passes here and is found only by
// factorProblem.
bool factorCharAllowed(char32_t c, char decimal) { return (c >= U'0' && c <= U'9') || c == char32_t(decimal); }

std::optional<std::string> factorProblem(std::string_view text, char decimal)
{
    if (text.empty())
        return std::string("Factor must contain a value. It can contain only numbers and one decimal character (")
               + quoted(std::string(1, decimal)) + ").";
    int digits = 0, points = 0;
    bool nonZero = false;
    for (char c : text) {
        if (isDigit(c)) {
            ++digits;
            nonZero = nonZero || c != '0';
        } else if (c == decimal) {
            ++points;
        } else {
            // The -1 marks a foreign character however many digits came before it, so the one test
            // below catches "1a" (-1), a lone decimal character (0 digits) and a second one.
            digits = -1;
            break;
        }
    }
    if (digits <= 0 || points > 1)
        return "A factor can contain only numbers and one decimal character (" + quoted(std::string(1, decimal))
               + "), without blanks. You entered " + quoted(text);
    if (!nonZero)
        return "A factor must be a number above zero. You entered " + quoted(text);
    return std::nullopt;
}

std::string storedFactor(std::string_view text, char decimal)
{
    std::string s(text);
    for (char& c : s)
        if (c == decimal)
            c = '.';
    return s;
}

std::optional<std::string> powerBoxProblem(std::string_view text)
{
    if (text.empty() || text == "+" || text == "-")
        return std::nullopt;
    const char first = text.front();
    if (!isDigit(first) && first != '+' && first != '-')
        return "In a power, the first character must be a Number or \"+\" or \"-\". You entered " + quoted(text);
    for (char c : text.substr(1))
        if (!isDigit(c))
            return "Only numbers are valid after the first character. You entered " + quoted(text);
    // A lone sign has already passed above, so at least one digit is left here. "-100" gets this
    // far and fails on the range.
    return powerFieldProblem(text);
}

int storedPower(std::string_view text)
{
    long long v = 0;
    if (text.empty() || text == "+" || text == "-" || numtext::readInteger(text, v) != numtext::ReadStatus::ok)
        return 0;
    // The narrowing keeps the value of a text that passed powerBoxProblem, since that lies within
    // -99 to 99.
    return static_cast<int>(v);
}

std::optional<std::string> powerFieldProblem(std::string_view text)
{
    long long v = 0;
    // A number too long for v fails by its status, so the limits are compared only after a good
    // read.
    if (numtext::readInteger(text, v) != numtext::ReadStatus::ok || v < minFactorPower || v > maxFactorPower)
        return powerRangeMessage(text);
    return std::nullopt;
}

std::optional<std::string> factorFieldProblem(std::string_view factor) { return factorProblem(factor, '.'); }

std::optional<std::string> significanceProblem(std::string_view signif)
{
    if (signif.empty())
        return std::string("Significance must contain a value. Only numbers or a single capital letter \"E\" (exact) "
                           "are OK");
    // "7", "12" and "E" pass; "e", "1E" and "100" do not.
    const bool ok = signif.size() == 1 ? (isDigit(signif[0]) || signif[0] == 'E')
                                       : signif.size() == 2 && isDigit(signif[0]) && isDigit(signif[1]);
    if (!ok)
        return std::string("Significance can contain only numbers or a single capital letter \"E\" (exact)");
    return std::nullopt;
}

} // namespace kemto::conversion
