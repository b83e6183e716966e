/*
 * Reads value texts and builds token keys. readValueText alone divides a text into number and
 * token and passes the number to conversion::readAmount; the value check, the number split and the
 * token parser all go through it, so they agree on where a number ends. The string views passed
 * between the helpers point into the caller's text, which has to outlive them. Token lengths count
 * UTF-8 characters, not bytes.
 */
#include "tabular/engine/numprocessor.h"

#include "data/layouts/layouts.h"

#include <algorithm>

namespace kemto::tabular {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the number part of a trimmed text ends (token mode).
size_t numberEnd(std::string_view s, TNumberChars chars)
{
    size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c) || c == chars.decimal || c == chars.thousands || c == '+' || c == '-' || c == ' ')
            continue;
        // In "1.5E3 ft" the E stands between 5 and 3 and stays in the number. In "12eggs" no digit
        // follows the e, so the number ends at 2 and the token is "eggs".
        if ((c == 'E' || c == 'e') && i > 0 && (isDigit(s[i - 1]) || s[i - 1] == chars.decimal)) {
            const size_t next = i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') ? i + 2 : i + 1;
            if (next < s.size() && isDigit(s[next]))
                continue;
        }
        break;
    }
    return i;
}

size_t charCount(std::string_view s)
{
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(std::string_view s)
{
    const auto width = static_cast<size_t>(data::tokenKeyLength);
    std::string out(firstChars(s, width));
    // Padding counts characters, so a key with multi-byte letters has more than width bytes.
    // firstChars leaves at most width characters, which keeps the subtraction from wrapping.
    out.append(width - charCount(out), ' ');
    return out;
}

} // namespace

std::string_view trimBlanks(std::string_view s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') + 1 - first);
}

std::string_view firstChars(std::string_view s, size_t count)
{
    size_t i = 0;
    for (size_t chars = 0; i < s.size() && chars < count; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

TValueText readValueText(std::string_view text, bool tokenMode, TNumberChars chars)
{
    TValueText v;
    const std::string_view s = trimBlanks(text);
    // In token mode "ft 5" gives end 0: the number is empty, readAmount is not called and the
    // whole text becomes the token, so CheckValue returns false.
    const size_t end = tokenMode ? numberEnd(s, chars) : s.size();
    v.number = trimBlanks(s.substr(0, end));
    v.token = trimBlanks(s.substr(end));
    if (!v.number.empty())
        v.amount = conversion::readAmount(v.number, chars.decimal, chars.thousands);
    return v;
}

// Lower-case letters are dropped here, not raised: "Col 2" gives "C".
std::string TNumProcessor::CleanTitle(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c >= 'A' && c <= 'Z')
            out += c;
    if (out.empty())
        return "QK";
    return out.substr(0, 10);
}

std::string TNumProcessor::StripBlanks(std::string_view text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

std::string TNumProcessor::SplitNumber(std::string_view text)
{
    TValueText v = readValueText(text, true, chars_);
    tokenText = std::move(v.token);
    return v.number;
}

bool TNumProcessor::CheckValue(std::string_view text, bool tokenMode)
{
    // An exception during the reading then leaves false here, not the result of an earlier text.
    lastResult = false;
    lastText = text;
    const TValueText v = readValueText(text, tokenMode, chars_);
    lastResult = v.Empty() || v.IsNumber();
    return lastResult;
}

bool IsNotNumeric(std::string_view text, TNumberChars chars)
{
    const TValueText v = readValueText(text, false, chars);
    return !v.Empty() && !v.IsNumber();
}

bool HasNumberChar(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '+' || c == '-' || isDigit(c); });
}

std::string parseOutTokenfromMix(std::string_view text, TNumberChars chars)
{
    const TValueText v = readValueText(text, true, chars);
    return v.token.empty() ? std::string() : padded(v.token);
}

bool seeIfNonNumericAtEnd(std::string_view text, char decimal)
{
    const std::string_view s = trimBlanks(text);
    return std::any_of(s.begin(), s.end(), [decimal](char c) { return c != ' ' && !isDigit(c) && c != decimal; });
}

std::string tokenKey(std::string_view token)
{
    std::string key(trimBlanks(token));
    // Bytes of A to Z do not occur inside a multi-byte UTF-8 character, so changing them one by
    // one leaves other letters whole.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return padded(key);
}

} // namespace kemto::tabular
