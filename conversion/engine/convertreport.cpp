#include "conversion/engine/convertreport.h"

#include "conversion/engine/amount.h"
#include "conversion/engine/anglecalc.h"
#include "conversion/engine/tempgetter.h"
#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/core/version.h"

#include <algorithm>
#include <cmath>

namespace kemto::conversion {

namespace {

std::string without(std::string text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// The last line of the table rows: how the rounding error of a digit string
// comes about, "(.5/254)."; nothing to derive for an unbounded error.
std::string derivation(long double re, const std::string& digits, char decimal)
{
    if (std::isinf(re))
        return noErrorText;
    return std::string("(") + decimal + "5/" + digits + ").";
}

// Blanks around the speller's words are no part of the spelled line (its
// decimals end in one).
std::string trimmed(const std::string& words)
{
    const std::size_t first = words.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return words.substr(first, words.find_last_not_of(' ') + 1 - first);
}

// One rounding-analysis row in its memo and print forms.
struct Row {
    std::string memo, print;
};

// The rounding analysis: header, entered value, factor, reported value.
std::vector<Row> analysisRows(TCruncher& c, const TConversionRequest& q, bool amountExact, bool factorExact)
{
    const char d = q.decimal;
    std::vector<Row> rows;
    rows.push_back({"Description\t\tRounding Error\t\tDerivation", "Description\t\t\tRounding Error\t\t\tDerivation"});
    if (amountExact) {
        rows.push_back({"Entered Value\t\tExact\t\t\tExact", "Entered Value\t\t\tExact\t\t\t\tExact"});
    } else {
        const std::string tail = errorText(c.inRE, d) + "\t\t\t"
                                 + derivation(c.inRE, c.stripAll(c.stripAll(c.inDigits)), d);
        rows.push_back({"Entered Digits\t\t" + tail, "Entered Digits\t\t\t" + tail});
    }
    if (factorExact) {
        rows.push_back({"Conversion Factor\t\tExact\t\t\tExact", "Conversion Factor\t\tExact\t\t\t\tExact"});
    } else {
        const std::string line = "Conversion Factor\t\t" + errorText(c.facRE, d) + "\t\t\t"
                                 + derivation(c.facRE, c.stripAll(q.factor), d);
        rows.push_back({line, line});
    }
    if (amountExact && factorExact) {
        rows.push_back({"Reported Value\t\tExact\t\t\tExact", "Reported Value\t\t\tExact\t\t\t\tExact"});
    } else {
        const std::string tail = errorText(c.ansRE, d) + "\t\t\t" + derivation(c.ansRE, c.ansStripped, d);
        rows.push_back({"Reported Digits\t\t" + tail, "Reported Digits\t\t\t" + tail});
    }
    return rows;
}

const std::string& answerOf(const TCruncher& c, int format)
{
    switch (format) {
    case afNoThousands: return c.ansNoThou;
    case afScientific: return c.ansSci;
    case afBlanks: return c.ansBlanks;
    default: return c.ansThou;
    }
}

// How many significant digits the amount box reads from a fixed text: from
// the first digit that is not 0; trailing zeros count only when fraction
// digits are written (20. is read with one digit, as 1500 with two).
std::size_t digitsReadBack(const std::string& text, char decimal)
{
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9')
            digits += ch;
    const std::size_t at = text.find(decimal);
    const bool fraction = at != std::string::npos && at + 1 < text.size();
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    const std::size_t last = fraction ? digits.size() - 1 : digits.find_last_not_of('0');
    return last - first + 1;
}

// The answer in a form the amount box reads back with the value and the
// significant digits the answer has, for the next step of a chain. The
// Scientific and Blanks formats hold blanks, so they are handed on without
// them. A fixed text whose last significant digits are zeros before the
// decimal symbol (20. for the two digits 20) would be read with fewer
// digits, and a fixed text too long for the main window's 40-character
// last answer would not fit: both go in exponent form, which keeps every
// digit.
std::string handOnOf(const TCruncher& c, int format)
{
    if (c.reTooHigh && c.roundMode != rmNone)
        return {};
    std::string text;
    switch (format) {
    case afThousands: text = c.ansThou; break;
    case afScientific: text = without(c.ansSci, ' '); break;
    default: text = c.ansNoThou; break;
    }
    const std::string scientific = without(c.ansSci, ' ');
    const std::size_t answerDigits = digitsReadBack(scientific.substr(0, scientific.find('E')), c.decSep);
    if (text.size() > 40 || digitsReadBack(text, c.decSep) < answerDigits)
        text = scientific;
    return text;
}

// The report's end: in a chain step the chain's earlier answer lines; then
// the answer line, the lines that say how it was made, and the version
// (in the printout the program's name and version; a chain step's printout
// has no empty lines between them).
void addReportEnd(TConversionResult& r, const TConversionRequest& q, const std::vector<std::string>& how)
{
    const std::string printVersionLine = printVersionPrefix + std::string(programVersion);
    if (q.chainStep) {
        r.memo.insert(r.memo.end(), q.chainHistory.begin(), q.chainHistory.end());
        r.print.insert(r.print.end(), q.chainHistory.begin(), q.chainHistory.end());
    }
    r.memo.push_back(r.answerLine);
    r.print.push_back(r.answerLine);
    for (const std::string& line : how) {
        r.memo.insert(r.memo.end(), {"", line});
        if (!q.chainStep)
            r.print.push_back("");
        r.print.push_back(line);
    }
    r.memo.insert(r.memo.end(), {"", programVersion});
    if (!q.chainStep)
        r.print.push_back("");
    r.print.push_back(printVersionLine);
}

} // namespace

std::string exponentText(long double x, char decimal) { return numtext::scientificText(x, 4, decimal); }

std::string errorText(long double re, char decimal)
{
    return std::isinf(re) ? std::string(noErrorText) : exponentText(re, decimal);
}

std::vector<std::string> openingLines(const std::string& fromName, const std::string& toName, const std::string& kind)
{
    std::vector<std::string> lines{"Converting from " + fromName + " to " + toName};
    if (kind == "G")
        lines.insert(lines.end(), {" ", "Enter value in the form: degrees, minutes, seconds(decimal OK)", "",
                                   "Example 1: 47,23,19.5", "Example 2: -123,17,19"});
    else if (kind == "D")
        lines.insert(lines.end(), {" ", "Enter value in the form: degrees as a decimal", "", "Example 1: 231.2343",
                                   "Example 2: -76.3421"});
    return lines;
}

TConversionResult runConversion(const TConversionRequest& q, TNumString32& speller, const TCruncher::Notifier& notifier)
{
    TConversionResult r;
    TCruncher c;
    c.decSep = q.decimal;
    c.thouSep = q.thousands;
    c.notifier = notifier;
    speller.SeparatorChar = q.thousands;
    speller.DecimalChar = q.decimal;

    const TAmount amount = readAmount(q.amount, q.decimal, q.thousands);
    if (!amount.ok()) {
        r.outcome = TConversionOutcome::notANumber;
        return r;
    }
    if (const TempCode* code = findTempCode(q.kind)) {
        // No temperature lies below the absolute zero of its scale; a
        // formula would still give a figure for it.
        const std::string_view zeroText = absoluteZeroText(code->from);
        if (amount.value < numtext::toReal(zeroText, '.')) {
            std::string zero(zeroText);
            std::replace(zero.begin(), zero.end(), '.', q.decimal);
            r.outcome = TConversionOutcome::belowAbsoluteZero;
            r.refusal = amount.text + " " + q.fromName + " is below absolute zero (" + zero + " " + q.fromName
                        + "): no temperature is lower.";
            return r;
        }
    }
    const bool factorExact = q.signif == "E" || q.kind != "rg";
    try {
        c.loadValues(amount.text, q.inputExact, q.roundMode, q.factor, q.power, factorExact, q.signif, q.kind);
        c.makeVal();
        // The engine takes a zero amount as exact by itself; the analysis
        // and the indicators say what the answer was made from.
        const bool amountExact = q.inputExact || c.inExact;

        const int format = std::clamp(q.answerFormat, 0, 3);
        r.answer = answerOf(c, format);
        r.handOn = handOnOf(c, format);

        std::string spelledLine;
        if (q.kind == "rg" && q.spelled) {
            // The engine's spellDigits is "0" for a zero amount, so the
            // words say what the user typed.
            const std::string amountWords = (c.isNeg ? "minus " : "") + trimmed(speller.convertnumber(c.spellDigits));
            std::string answerWords;
            if (r.answer == TCruncher::reTooHighText) {
                answerWords = r.answer;
            } else {
                // Blanks are no digits to the speller; the Blanks format is
                // spelled as the number it shows.
                std::string digits = without(r.answer, ' ');
                const bool negative = !digits.empty() && digits.front() == '-';
                if (negative)
                    digits.erase(0, 1);
                answerWords = (negative ? "minus " : "") + trimmed(speller.convertnumber(digits));
            }
            spelledLine = amountWords + " " + q.fromName + " is equivalent to " + answerWords + " " + q.toName;
        }

        r.answerLine = amount.text + " " + q.fromName + " is equivalent to: " + r.answer + " " + q.toName;
        const std::string factorLine = q.kind == "rg"
                                           ? "Each " + q.singular + " = " + q.factorNote + " (" + q.factor + " E"
                                                 + numtext::integerText(q.power) + ") " + q.toName + q.decimal
                                           : q.toName + " = " + c.tempFormula + ".";

        r.exactAnswer = amountExact && factorExact;
        r.roundedAnswer = !r.exactAnswer && q.roundMode != rmNone;

        if (!spelledLine.empty()) {
            r.memo.insert(r.memo.end(), {spelledLine, ""});
            r.print.insert(r.print.end(), {spelledLine, ""});
        }
        // Rounding None has no analysis: the dialog unticks the box.
        if (q.analysis && q.roundMode != rmNone) {
            for (const Row& row : analysisRows(c, q, amountExact, factorExact)) {
                r.memo.push_back(row.memo);
                r.print.push_back(row.print);
            }
            r.memo.push_back("");
            r.print.push_back("");
        }
        addReportEnd(r, q, {factorLine});
        r.outcome = TConversionOutcome::done;
    } catch (const EConvertError&) {
        r = TConversionResult{};
        r.outcome = TConversionOutcome::rounderProblem;
    } catch (const EIntOverflow&) {
        r = TConversionResult{};
        r.outcome = TConversionOutcome::parameterError;
    }
    return r;
}

TConversionResult runAngleConversion(const TConversionRequest& q)
{
    TConversionResult r;
    const std::string amount = amountText(q.amount);
    const std::optional<TAngleAnswer> a = q.kind == "D" ? decimalToDms(amount, q.decimal, q.thousands)
                                                        : dmsToDecimal(amount, q.decimal, q.thousands);
    if (!a) {
        r.outcome = TConversionOutcome::angleNotRead;
        return r;
    }
    r.answer = a->answer;
    r.handOn = a->handOn;
    r.answerLine = amount + " " + q.fromName + " is equivalent to: " + r.answer + " " + q.toName;
    addReportEnd(r, q, {});
    r.outcome = TConversionOutcome::done;
    return r;
}

} // namespace kemto::conversion
