/*
 * Turns the texts of a token dialog into checked values and back again, keeping no state between
 * calls. Most of the rules sit in scientificFactor, which moves a typed number's decimal character
 * behind its first significant digit and carries the shift into a power of ten; significantDigits
 * and readCustomEntries both build on it. Bad input comes back as a message, a reading or an empty
 * optional for the caller to act on. The caller kinds tie a name, a dialog face and a write target
 * together through their position in callerNames.
 */
#include "tabular/engine/tokenprops.h"

#include "platform/core/numtext.h"
#include "platform/xbase/codepage.h"

#include <algorithm>

namespace kemto::tabular {

namespace {

// The power box holds a sign or a digit and two more digits.
constexpr long lowestPower = -99;
constexpr long highestPower = 999;
// FACTOR is 30 characters wide, SOURCE and TARGET 37, SABB and TABB 24.
constexpr size_t factorWidth = 30;
constexpr size_t unitWidth = 37;
constexpr size_t abbreviationWidth = 24;

// Takes a plain char and compares ranges, so bytes above 127 are simply not digits; std::isdigit
// is undefined for negative values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(' ');
    // A text of blanks only must leave here, because substr with npos as its start would throw.
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') + 1 - first));
}

std::optional<long long> wholeNumber(std::string_view text)
{
    long long n = 0;
    if (numtext::readInteger(trimmed(text), n) != numtext::ReadStatus::ok)
        return std::nullopt;
    return n;
}

// A text for a field of `width` characters; the message that refuses it.
std::string fieldTextFault(const std::string& text, const char* what, size_t width)
{
    std::string bad;
    // The limit is compared with the length as stored, not with text.size(), and no length means
    // that some character has no stored form.
    const auto chars = xbase::StoredLength(text, &bad);
    if (!chars)
        return std::string("The ") + what + " holds the character " + bad
               + ", which the token tables cannot keep. Aborting.";
    if (*chars > width)
        return std::string("The ") + what + " holds " + numtext::integerText(static_cast<long long>(*chars))
               + " characters; it can hold at most " + numtext::integerText(static_cast<long long>(width))
               + ". Aborting.";
    return {};
}

} // namespace

// The kind is the position in callerNames, so reordering that array would change what targetOf and
// customFace answer.
std::optional<int> callerKind(std::string_view callerName)
{
    const auto it = std::find(callerNames.begin(), callerNames.end(), callerName);
    if (it == callerNames.end())
        return std::nullopt;
    return static_cast<int>(it - callerNames.begin());
}

TTokenTarget targetOf(int kind)
{
    switch (kind) {
    case 0:
    case 1: return TTokenTarget::newLibraryRow;
    case 2:
    case 3: return TTokenTarget::libraryRow;
    case 4:
    case 5: return TTokenTarget::singleRun;
    default: return TTokenTarget::runTokenRow;
    }
}

std::string rowCallerName(bool runTokens, bool custom, bool reversed)
{
    // Reversing flips the face: a custom run-token row opened reversed gives "runtokentableQK",
    // which is kind 7. The names built here must stay spelled as in callerNames.
    const bool customFaceShown = custom != reversed;
    return std::string(runTokens ? "runtokentable" : "tokentable") + (customFaceShown ? "Custom" : "QK");
}

int roundingIndex(std::string_view rounding)
{
    const auto it = std::find(roundingItems.begin(), roundingItems.end(), rounding);
    return it == roundingItems.end() ? 0 : static_cast<int>(it - roundingItems.begin());
}

TPrecisionShown precisionShown(std::string_view precision)
{
    TPrecisionShown p;
    if (precision.empty() || precision == "Automatic") {
        p.automatic = true;
        p.decimals = "0";
    } else if (precision == "Exact") {
        p.exact = true;
        p.decimals = "0";
    } else {
        // Two characters hold any count up to 12: "12 Digits" gives "12", and "3 Digits" gives "3
        // ", which trimming turns into "3".
        p.decimals = trimmed(precision.substr(0, 2));
    }
    return p;
}

TPrecisionWritten rowPrecision(bool exact, bool automatic, std::string_view decimalsBox)
{
    // Exact wins when both boxes are set, and the decimals box is then not read at all.
    if (exact)
        return {"Exact", {}};
    if (automatic)
        return {"Automatic", {}};
    const std::string box = trimmed(decimalsBox);
    if (box.empty())
        return {"0 Digits", {}};
    const auto n = wholeNumber(box);
    if (!n || *n < 0)
        return {"0", precisionWrongMessage};
    // A count above the limit is lowered rather than refused: 15 becomes "12 Digits" together with
    // the message to show.
    if (*n > 12)
        return {"12 Digits", precisionTooHighMessage};
    return {box + " Digits", {}};
}

TPrecisionWritten singleRunDecimals(std::string_view decimalsBox)
{
    const std::string box = trimmed(decimalsBox);
    const auto n = wholeNumber(box);
    if (!n || *n < 0)
        return {"0", precisionWrongMessage};
    if (*n > 12)
        return {"12", precisionTooHighMessage};
    return {box, {}};
}

