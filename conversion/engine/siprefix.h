#pragma once
// The SI multiple chooser's rules: the 21 prefixes from yocto to yotta, the
// names and symbols their panels show, and what choosing one does to the
// current conversion. A target unit that is itself prefixed (kilometers,
// base power 3) is converted by the difference of the two prefixes: one inch
// is 2.54 E-5 kilometers, and choosing milli there gives 2.54 E1
// millimeters.

#include <array>
#include <string>

namespace kemto::conversion {

struct TPrefix {
    const char* name;   // "kilo"; empty for the base unit itself
    int power;          // 3
    const char* symbol; // "k" (UTF-8: micro is the micro sign)
};

// Indexed by a panel's tag less one: tag 1 yocto ... tag 11 the base unit
// ... tag 21 yotta.
inline constexpr int prefixCount = 21;
extern const std::array<TPrefix, prefixCount> prefixTable;
const TPrefix& prefixOfTag(int tag); // tags outside 1..21 count as 11

// The plural of a unit name: an "s" appended, except after a name that
// already ends in "s", "x" or "z" (siemens, lux, hertz stay as they are).
std::string pluralName(const std::string& name);

// What a panel shows: three lines, the prefixed name, the prefixed symbol
// and the power ("kilometer\nkm\n3").
std::string panelCaption(int tag, const std::string& baseName, const std::string& baseChar);

// What choosing a panel gives.
struct TMultiple {
    int chosenPower = 0; // the prefix's power
    int newPower = 0;    // the factor's power for the multiple
    std::string newName; // the multiple's plural name
};

// basePower: the target unit's own prefix power (BASENUM); factorPower: the
// factor row's power of ten.
TMultiple multipleOf(int tag, int basePower, const std::string& baseName, int factorPower);

// The end of a sentence that names the multiple: " (exactly)." for an exact
// factor, else ".".
std::string sentenceEnd(bool exactFactor);

// "   Altered Conversion: One inch is equivalent to 2.54 E-5 kilometers."
std::string alteredConversionLine(const std::string& singular, const std::string& factorText, const TMultiple& m,
                                  bool exactFactor);

// "   Click to select multiple or submultiple of meters."
std::string instructionLine(const std::string& baseName);

} // namespace kemto::conversion
