#pragma once
// The catalogue computed from its source: every unit, and a factor from
// every unit to every other unit of its quantity, both ways.
//
// A quantity is the set of units whose defining factors lead to one SI unit.
// A unit's value is the product of the defining factors on the way there; it
// is exact when every one of them is, and otherwise carries as many
// significant digits as the fewest of its inexact factors. The factor from
// unit a to unit b is value(a) / value(b), worked out exactly:
//   - both exact, and the quotient ends within the factor field: exact ("E");
//   - both exact, and it does not end (foot to mile): 15 significant digits;
//   - otherwise: rounded to the fewer significant digits of the two.
// A published direct factor between two units takes the place of the
// quotient for that pair and its reverse; the reverse of an exact direct
// factor follows the two exact rules above.

#include "data/catalogue/source.h"

#include <string>
#include <vector>

namespace kemto::data::catalogue {

// FACTOR is 30 characters: the digits and the point.
inline constexpr int factorDigitsMax = 29;
// Significant digits of an exact quotient that does not end.
inline constexpr int endlessDigits = 15;

struct AreaRecord {
    std::string code;        // SCIAREACOD
    std::string description; // AREADESCRI
    int group = 0;           // GENAREACOD
    std::string groupName;   // GENAREA
};

struct UnitRecord {
    long code = 0;             // UCODE
    std::string longName;      // LONG
    std::string singular;      // SINGULAR
    std::string abbr;          // ABBR
    bool si = false;           // SI
    std::string area;          // SAC
    int group = 0;             // GC
    int baseNum = noMultiples; // BASENUM
    std::string baseName;      // BASENAME
    std::string baseChar;      // BASECHAR
    bool hasFactors = false;   // TARGET "T" and GOTTARGET
    SourcePlace place;
};

struct FactorRecord {
    std::string source;       // SOURCEUNIT
    std::string target;       // TARGETUNIT
    long sourceCode = 0;      // SCODE
    long targetCode = 0;      // TCODE
    std::string factor;       // FACTOR: "3.048"
    int power = 0;            // POWER
    std::string significance; // SIGNIFICAN: "E" or the number of digits
    bool multiple = false;    // MULTIPLE "T": the target is a decimal multiple of another unit
    char recType = ' ';       // RECTYPE: 'D', 'G' or blank
};

struct Catalogue {
    std::vector<AreaRecord> areas;
    std::vector<UnitRecord> units;     // in the order of the source
    std::vector<FactorRecord> factors; // by source unit, then target name
    long lastCode = 0;                 // LASTCOUN's UCODE
};

// Throws ECatalogueError naming the file and line of the first fault.
Catalogue computeCatalogue(const CatalogueSource& source);

} // namespace kemto::data::catalogue
