/*
 * Checks and runs one multiplication whose operands arrive as text. checkMultiplierInput stops at
 * the first failing test, and runMultiplier relies on it having passed, since it reads the same
 * boxes again without reporting errors of its own. The run moves the factor's sign onto the value,
 * loads the engine, calls makeVal and only then builds the answer and the memo from the engine's
 * fields. The caller's speller is set to the run's separators on the way and keeps them
 * afterwards.
 */
#include "conversion/engine/multiplier.h"

#include "conversion/engine/amount.h"
#include "conversion/engine/convertreport.h"
#include "conversion/engine/sciform.h"
#include "platform/core/numtext.h"
#include "platform/core/version.h"

#include <algorithm>
#include <cmath>

namespace kemto::conversion {

namespace {

std::string trimmed(const std::string& t)
{
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return t.substr(first, t.find_last_not_of(' ') + 1 - first);
}

std::optional<TMultiplierRefusal> plain(const char* message) { return TMultiplierRefusal{false, message}; }

// The power box as a whole number; nullopt for a fraction or a number
// beyond any power the engine can use.
std::optional<int> wholePower(const std::string& text)
{
    if (trimmed(text).empty())
        return 0;
    long long v = 0;
    // The limits lie well inside int, so the cast below loses nothing.
    if (numtext::readInteger(text, v) != numtext::ReadStatus::ok || v < -1'000'000 || v > 1'000'000)
        return std::nullopt;
    return static_cast<int>(v);
}

// The factor's sign goes onto the value: the engine takes the sign of the
// value only.
std::string signedValue(std::string value, bool negate)
{
    if (!negate)
        return value;
    // Two minus signs cancel: -5 with a negative factor goes in as 5, while 5 and +5 both go in as
    // -5.
    if (!value.empty() && value.front() == '-')
        return value.substr(1);
    if (!value.empty() && value.front() == '+')
        return "-" + value.substr(1);
    return "-" + value;
}

std::string without(std::string text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// The words for a number text as the window shows it, one blank between
// words and none around them.
std::string spelled(TNumString32& speller, std::string digits, bool negative = false)
{
    if (digits == TCruncher::reTooHighText)
        return digits;
    digits = without(digits, ' ');
    // The speller accepts digits only and would hand back -12.5 unspelled, so the sign comes off
    // here and returns as a word: minus twelve point five.
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    // Spelling digit by digit leaves a blank after the last fraction word, which the outer trim
    // removes.
    return trimmed((negative ? "minus " : "") + speller.convertnumber(digits));
}

} // namespace

std::optional<TMultiplierRefusal> checkMultiplierInput(const TMultiplierInput& in)
{
    if (trimmed(in.value).empty())
        return plain(noValueText);
    if (!readAmount(in.value, in.decimal, in.thousands).ok())
        return plain(badValueText);
    if (trimmed(in.factor).empty())
        return plain(noFactorText);
    if (!isFactorNumber(in.factor, in.decimal))
        return plain(badFactorText);
    // Zeros only leave the engine no digit to read the factor by.
    if (numtext::readsAsZero(trimmed(in.factor), in.decimal))
        return plain(zeroFactorText);
    const std::string signif = trimmed(in.significance);
    long long digits = 0;
    // An empty box is left out of this test so that it reaches its own message below.
    if (!signif.empty() && signif != "E" && signif != "e"
        && numtext::readInteger(signif, digits) != numtext::ReadStatus::ok)
        return plain(badSignificanceText);
    if (signif.empty())
        return plain(noSignificanceText);
    if (!trimmed(in.power).empty()) {
        long double v = 0;
        if (numtext::readReal(in.power, in.decimal, v) != numtext::ReadStatus::ok)
            return plain(badValueText);
        if (!wholePower(in.power))
            return plain(fractionalPowerText);
    }
    // This comes last so that a wrong single character still gets its own message. The sizes are
    // those of the untrimmed texts: 3 by 4 is turned away, but 3 by 12 runs.
    if (in.value.size() == 1 && in.factor.size() == 1)
        return TMultiplierRefusal{true, calculatorText};
    return std::nullopt;
}

TMultiplierResult runMultiplier(const TMultiplierInput& in, TNumString32& speller, const TCruncher::Notifier& notifier)
{
    const char d = in.decimal;
    const TAmount amount = readAmount(in.value, d, in.thousands);
    std::string factor = trimmed(in.factor);
    const bool negativeFactor = !factor.empty() && factor.front() == '-';
    if (!factor.empty() && (factor.front() == '-' || factor.front() == '+'))
        factor.erase(0, 1);
    const int power = wholePower(in.power).value_or(0);
    std::string signif = trimmed(in.significance);
    if (signif == "e")
        signif = "E";

    speller.SeparatorChar = in.thousands;
    speller.DecimalChar = d;
    TCruncher c;
    c.decSep = d;
    c.thouSep = in.thousands;
    c.notifier = notifier;
    c.loadValues(signedValue(amount.text, negativeFactor), in.valueExact, std::clamp(in.roundMode, 0, 2), factor, power,
                 in.factorExact, signif, "rg");
    c.makeVal();

    TMultiplierResult r;
    const int format = std::clamp(in.answerFormat, 0, 3);
    r.answer = answerInFormat(c, format);

    std::vector<std::string>& m = r.memo;
    m.push_back(trimmed(in.value) + " x " + trimmed(in.factor) + " E" + numtext::integerText(power) + " = " + r.answer);
    m.push_back("");
    m.push_back("Description\tRounding Error\tDerivation");
    // Either the ticked box or the engine's own flag makes the value exact, and both the value
    // line and the result line go by the combined answer.
    const bool valueExact = in.valueExact || c.inExact;
    if (valueExact)
        m.push_back("Entered Value\tExact\t\tExact");
    else
        m.push_back("Entered Digits\t" + errorText(c.inRE, d) + "\t\t"
                    + derivationText(c.inRE, c.stripAll(c.stripAll(c.inDigits)), d));
    if (in.factorExact)
        m.push_back("Conversion Factor\tExact\t\tExact");
    else
        m.push_back("Conversion Factor\t" + errorText(c.facRE, d) + "\t\t"
                    + derivationText(c.facRE, c.stripAll(factor), d));
    // One inexact operand is enough to give the result a rounding error.
    if (valueExact && in.factorExact)
        m.push_back("Reported Value\tExact\t\tExact");
    else
        m.push_back("Reported Digits\t" + errorText(c.ansRE, d) + "\t\t" + derivationText(c.ansRE, c.ansStripped, d));

    if (in.spelled && (format == afThousands || format == afNoThousands)) {
        // The sign comes from the text as entered, before the factor's sign was moved: -5 times -2
        // gives the engine 5, yet the initial value still reads minus five. A zero value gets no
        // minus.
        const bool negativeValue = amount.text.find('-') == 0 && !c.isZero;
        m.push_back("");
        m.push_back("Initial Value: " + spelled(speller, c.spellDigits, negativeValue));
        m.push_back("Result: " + spelled(speller, r.answer));
    }
    m.insert(m.end(), {"", "", "", printVersionPrefix + std::string(programVersion)});
    return r;
}

} // namespace kemto::conversion
