#pragma once
// The catalogue computed from its source: every unit, and a factor from
// every unit to every other unit of its quantity, both ways.
//
// A quantity is the set of units whose definitions name one SI unit as their
// quantity. Each unit's value in that SI unit is worked out from its
// definition: a rational times a power of pi times the measured values it
// rests on. A measured value is known to lie among the numbers that round
// to its figure, and to every figure given for a unit defined from it alone. The
// factor from unit a to unit b is value(a) / value(b):
//   - a rational that ends within the factor field: exact ("E");
//   - a rational that does not end (foot to mile), or one times a power of
//     pi (degree to radian): 15 significant digits, every one of them true;
//   - one that rests on measured values: the digits to which every value
//     their ranges allow rounds alike, at most 15; a factor of which not
//     even the first digit is known is left out, and listed as such.
// Measured values that cancel leave an exact factor (sidereal hour to
// sidereal minute).

#include "data/catalogue/source.h"

#include <string>
#include <vector>

namespace kemto::data::catalogue {

// FACTOR is 30 characters: the digits and the point.
inline constexpr int factorDigitsMax = 29;
// Significant digits of an exact quotient that does not end, and the most a
// factor resting on measured values states.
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
    // Pairs of units of one quantity whose factor is not known to a single
    // digit (source, target): they get no factor row.
    std::vector<std::pair<std::string, std::string>> unknown;
};

// Throws ECatalogueError naming the file and line of the first fault.
Catalogue computeCatalogue(const CatalogueSource& source);

} // namespace kemto::data::catalogue
