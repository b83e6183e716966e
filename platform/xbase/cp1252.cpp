/*
 * Converts text between UTF-8 and code page 1252, changes the case of single cp1252 bytes, and
 * reads and writes numbers as blank-padded field text. Both text directions pass through code
 * points: decodeUtf8 and then byteOf on the way to cp1252, the table high and then appendUtf8 on
 * the way back. Text or numbers that cannot be represented come back as nullopt, never as a
 * substitute character or a cut number. The functions keep no state between calls; the constant
 * table is all they share.
 */
#include "platform/xbase/cp1252.h"

#include "platform/core/numtext.h"

#include <cmath>
#include <cstdint>

namespace kemto::xbase::detail {

namespace {

// Code points of bytes 0x80..0x9F; the five bytes cp1252 leaves undefined
// map to the C1 control of the same number, as Windows itself reads them.
constexpr char32_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Outside 0x80..0x9F a code point equals its byte, so only that block needs the search. 0x201C
// stands at index 19 and gives byte 0x93; U+0080 is not in the table and gives nullopt.
std::optional<char> byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

namespace {

// The character that starts at s[i]: its code point and its length in
// bytes, or length 0 when the bytes there are not UTF-8.
struct Decoded {
    char32_t c = 0;
    size_t length = 0;
};

Decoded decodeUtf8(std::string_view s, size_t i)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return {b, 1};
    // Continuation bytes and 0xC0, 0xC1 cannot lead a character. The last two would only begin
    // overlong two-byte forms, which is why the range check at the end has no case for one extra
    // byte.
    const int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    // The last byte needed is at i + extra; a character cut off by the end of the text is refused
    // before anything past it is read.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size())
        return {};
    char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((t & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (t & 0x3F);
    }
    // Refuses overlong forms, surrogates and values above 0x10FFFF. E0 80 AF, for one, decodes to
    // 0x2F, which belongs in a single byte.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, static_cast<size_t>(extra) + 1};
}

} // namespace

// All or nothing: the first character that fails ends the conversion. badChar may be null and is
// written only on failure.
std::optional<std::string> toCp1252(std::string_view s, std::string* badChar)
{
    std::string out;
    // Each character becomes one byte, so the result is never longer than the input.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const Decoded d = decodeUtf8(s, i);
        if (d.length == 0) {
            // A malformed byte is not text that could be shown, so it is named in hex: 0xE9 gives
            // \xE9.
            if (badChar)
                *badChar = "\\x" + std::string(1, "0123456789ABCDEF"[b >> 4]) + "0123456789ABCDEF"[b & 15];
            return std::nullopt;
        }
        auto byte = byteOf(d.c);
        if (!byte) {
            if (badChar)
                *badChar = std::string(s.substr(i, d.length));
            return std::nullopt;
        }
        out += *byte;
        i += d.length;
    }
    return out;
}

bool isUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t n = decodeUtf8(s, i).length;
        // Length 0 must be caught here, or i would never advance.
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string fromCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            appendUtf8(out, high[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

char upper1252(char ch)
{
    unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    // 0xF7 is the division sign, not a letter. 0xFF is left to the switch because its capital is
    // 0x9F, not 32 below.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return ch;
    }
}

char lower1252(char ch)
{
    unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 32);
    // 0xD7 is the multiplication sign. 0xDF lies outside the range and stays as it is.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return static_cast<char>(b + 32);
    switch (b) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return ch;
    }
}

std::optional<long double> parseNumber(std::string_view t, bool* blank)
{
    // A field is padded with blanks, and a damaged one may hold NULs.
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0'))
        t.remove_suffix(1);
    // Set before the number is read, so a caller can tell an empty field, which gives 0, from a
    // written zero.
    if (blank)
        *blank = t.empty();
    if (t.empty())
        return 0.0L;
    long double v = 0;
    if (numtext::readReal(t, '.', v) != numtext::ReadStatus::ok)
        return std::nullopt;
    return v;
}

std::string fixedText(long double value, int decimals) { return numtext::fixedText(value, decimals); }

// The result is exactly width characters, right-aligned. Type F gives up digits to fit; other
// types are refused instead.
std::optional<std::string> formatNumber(long double value, char type, int width, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    std::string s;
    if (type == 'F') {
        s = numtext::shortestText(value);
        // Fewer digits in E notation until it fits.
        for (int prec = 25; static_cast<int>(s.size()) > width; --prec) {
            // Reached when even precision 0 was too long.
            if (prec < 0)
                return std::nullopt;
            s = numtext::scientificText(value, prec);
        }
    } else {
        s = fixedText(value, decimals);
        if (static_cast<int>(s.size()) > width)
            return std::nullopt;
    }
    // Both branches leave s no longer than width; otherwise this unsigned subtraction would wrap
    // to a huge count.
    return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

} // namespace kemto::xbase::detail

namespace kemto::xbase {

bool IsUtf8(std::string_view bytes) { return detail::isUtf8(bytes); }

std::string Cp1252ToUtf8(std::string_view bytes) { return detail::fromCp1252(bytes); }

// Counts without building the converted text: a euro sign followed by 5 is four bytes of UTF-8 but
// gives 2.
std::optional<size_t> StoredLength(std::string_view utf8, std::string* badChar)
{
    size_t chars = 0;
    for (size_t i = 0; i < utf8.size(); ++chars) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const detail::Decoded d = detail::decodeUtf8(utf8, i);
        if (d.length == 0 || !detail::byteOf(d.c)) {
            // The text passed starts at the refused character, so the conversion stops there at
            // once; its result is not needed.
            detail::toCp1252(utf8.substr(i), badChar); // names the character refused
            return std::nullopt;
        }
        i += d.length;
    }
    return chars;
}

} // namespace kemto::xbase
