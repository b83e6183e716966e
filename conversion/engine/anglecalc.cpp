#include "conversion/engine/anglecalc.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kemto::conversion {

namespace {

int toInt(long double x)
{
    if (!(x >= static_cast<long double>(std::numeric_limits<int>::min())
          && x <= static_cast<long double>(std::numeric_limits<int>::max())))
        throw EIntOverflow();
    return static_cast<int>(x);
}

// A real in the program's number text; empty when the text is none or lies
// outside the range of extended precision.
std::optional<long double> readReal(std::string_view text, char decimal)
{
    long double value = 0;
    if (numtext::readReal(text, decimal, value) != numtext::ReadStatus::ok)
        return std::nullopt;
    return value;
}

// A whole number that fits 32 bits; empty when the text is none.
std::optional<int> readInteger(std::string_view text)
{
    long long value = 0;
    if (numtext::readInteger(text, value) != numtext::ReadStatus::ok || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::string fixedText(long double x, int decimals, char decimal)
{
    // The exponent of x at ten significant digits decides how many of its
    // decimals are real digits; the rest are written as zeros.
    const numtext::SignificantDigits ten = numtext::significantDigits(x, 10);
    if (ten.exponent > 9) {
        // More integer digits than the precision holds: exponent form.
        std::string digits = ten.digits.substr(0, ten.digits.find_last_not_of('0') + 1);
        std::string out = ten.negative ? "-" : "";
        out += digits.front();
        if (digits.size() > 1)
            out += decimal + digits.substr(1);
        std::string e = numtext::integerText(ten.exponent);
        if (e.size() < 2)
            e.insert(0, 1, '0');
        return out + "E+" + e;
    }
    const int places = std::clamp(9 - ten.exponent, 0, decimals);
    std::string out = numtext::fixedText(x, places, decimal);
    if (decimals > 0) {
        if (places == 0)
            out += decimal;
        out.append(static_cast<std::size_t>(decimals - places), '0');
    }
    return out;
}

TDms ConvertForward(long double value)
{
    // Degrees and minutes are truncated towards zero. Truncation, not
    // rounding of x - 0.5 to even: that rounds a whole 15 or 45 minutes
    // (10.25, 10.75) down to 14 and 44 and leaves 60 seconds over.
    TDms r;
    r.degrees = toInt(std::trunc(value));
    long double f = value - r.degrees; // exact: a floating value less its whole part
    r.minutes = toInt(std::trunc(f * 60));
    if (r.minutes == 60 || r.minutes == -60) {
        // f*60 rounded up to a whole 60 for an f just short of one degree.
        if (__builtin_add_overflow(r.degrees, r.minutes > 0 ? 1 : -1, &r.degrees))
            throw EIntOverflow();
        r.minutes = 0;
        f = value - r.degrees;
    }
    // Seconds from f*3600 in one rounding, less the whole minutes' 60 each.
    r.seconds = f * 3600 - static_cast<long double>(r.minutes) * 60;
    if (r.seconds == 60 || r.seconds == -60) {
        r.minutes += r.seconds > 0 ? 1 : -1;
        r.seconds = 0;
    }
    return r;
}

long double ConvertBackward(int degrees, int minutes, long double seconds)
{
    return seconds * (1.0L / 3600) + (degrees + minutes * (1.0L / 60));
}

std::optional<TAngleAnswer> decimalToDms(std::string_view amount, char decimal, char thousands)
{
    const auto value = readReal(amount, decimal);
    if (!value)
        return std::nullopt;
    TDms dms = ConvertForward(*value);
    // Seconds are shown to hundredths; 59.996 seconds shows as the next
    // whole minute, never as "60.00 seconds", and 60 minutes as the next
    // degree. The carry goes away from zero, as the angle's parts do.
    std::string seconds = fixedText(dms.seconds, 2, decimal);
    const std::string sixty = std::string("60") + decimal + "00";
    if (seconds == sixty || seconds == "-" + sixty) {
        const int step = seconds.front() == '-' ? -1 : 1;
        dms.minutes += step;
        seconds = fixedText(0, 2, decimal);
        if (dms.minutes == 60 * step) {
            dms.minutes = 0;
            if (__builtin_add_overflow(dms.degrees, step, &dms.degrees))
                throw EIntOverflow();
        }
    }
    TAngleAnswer a;
    a.answer = numtext::integerText(dms.degrees) + " degrees, " + numtext::integerText(dms.minutes) + " minutes, "
               + seconds + " seconds";
    // The parts share the angle's sign, which kind "G" takes once, in front.
    const bool negative = dms.degrees < 0 || dms.minutes < 0 || seconds.front() == '-';
    if (seconds.front() == '-')
        seconds.erase(0, 1);
    a.handOn = (negative ? "-" : "") + numtext::integerText(dms.degrees < 0 ? -(long long)dms.degrees : dms.degrees)
               + thousands + numtext::integerText(dms.minutes < 0 ? -dms.minutes : dms.minutes) + thousands + seconds;
    return a;
}

std::optional<TAngleAnswer> dmsToDecimal(std::string_view amount, char decimal, char thousands)
{
    std::string_view text = amount;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const auto first = text.find(thousands);
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto second = text.find(thousands, first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view degreesText = text.substr(0, first);
    const std::string_view minutesText = text.substr(first + 1, second - first - 1);
    const std::string_view secondsText = text.substr(second + 1);
    // The angle's one sign stands in front; a minus on a part would be
    // added with the wrong sign (-76,-20,-31.56 would give -75.657900).
    for (std::string_view part : {degreesText, minutesText, secondsText})
        if (const auto at = part.find_first_not_of(' '); at != std::string_view::npos && part[at] == '-')
            return std::nullopt;
    const auto degrees = readInteger(degreesText);
    const auto minutes = readInteger(minutesText);
    const auto seconds = readReal(secondsText, decimal);
    if (!degrees || !minutes || !seconds)
        return std::nullopt;
    const long double result = ConvertBackward(*degrees, *minutes, *seconds);
    TAngleAnswer a;
    a.handOn = (negative && result != 0 ? "-" : "") + fixedText(result, 6, decimal);
    a.answer = (negative ? "-" : "") + fixedText(result, 6, decimal) + " degrees";
    return a;
}

} // namespace kemto::conversion
