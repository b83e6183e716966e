#include "conversion/engine/amount.h"

#include "platform/core/numtext.h"

namespace kemto::conversion {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Thousands characters stand only between groups of three digits of the
// whole part: a first group of one to three digits, then groups of
// exactly three ("1,500", "1,234,567.8"), and none in the fraction or the
// exponent. A text without any is not checked here.
bool thousandsInTheirPlaces(std::string_view text, char decimal, char thousands)
{
    if (thousands == 0 || text.find(thousands) == std::string_view::npos)
        return true;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t end = at;
    while (end < text.size() && (isDigit(text[end]) || text[end] == thousands))
        ++end;
    // Past the whole part (at its decimal character or exponent) no
    // thousands character may follow.
    if (text.find(thousands, end) != std::string_view::npos)
        return false;
    if (end < text.size() && text[end] != decimal && text[end] != 'E' && text[end] != 'e')
        return true; // not a number anyway: the number reader refuses it
    const std::string_view whole = text.substr(at, end - at);
    std::size_t group = 0;
    bool first = true;
    for (char c : whole) {
        if (c != thousands) {
            ++group;
            continue;
        }
        if (group == 0 || group > 3 || (!first && group != 3))
            return false;
        first = false;
        group = 0;
    }
    return group == 3;
}

} // namespace

std::string amountText(std::string_view text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

TAmount readAmount(std::string_view text, char decimal, char thousands)
{
    TAmount a;
    a.text = amountText(text);

    if (!thousandsInTheirPlaces(a.text, decimal, thousands)) {
        a.refusal = TAmountRefusal::notANumber;
        return a;
    }
    std::string number;
    number.reserve(a.text.size());
    for (char c : a.text)
        if (thousands == 0 || c != thousands)
            number += c;
    switch (numtext::readReal(number, decimal, a.value)) {
    case numtext::ReadStatus::ok: break;
    case numtext::ReadStatus::syntax: a.refusal = TAmountRefusal::notANumber; break;
    case numtext::ReadStatus::overflow: a.refusal = TAmountRefusal::tooLarge; break;
    case numtext::ReadStatus::underflow: a.refusal = TAmountRefusal::tooSmall; break;
    }
    return a;
}

} // namespace kemto::conversion
