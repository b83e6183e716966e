/*
 * Turns number text into values and values into number text without consulting the C locale. On
 * the way in, scan splits a text into significant digits and powers of ten, and readReal assembles
 * the value from them; toReal turns its status into exceptions. Whole numbers and bare digit
 * strings have loops of their own. On the way out, std::to_chars produces the characters and
 * finish adapts them. No state is kept between calls.
 */
#include "platform/core/numtext.h"

#include "platform/core/exceptions.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kemto::numtext {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Strips spaces only: a tab or line break stays in the text and makes the readers refuse it.
std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A number text taken apart: its significant digits and where the decimal
// character and the exponent put them.
struct Scanned {
    bool negative = false;
    std::string digits;       // leading zeros dropped; empty for zero
    long long pointShift = 0; // value = digits × 10^(pointShift + exponent)
    long long exponent = 0;
};

// Needs a freshly constructed out, since it adds to the fields already there, and leaves it partly
// filled when it returns false. "-0012.50" gives negative, digits "1250" and pointShift -2.
bool scan(std::string_view text, char decimal, Scanned& out)
{
    text = withoutBlanks(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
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
            // Zeros are dropped until the first other digit, even behind the decimal character,
            // but they still count for pointShift: "0.05" gives digits "5" and pointShift -2.
            if (!out.digits.empty() || c != '0')
                out.digits += c;
            if (seenDecimal)
                --out.pointShift;
        } else if (decimal != 0 && c == decimal && !seenDecimal) {
            seenDecimal = true;
        } else {
            // A second decimal character also ends up here; the final test then refuses the text
            // because characters are left over.
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        if (i == n || !isDigit(text[i]))
            return false;
        for (; i < n && isDigit(text[i]); ++i) {
            // Far beyond any extended value; saturating keeps the sums sound.
            if (out.exponent < 1000000000LL)
                out.exponent = out.exponent * 10 + (text[i] - '0');
        }
        if (negative)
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

// Only for values already found not to be finite: a finite one would come out as an infinity.
const char* nonFiniteText(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// The characters std::to_chars wrote, in the program's form: the decimal
// character mapped, an upper-case exponent letter, no sign on a zero.
std::string finish(std::string text, char decimal)
{
    // Judged on the written digits, not on the value, so a negative number that rounds to zero
    // loses its sign too: -0.004 with two decimals arrives as "-0.00" and leaves as "0.00".
    bool nonZero = false;
    for (char& c : text) {
        if (c == '.') {
            c = decimal;
        } else if (c == 'e') {
            c = 'E';
            break; // the exponent's digits do not make the value non-zero
        } else if (c >= '1' && c <= '9') {
            nonZero = true;
        }
    }
    if (!nonZero && !text.empty() && text.front() == '-')
        text.erase(0, 1);
    return text;
}

// Room for the plain digits of any finite extended value, and for up to a
// hundred decimals more.
constexpr std::size_t plainRoom = 5200;
constexpr int roomDecimals = 100;

// std::to_chars in fixed notation (with `decimals`, or the shortest digits
// when decimals < 0), in the program's form.
std::string fixedForm(long double value, int decimals, char decimal)
{
    // The result's error code is not examined, so the buffer must fit the longest text; callers
    // keep decimals at or below roomDecimals for that reason.
    char buf[plainRoom + roomDecimals];
    const auto res = decimals < 0 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                                  : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return finish(std::string(buf, res.ptr), decimal);
}

} // namespace

// Short numbers with small exponents take a quick arithmetic path, all others go through
// std::from_chars. The value is assigned only just before returning ok.
ReadStatus readReal(std::string_view text, char decimal, long double& value, long long extraExponent)
{
    Scanned sc;
    if (!scan(text, decimal, sc))
        return ReadStatus::syntax;
    // Zero is settled before the exponent is looked at, so "0E99999" is zero and not an overflow.
    if (sc.digits.empty()) {
        value = sc.negative ? -0.0L : 0.0L;
        return ReadStatus::ok;
    }
    // "12.5E3" has digits "125", pointShift -1 and exponent 3, so exp10 is 2 and magnitude is 4,
    // as in 1.25E4.
    const long long exp10 = sc.pointShift + sc.exponent + extraExponent;
    // Decimal exponent of the first significant digit.
    const long long magnitude = exp10 + static_cast<long long>(sc.digits.size()) - 1;
    // A coarse bound, a little wider than the extended range; values near the real limits are
    // decided after the conversion.
    if (magnitude > 5000)
        return ReadStatus::overflow;
    if (magnitude < -5000)
        return ReadStatus::underflow;

    long double v = 0;
    // Nineteen digits stay below 2^64, so m cannot wrap. "0.1" becomes 1 / 10, rounded once.
    if (sc.digits.size() <= 19 && exp10 >= -exactPowers && exp10 <= exactPowers) {
        // Both operands exact, so the one rounding of * or / gives the
        // nearest extended value.
        std::uint64_t m = 0;
        for (char c : sc.digits)
            m = m * 10 + std::uint64_t(c - '0');
        volatile long double mv = static_cast<long double>(m);
        v = exp10 >= 0 ? mv * powersOfTen[std::size_t(exp10)] : mv / powersOfTen[std::size_t(-exp10)];
    } else {
        // The digits and exponent alone: a form from_chars reads exactly.
        std::string buf = sc.digits;
        buf += 'e';
        buf += integerText(exp10);
        const auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v);
        // from_chars leaves v unchanged here and does not say which limit was passed, so the sign
        // of the magnitude decides.
        if (ec == std::errc::result_out_of_range)
            return magnitude > 0 ? ReadStatus::overflow : ReadStatus::underflow;
        if (ec != std::errc() || ptr != buf.data() + buf.size())
            return ReadStatus::syntax;
    }
    if (std::isinf(v))
        return ReadStatus::overflow;
    // v is still without its sign, so one comparison covers negative numbers too. Subnormal values
    // are refused here.
    if (v < LDBL_MIN)
        return ReadStatus::underflow;
    value = sc.negative ? -v : v;
    return ReadStatus::ok;
}

long double toReal(std::string_view text, char decimal, long long extraExponent)
{
    long double v = 0;
    switch (readReal(text, decimal, v, extraExponent)) {
    case ReadStatus::ok: return v;
    case ReadStatus::overflow: throw EOverflow();
    case ReadStatus::underflow: throw EUnderflow();
    case ReadStatus::syntax: break;
    }
    // Quotes the text as it was handed in, blanks included.
    throw EConvertError::notFloat(std::string(text));
}

// The exponent has no influence: "0.00E5" is true, while an empty or malformed text is false.
bool readsAsZero(std::string_view text, char decimal)
{
    Scanned sc;
    return scan(text, decimal, sc) && sc.digits.empty();
}

ReadStatus readDigits(std::string_view digits, long double& value)
{
    if (digits.empty())
        return ReadStatus::syntax;
    std::uint64_t m = 0;
    // Every character is checked even when m is not used, because readReal would accept blanks, a
    // sign or an exponent that must be refused here.
    for (char c : digits) {
        if (!isDigit(c))
            return ReadStatus::syntax;
        if (digits.size() <= 19)
            m = m * 10 + std::uint64_t(c - '0');
    }
    // Up to 19 digits the integer is exact; more go the general way.
    if (digits.size() > 19)
        return readReal(digits, 0, value);
    value = static_cast<long double>(m);
    return ReadStatus::ok;
}

ReadStatus readInteger(std::string_view text, long long& value, IntegerForm form)
{
    text = withoutBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // "0x" without a digit after it stays decimal and fails at the "x".
    if (form == IntegerForm::decimalOrHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return ReadStatus::syntax;
    // Gathered as a negative number, whose range holds the most negative
    // value too.
    long long v = 0;
    bool overflow = false;
    // "128" passes through -1, -12 and -128, and is negated at the end.
    for (char c : text) {
        int digit = 0;
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return ReadStatus::syntax;
        // Once set, overflow stops the arithmetic but not the loop, so a bad character further on
        // still yields syntax.
        overflow = overflow || __builtin_mul_overflow(v, base, &v) || __builtin_sub_overflow(v, digit, &v);
    }
    // 9223372036854775808 without a minus sign lands on the minimum, which has no positive
    // counterpart to negate to.
    if (overflow || (!negative && v == std::numeric_limits<long long>::min()))
        return ReadStatus::overflow;
    value = negative ? v : -v;
    return ReadStatus::ok;
}

int toInt(std::string_view text)
{
    long long v = 0;
    // The range is tested on the wide value, before the cast could cut it; too large a number
    // raises the same error as malformed text.
    if (readInteger(text, v) != ReadStatus::ok || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        throw EConvertError::notFloat(std::string(text));
    return static_cast<int>(v);
}

std::string integerText(long long n)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

std::string shortestText(long double value, char decimal)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Small enough because to_chars picks the shorter notation here, so large exponents are not
    // written out as zeros.
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return finish(std::string(buf, res.ptr), decimal);
}

std::string fixedText(long double value, int decimals, char decimal)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Raising a negative count to 0 also matters because fixedForm takes a negative one as the
    // request for shortest digits.
    return fixedForm(value, std::clamp(decimals, 0, roomDecimals), decimal);
}

std::string plainText(long double value, char decimal)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    return fixedForm(value, -1, decimal);
}

