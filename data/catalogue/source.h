#pragma once
// The catalogue's source: the text tables in data/catalogue (units.tsv,
// definitions.tsv, angles.tsv, areas.tsv, groups.tsv). Reading checks each
// line on its own (fields, widths, forms, definitions that read); the checks
// that need the whole catalogue are made when the catalogue is computed
// (catalogue.h).

#include "data/catalogue/definition.h"
#include "platform/core/exceptions.h"

#include <filesystem>
#include <optional>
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

// How a unit is known.
enum class DefinitionKind {
    SI,       // the SI unit of its quantity; the definition is its dimension
    Exact,    // an exact expression of numbers, pi and other units
    Measured, // only as NIST's rounded figure
};

// A figure as NIST prints it: every digit significant.
struct Figure {
    std::string text; // "8.616409E4"
    mpq_class value;
    int digits = 0;
};

struct DefinitionSource {
    SourcePlace place;
    std::string unit;
    std::string quantity; // the SI unit of its quantity; empty for an SI unit
    DefinitionKind kind = DefinitionKind::Exact;
    std::optional<Definition> definition; // none when measured
    std::optional<Figure> figure;
    std::string note;
};

enum class AngleRecordKind { D, G };

struct AngleRecordSource {
    SourcePlace place;
    std::string from;
    std::string to;
    AngleRecordKind kind = AngleRecordKind::D;
    std::string note;
};

struct CatalogueSource {
    std::vector<GroupSource> groups;
    std::vector<AreaSource> areas;
    std::vector<UnitSource> units;
    std::vector<DefinitionSource> definitions;
    std::vector<AngleRecordSource> angles;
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

// The source's files, as texts.
struct SourceTexts {
    std::string groups;
    std::string areas;
    std::string units;
    std::string definitions;
    std::string angles;
};

// Reads the five files from dir. Throws ECatalogueError naming the file and
// line of the first fault.
CatalogueSource readCatalogueSource(const std::filesystem::path& dir);

// The same from texts (file names only label the messages).
CatalogueSource parseCatalogueSource(const SourceTexts& texts);

// A factor an earlier edition shipped and this edition corrects
// (superseded.tsv).
struct SupersededFactor {
    SourcePlace place;
    std::string edition; // YYYY-MM-DD
    long sourceCode = 0;
    long targetCode = 0;
    std::string factor;
    int power = 0;
    std::string significance;
};

std::vector<SupersededFactor> parseSupersededFactors(const std::string& text);
// superseded.tsv of the source folder dir.
std::vector<SupersededFactor> readSupersededFactors(const std::filesystem::path& dir);

// Characters of a UTF-8 text (what a cp1252 field holds of it).
int characterCount(const std::string& utf8);

} // namespace kemto::data::catalogue
