/*
 * Works out the label and box texts for one factor row, together with the kind code and factor
 * text handed on. Rows of type D or G are settled first and return at once. For the rest, the pair
 * of unit names decides between a temperature formula, shown by its zero point, and a plain
 * factor, shown with its power. A plain factor must first read as a number, or the row ends as
 * invalid with no box filled.
 */
#include "conversion/engine/factorsentence.h"

#include "conversion/engine/exactdecimal.h"
#include "conversion/engine/tempgetter.h"
#include "platform/core/numtext.h"

namespace kemto::conversion {

// "3.048" becomes "3048", so the result no longer has the factor's size; it serves only for the
// number test and the message.
std::string reduceFactorText(const std::string& factor)
{
    std::string reduced;
    for (char c : factor)
        if (c != ' ' && c != '.')
            reduced += c;
    return reduced;
}

bool factorReadsAsNumber(const std::string& reduced)
{
    long double value = 0;
    return numtext::readReal(reduced, '.', value) == numtext::ReadStatus::ok;
}

std::string formatOffset(long double value, char thousands, char decimal)
{
    const std::string text = numtext::fixedText(value, 4);
    const bool negative = !text.empty() && text.front() == '-';
    const size_t point = text.find('.');
    // The sign is kept out of the grouping, or -123 would count as four characters and come out
    // with a separator right after the minus.
    std::string whole = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
    const std::string fraction = text.substr(point + 1);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in wherever a multiple of three digits is still to come: in 1234 that
        // is before the 2.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += thousands;
        grouped += whole[i];
    }
    return (negative ? "-" : "") + grouped + decimal + fraction;
}

namespace {

// The box shows a zero point with four decimals; only one that ends within
// them is shown exactly (32 and 273.15 are, -17.7778 is -17.777… cut).
bool zeroPointShownExactly(const TempCode& code)
{
    // A remainder at the fourth decimal sets cutShort: 160 / 9 leaves one after 17.7777, 160 / 5 =
    // 32 does not. The -4 must match the number of decimals formatOffset writes.
    return !exact::divide(exact::decimalOfText(code.offset), code.div, -4).cutShort;
}

} // namespace

Sentence buildSentence(const FactorRow& row, char decimal, char thousands)
{
    Sentence s;
    const std::string temperatureFactor = std::string("1") + decimal + "0000";
    const std::string sourceName = row.fromSingular.empty() ? row.fromLong : row.fromSingular;

    // front() on an empty string is undefined, so an empty type becomes a character that matches
    // neither letter.
    const char recType = row.recType.empty() ? '\0' : row.recType.front();
    if (recType == 'D' || recType == 'G') {
        s.kind = SentenceKind::angle;
        s.kindCode = std::string(1, recType);
        s.edFactor = "NA";
        s.edFromName = row.fromLong;
        s.edTargname = row.targetUnit + decimal;
        return s;
    }

    s.lbl2 = " is equivalent to ";
    // A pair of temperature scales converts by its offset formula; any other
    // pair, a temperature source with another kind of target included, by
    // its factor.
    const std::string tempCode = TempPairCode(row.fromLong, row.targetUnit);
    const bool temperature = findTempCode(tempCode) != nullptr;
    s.lbl1 = temperature ? "Zero" : "One";

    if (!temperature) {
        const std::string reduced = reduceFactorText(row.factor);
        if (!factorReadsAsNumber(reduced)) {
            s.kind = SentenceKind::invalid;
            s.reducedFactor = reduced;
            // Both labels were filled above; emptying them again makes the window keep the texts
            // it shows.
            s.lbl1.reset();
            s.lbl2.reset();
            return s;
        }
        s.kind = SentenceKind::ordinary;
        std::string text = row.factor;
        for (char& c : text)
            if (c == '.')
                c = decimal;
        s.factorText = text;
        s.kindCode = "rg";
        // A factor of 3.048 with power -1 reads "3.048 E-1".
        s.edFactor = text + " E" + numtext::integerText(row.power);
    } else {
        s.kind = SentenceKind::temperature;
        s.kindCode = tempCode;
        s.factorText = temperatureFactor;
        const std::optional<long double> zero = tempZeroPoint(s.kindCode);
        s.edFactor = formatOffset(zero.value_or(0), thousands, decimal);
    }

    // "(exactly)" only where the figure shown is the exact one.
    const TempCode* code = findTempCode(s.kindCode);
    // With no temperature code the significance alone decides; a temperature pair marked "E" must
    // also have a zero point that fits the box.
    const bool shownExactly = row.signif == "E" && (!code || zeroPointShownExactly(*code));
    s.edFromName = sourceName;
    s.edTargname = row.targetUnit + (shownExactly ? std::string(" (exactly).") : std::string(1, decimal));
    return s;
}

} // namespace kemto::conversion