std::string scientificText(long double value, int decimals, char decimal)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                   std::clamp(decimals, 0, 60));
    return finish(std::string(buf, res.ptr), decimal);
}

// Rounding, with any carry into a new leading digit, is left to to_chars, and its text is then
// taken apart. 0.0012345 with count 3 is written "1.23e-03" and gives digits "123" and exponent
// -3.
SignificantDigits significantDigits(long double value, int count)
{
    if (std::isnan(value))
        throw EInvalidOp();
    if (std::isinf(value))
        throw EOverflow();
    count = std::clamp(count, 1, 40);
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, count - 1);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    // "-d.ddde+xx": the digits around the point, then the signed exponent.
    SignificantDigits d;
    d.digits.reserve(static_cast<std::size_t>(count));
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = s.find('e', i);
    d.digits += s[i];
    // With count 1 there is no point, as in "5e+00", and the length e - i - 2 would wrap around.
    if (count > 1)
        d.digits.append(s.substr(i + 2, e - i - 2)); // the digits after the point
    i = e;
    // to_chars writes a sign after the "e" for positive exponents too, so the digits begin one
    // place behind it.
    const bool negativeExponent = s[++i] == '-';
    for (++i; i < s.size(); ++i)
        d.exponent = d.exponent * 10 + (s[i] - '0');
    if (negativeExponent)
        d.exponent = -d.exponent;
    if (d.digits.find_first_not_of('0') == std::string::npos)
        d.negative = false;
    return d;
}

} // namespace kemto::numtext
