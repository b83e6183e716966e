/*
 * Looks up an SI prefix by panel tag and builds from it the panel's caption, the multiple's name
 * and power, and the sentences shown about it. multipleOf produces the TMultiple that
 * alteredConversionLine then puts into words.
 */
#include "conversion/engine/siprefix.h"

#include "platform/core/numtext.h"

namespace kemto::conversion {

// The position is the tag less one, so entries must keep their order; the powers step by 1 around
// the base unit and by 3 beyond milli and kilo, so they cannot be computed from the tag.
const std::array<TPrefix, prefixCount> prefixTable{{
    {"yocto", -24, "y"}, {"zepto", -21, "z"},     {"atto", -18, "a"}, {"femto", -15, "f"}, {"pico", -12, "p"},
    {"nano", -9, "n"},   {"micro", -6, "\u00B5"}, {"milli", -3, "m"}, {"centi", -2, "c"},  {"deci", -1, "d"},
    {"", 0, ""},         {"deka", 1, "da"},       {"hecto", 2, "h"},  {"kilo", 3, "k"},    {"mega", 6, "M"},
    {"giga", 9, "G"},    {"tera", 12, "T"},       {"peta", 15, "P"},  {"exa", 18, "E"},    {"zetta", 21, "Z"},
    {"yotta", 24, "Y"},
}};

const TPrefix& prefixOfTag(int tag)
{
    if (tag < 1 || tag > prefixCount)
        tag = 11;
    return prefixTable[static_cast<std::size_t>(tag - 1)];
}

std::string pluralName(const std::string& name)
{
    if (!name.empty()) {
        const char last = name.back();
        if (last == 's' || last == 'x' || last == 'z')
            return name;
    }
    return name + "s";
}

std::string panelCaption(int tag, const std::string& baseName, const std::string& baseChar)
{
    const TPrefix& p = prefixOfTag(tag);
    return std::string(p.name) + baseName + "\n" + p.symbol + baseChar + "\n" + numtext::integerText(p.power);
}

TMultiple multipleOf(int tag, int basePower, const std::string& baseName, int factorPower)
{
    const TPrefix& p = prefixOfTag(tag);
    TMultiple m;
    m.chosenPower = p.power;
    // The prefix goes on first, but the unit's own ending decides the plural: kilohertz stays,
    // kilometer gains an s.
    m.newName = pluralName(std::string(p.name) + baseName);
    // With meters (base power 0) and a factor of 2.54 E-2, centi gives 0 + 2 - 2 = 0, so 2.54 E0
    // centimeters.
    m.newPower = basePower - p.power + factorPower;
    return m;
}

std::string sentenceEnd(bool exactFactor) { return exactFactor ? " (exactly)." : "."; }

std::string alteredConversionLine(const std::string& singular, const std::string& factorText, const TMultiple& m,
                                  bool exactFactor)
{
    return "   Altered Conversion: One " + singular + " is equivalent to " + factorText + " E"
           + numtext::integerText(m.newPower) + " " + m.newName + sentenceEnd(exactFactor);
}

std::string instructionLine(const std::string& baseName)
{
    return "   Click to select multiple or submultiple of " + pluralName(baseName) + ".";
}

} // namespace kemto::conversion
