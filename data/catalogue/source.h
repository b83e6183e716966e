#pragma once
// The catalogue's source: the text tables in data/catalogue (units.tsv,
// factors.tsv, areas.tsv, groups.tsv). Reading checks each line on its own
// (fields, widths, forms); the checks that need the whole catalogue are made
// when the catalogue is computed (catalogue.h).

#include "platform/core/exceptions.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kemto::data::catalogue {

// A fault in the catalogue's source, naming the file and line.
class ECatalogueError : public kemto::Exception {
public:
    using Exception::Exception;
};

struct SourcePlace {
    std::string file;
    int line = 0;
    std::string describe() const { return file + " line " + std::to_string(line); }
};

struct GroupSource {
    SourcePlace place;
    int number = 0;
    std::string name;
};

struct AreaSource {
    SourcePlace place;
    std::string code;
    int group = 0;
    std::string description;
};

// "No multiples" in the unit list's BASENUM.
inline constexpr int noMultiples = 100;

struct UnitSource {
    SourcePlace place;
    long code = 0;
    std::string longName;
    std::string singular;
    std::string abbr; // empty when the unit has no symbol
    bool si = false;
    bool multiple = false;
    std::string area;
    int baseNum = noMultiples;
    std::string baseName;
    std::string baseChar;
};

enum class FactorKind { Defines, Direct, AngleD, AngleG };

struct FactorSource {
    SourcePlace place;
    std::string unit;
    std::string reference;
    std::string mantissa;
    int exponent = 0;
    bool exact = false;
    FactorKind kind = FactorKind::Defines;
    std::string note;
};

struct CatalogueSource {
    std::vector<GroupSource> groups;
    std::vector<AreaSource> areas;
    std::vector<UnitSource> units;
    std::vector<FactorSource> factors;
};

// Widths of the catalogue tables' fields that the source fills.
inline constexpr int longWidth = 37;
inline constexpr int singularWidth = 40; // of 66: the conversion windows show 40
inline constexpr int abbrWidth = 24;
inline constexpr int baseNameWidth = 9;
inline constexpr int baseCharWidth = 2;
inline constexpr int areaCodeWidth = 3;
inline constexpr int areaDescriptionWidth = 55;
inline constexpr int groupNameWidth = 31;

// Reads the four files from dir. Throws ECatalogueError naming the file and
// line of the first fault.
CatalogueSource readCatalogueSource(const std::filesystem::path& dir);

// The same from texts (file names only label the messages).
CatalogueSource parseCatalogueSource(const std::string& groups, const std::string& areas, const std::string& units,
                                     const std::string& factors);

// Characters of a UTF-8 text (what a cp1252 field holds of it).
int characterCount(const std::string& utf8);

} // namespace kemto::data::catalogue