TFactorResult scientificFactor(std::string_view text, long extraPower, TNumberChars chars, char writeDecimal)
{
    TFactorResult result;
    const std::string s = trimmed(text);
    if (s.empty())
        return result;
    // This call alone decides whether the text is a number. The loop further down skips characters
    // it does not know, thousands characters among them, and so relies on this check having come
    // first.
    const conversion::TAmount amount = conversion::readAmount(s, chars.decimal, chars.thousands);
    if (!amount.ok()) {
        result.reading = TFactorReading::notANumber;
        return result;
    }
    // The amount reader has taken the text; its parts are read here: the
    // sign, the digits about the decimal character, the exponent.
    std::string digits;
    bool negative = false;
    // -1 means that no decimal character was met; all the digits then count as standing before it.
    long long intDigits = -1; // digits before the decimal character
    long long exponent = 0;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c))
            digits += c;
        else if (c == chars.decimal)
            intDigits = static_cast<long long>(digits.size());
        else if (c == 'E' || c == 'e')
            break;
    }
    if (intDigits < 0)
        intDigits = static_cast<long long>(digits.size());
    if (i < s.size()) {
        const auto e = wholeNumber(std::string_view(s).substr(i + 1));
        if (!e) {
            result.reading = TFactorReading::notANumber;
            return result;
        }
        exponent = *e;
    }
    // Without a nonzero digit there is no leading digit to put in front, and substr below would
    // throw on npos.
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        result.reading = TFactorReading::zero;
        return result;
    }
    const std::string significant = digits.substr(lead);
    // The power belongs to the first significant digit. For "0.0254" the digits are "00254",
    // intDigits is 1 and lead is 2, so the power is 1 - 2 - 1 = -2 and the mantissa 2.54. An
    // exponent in the text and extraPower are added on top.
    const long long power = intDigits - static_cast<long long>(lead) - 1 + exponent + extraPower;
    if (power < lowestPower || power > highestPower) {
        result.reading = TFactorReading::outOfRange;
        return result;
    }
    TScientificFactor& f = result.form;
    f.mantissa = negative ? "-" : "";
    f.mantissa += significant[0];
    if (significant.size() > 1) {
        f.mantissa += writeDecimal;
        f.mantissa += significant.substr(1);
    }
    f.power = static_cast<long>(power);
    // Trailing zeros count and stay in the mantissa: "1200" becomes 1.200 with power 3 and four
    // digits.
    f.digits = static_cast<int>(significant.size());
    result.reading = TFactorReading::ok;
    return result;
}

int significantDigits(std::string_view text, TNumberChars chars)
{
    // Only the digit count is used, so the decimal character passed for writing has no effect on
    // the result.
    const TFactorResult r = scientificFactor(text, 0, chars, '.');
    if (r.reading == TFactorReading::ok)
        return r.form.digits;
    // Reached for zero, empty, unreadable and out-of-range texts alike; "0.00" has no digit left
    // after its zeros and gives 0.
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    const size_t lead = digits.find_first_not_of('0');
    return lead == std::string::npos ? 0 : static_cast<int>(digits.size() - lead);
}

std::string factorForBox(std::string_view stored, char decimal)
{
    std::string s(stored);
    std::replace(s.begin(), s.end(), '.', decimal);
    return s;
}

TCustomReading readCustomEntries(const TCustomEntries& e, TNumberChars chars)
{
    // The properties fill up as the checks proceed, so they are complete only when the message is
    // empty. Precision and rounding are not set here.
    TCustomReading r;
    TTokenProperties& p = r.properties;
    p.source = trimmed(e.fromUnit);
    p.target = trimmed(e.toUnit);
    p.sabb = trimmed(e.fromAbbr);
    p.tabb = trimmed(e.toAbbr);
    p.custom = true;
    if (p.source.empty() || p.target.empty()) {
        r.message = designateMessage;
        return r;
    }
    struct Entry {
        const std::string* text;
        const char* what;
        size_t width;
    };
    // The first entry at fault ends the reading, so the order of this list decides which message
    // is shown.
    for (const Entry& f :
         {Entry{&p.source, "Convert From unit", unitWidth}, Entry{&p.target, "Convert To unit", unitWidth},
          Entry{&p.sabb, "From Abbreviation", abbreviationWidth},
          Entry{&p.tabb, "To Abbreviation", abbreviationWidth}}) {
        r.message = fieldTextFault(*f.text, f.what, f.width);
        if (!r.message.empty())
            return r;
    }

    const auto power = wholeNumber(e.power);
    const std::string significance = trimmed(e.significance);
    // "E" is accepted in place of a number; the 0 only carries it through the check below, and the
    // text itself is what gets stored.
    const auto digits = significance == "E" ? std::optional<long long>(0) : wholeNumber(significance);
    // The typed power is folded in here: factor 25.4 with power 3 gives 2.54 and power 4. The
    // mantissa gets a point whatever the program's decimal character is, since the tables keep it
    // so.
    const TFactorResult factor = power ? scientificFactor(e.factor, static_cast<long>(*power), chars, '.')
                                       : TFactorResult{TFactorReading::notANumber, {}};
    if (!power || !digits || *digits < 0 || factor.reading == TFactorReading::empty
        || factor.reading == TFactorReading::notANumber) {
        r.message = numbersMessage;
        return r;
    }
    if (factor.reading == TFactorReading::outOfRange) {
        r.message = "The factor's power of ten lies beyond -99 to 999. Aborting.";
        return r;
    }
    if (factor.reading == TFactorReading::zero) {
        // Zero has no scientific form, so the typed power is kept beside it.
        p.factor = "0";
        p.power = static_cast<long>(*power);
    } else {
        p.factor = factor.form.mantissa;
        p.power = factor.form.power;
    }
    // The sign and the point take up width too, so a negative factor with a point has room for 28
    // digits.
    if (p.factor.size() > factorWidth) {
        r.message = "The factor is longer than the token tables keep ("
                    + numtext::integerText(static_cast<long long>(factorWidth)) + " characters). Aborting.";
        return r;
    }
    p.significance = significance;
    return r;
}

} // namespace kemto::tabular
