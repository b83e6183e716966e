/*
 * Turns the tab-separated tables into records and stops at the first fault with an ECatalogueError
 * that names file and line. splitTable cuts a text into checked fields, and parseCatalogueSource
 * and parseSupersededFactors then read those fields by position. Each record keeps its
 * SourcePlace, so that later messages can point to the line too. Links between tables, such as a
 * unit's area code, are stored as read and not looked up here. The functions that take a folder
 * only load the texts and pass them on to the same parsers.
 */
#include "data/catalogue/source.h"

#include "data/catalogue/exact.h"
#include "platform/core/numtext.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kemto::data::catalogue {

namespace {

// Declared noreturn because callers such as readFlag end with it and have no value to return after
// it.
[[noreturn]] void fail(const SourcePlace& at, const std::string& what)
{
    throw ECatalogueError(at.describe() + ": " + what);
}

struct Line {
    SourcePlace place;
    std::vector<std::string> fields;
};

// Lines of a tab-separated table; blank lines and lines starting with # are
// skipped. No quoting: a field is everything between two tabs.
std::vector<Line> splitTable(const std::string& file, const std::string& text, size_t fieldCount)
{
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // The files are read in binary, so a CRLF ending leaves its carriage return here. It goes
        // before the test for a blank line, which would otherwise see one character.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.empty() || raw.front() == '#')
            continue;
        Line line{{file, number}, {}};
        size_t start = 0;
        // The piece after the last tab is a field as well, so a line ending in a tab has an empty
        // last field and is refused below, not shortened by one.
        while (true) {
            size_t tab = raw.find('\t', start);
            line.fields.push_back(raw.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (line.fields.size() != fieldCount)
            fail(line.place, "expected " + std::to_string(fieldCount) + " fields separated by tabs, found "
                                 + std::to_string(line.fields.size()));
        for (size_t i = 0; i < line.fields.size(); ++i) {
            const std::string& f = line.fields[i];
            if (f.empty())
                fail(line.place, "field " + std::to_string(i + 1) + " is empty (write - for an empty value)");
            if (f.front() == ' ' || f.back() == ' ')
                fail(line.place, "field " + std::to_string(i + 1) + " begins or ends with a blank: '" + f + "'");
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Undoes the "-" that the tables have to write because splitTable refuses empty fields.
std::string orEmpty(const std::string& field) { return field == "-" ? std::string() : field; }

long readInteger(const SourcePlace& at, const std::string& what, const std::string& text)
{
    // Read as long long and compared with the limits of long, so the cast below cannot change the
    // value where long is the narrower type.
    long long value = 0;
    if (numtext::readInteger(text, value) != numtext::ReadStatus::ok || value < std::numeric_limits<long>::min()
        || value > std::numeric_limits<long>::max())
        fail(at, what + " '" + text + "' is not a whole number");
    return static_cast<long>(value);
}

bool readFlag(const SourcePlace& at, const std::string& what, const std::string& text)
{
    if (text == "T")
        return true;
    if (text == "F")
        return false;
    fail(at, what + " must be T or F, not '" + text + "'");
}

void checkWidth(const SourcePlace& at, const std::string& what, const std::string& text, int width)
{
    if (characterCount(text) > width)
        fail(at, what + " '" + text + "' is longer than " + std::to_string(width) + " characters");
}

// Long names are typed to find them, so they hold only what a keyboard
// gives without effort: lower-case ASCII letters, digits and a little
// punctuation, single blanks between words.
void checkLongName(const SourcePlace& at, const std::string& name)
{
    checkWidth(at, "the long name", name, longWidth);
    // Going byte by byte is enough: each byte of a multi-byte UTF-8 character lies outside the
    // allowed set, so such a name fails at the first one. Blanks at either end have been refused
    // by splitTable already.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '
                        || std::string_view("(),.'-/&+").find(c) != std::string_view::npos;
        if (!ok)
            fail(at, "the long name '" + name + "' holds '" + std::string(1, c)
                         + "'; long names are lower-case ASCII letters, digits, blanks and ( ) , . ' - / & +");
    }
    if (name.find("  ") != std::string::npos)
        fail(at, "the long name '" + name + "' holds two blanks in a row");
}

// A figure as NIST prints it: one digit from 1 to 9, optionally a point and
// digits, optionally E and the power of ten ("8.616409E4", "1.0").
Figure readFigure(const SourcePlace& at, const std::string& text)
{
    const size_t e = text.find('E');
    const std::string m = text.substr(0, e);
    // A length of 2 never passes, so "8." and "86" are both refused; a point must be followed by
    // at least one digit.
    const bool form = m.size() >= 1 && m[0] >= '1' && m[0] <= '9'
                      && (m.size() == 1
                          || (m.size() >= 3 && m[1] == '.'
                              && std::all_of(m.begin() + 2, m.end(), [](char c) { return c >= '0' && c <= '9'; })));
    if (!form)
        fail(at, "the figure '" + text
                     + "' is not written as one digit from 1 to 9, a point and digits, and E with "
                       "its power of ten");
    Figure f;
    f.text = text;
    const int exponent = e == std::string::npos
                             ? 0
                             : static_cast<int>(readInteger(at, "the figure's power of ten", text.substr(e + 1)));
    if (exponent < -400 || exponent > 400)
        fail(at, "the figure '" + text + "' has a power of ten past 400");
    // The point is not a digit: "8.616409" has 8 characters and 7 digits. With E4 the value is
    // 86164.09, held exactly.
    f.digits = static_cast<int>(m.size() == 1 ? 1 : m.size() - 1);
    f.value = parseDecimal(m) * powerOfTen(exponent);
    return f;
}

// 0 lets a base unit without a prefix through. noMultiples is not in the list, so a line has to
// write - for it and cannot give 100 as a number.
constexpr int prefixPowers[] = {-24, -21, -18, -15, -12, -9, -6, -3, -2, -1, 0, 1, 2, 3, 6, 9, 12, 15, 18, 21, 24};

// Binary, so the bytes reach the parser unchanged. An empty file gives an empty text, which parses
// as a table without lines.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ECatalogueError("The catalogue source " + path.string() + " cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// In é, bytes C3 A9, the first gives C0 under the mask and counts, the second gives 80 and does
// not, so the text has 1 character.
int characterCount(const std::string& utf8)
{
    // Every byte that does not continue a multi-byte sequence starts a character.
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

CatalogueSource parseCatalogueSource(const SourceTexts& texts)
{
    CatalogueSource src;

    for (Line& l : splitTable("groups.tsv", texts.groups, 2)) {
        GroupSource g;
        g.place = l.place;
        g.number = static_cast<int>(readInteger(l.place, "the group number", l.fields[0]));
        if (g.number < 1 || g.number > 7)
            fail(l.place, "the subject groups are numbered 1 to 7, not " + l.fields[0]);
        g.name = l.fields[1];
        checkWidth(l.place, "the group name", g.name, groupNameWidth);
        src.groups.push_back(std::move(g));
    }

    for (Line& l : splitTable("areas.tsv", texts.areas, 3)) {
        AreaSource a;
        a.place = l.place;
        a.code = l.fields[0];
        if (a.code.size() != static_cast<size_t>(areaCodeWidth)
            || !std::all_of(a.code.begin(), a.code.end(),
                            [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
            fail(l.place, "an area code is three capital letters or digits, not '" + a.code + "'");
        a.group = static_cast<int>(readInteger(l.place, "the subject group", l.fields[1]));
        a.description = l.fields[2];
        checkWidth(l.place, "the area description", a.description, areaDescriptionWidth);
        src.areas.push_back(std::move(a));
    }

    for (Line& l : splitTable("units.tsv", texts.units, 10)) {
        UnitSource u;
        u.place = l.place;
        u.code = readInteger(l.place, "the unit code", l.fields[0]);
        if (u.code < 1)
            fail(l.place, "unit codes are positive, not " + l.fields[0]);
        u.longName = l.fields[1];
        checkLongName(l.place, u.longName);
        u.singular = l.fields[2];
        checkWidth(l.place, "the singular name", u.singular, singularWidth);
        u.abbr = orEmpty(l.fields[3]);
        checkWidth(l.place, "the abbreviation", u.abbr, abbrWidth);
        u.si = readFlag(l.place, "the SI flag", l.fields[4]);
        u.multiple = readFlag(l.place, "the multiple flag", l.fields[5]);
        u.area = l.fields[6];
        // A - leaves baseNum at noMultiples, its default. The two fields after it must then be -
        // as well, so a half-filled line is caught.
        if (l.fields[7] == "-") {
            if (l.fields[8] != "-" || l.fields[9] != "-")
                fail(l.place, "a unit that offers no multiples (basenum -) has no base name or symbol");
        } else {
            u.baseNum = static_cast<int>(readInteger(l.place, "the prefix power", l.fields[7]));
            if (std::find(std::begin(prefixPowers), std::end(prefixPowers), u.baseNum) == std::end(prefixPowers))
                fail(l.place, "the prefix power " + l.fields[7] + " is not the power of an SI prefix");
            u.baseName = orEmpty(l.fields[8]);
            u.baseChar = orEmpty(l.fields[9]);
            if (u.baseName.empty() || u.baseChar.empty())
                fail(l.place, "a unit that offers multiples needs the base unit's name and symbol");
            checkWidth(l.place, "the base name", u.baseName, baseNameWidth);
            checkWidth(l.place, "the base symbol", u.baseChar, baseCharWidth);
            // Tested only in this branch: a unit that is not SI passes by writing - for the prefix
            // power.
            if (!u.si)
                fail(l.place, "only SI units offer SI multiples");
        }
        src.units.push_back(std::move(u));
    }

    for (Line& l : splitTable("definitions.tsv", texts.definitions, 5)) {
        DefinitionSource d;
        d.place = l.place;
        d.unit = l.fields[0];
        const std::string& quantity = l.fields[1];
        const std::string& definition = l.fields[2];
        const std::string& figure = l.fields[3];
        d.note = orEmpty(l.fields[4]);
        // The quantity column decides first. Under SI the definition is read as a dimension
        // whatever it says, and d.quantity stays empty. Elsewhere the word "measured" in the
        // definition column marks a unit known only by its figure, and other text has to parse as
        // an expression.
        if (quantity == "SI") {
            d.kind = DefinitionKind::SI;
            if (figure != "-")
                fail(l.place, "the SI unit of a quantity is exact; it has no figure (write -)");
        } else {
            d.quantity = quantity;
            d.kind = definition == "measured" ? DefinitionKind::Measured : DefinitionKind::Exact;
        }
        if (d.kind != DefinitionKind::Measured) {
            // Definition::parse knows only the text, so its std::invalid_argument is turned into
            // an ECatalogueError with the line's place. Other exceptions pass through.
            try {
                d.definition = Definition::parse(definition, d.kind == DefinitionKind::SI
                                                                 ? Definition::Form::Dimension
                                                                 : Definition::Form::Expression);
            } catch (const std::invalid_argument& e) {
                fail(l.place, e.what());
            }
        }
        // An exact unit may carry a figure as well; only a measured one must, since it has no
        // definition to take a value from.
        if (figure != "-")
            d.figure = readFigure(l.place, figure);
        else if (d.kind == DefinitionKind::Measured)
            fail(l.place, "a measured unit needs its figure");
        src.definitions.push_back(std::move(d));
    }

    for (Line& l : splitTable("angles.tsv", texts.angles, 4)) {
        AngleRecordSource a;
        a.place = l.place;
        a.from = l.fields[0];
        a.to = l.fields[1];
        if (l.fields[2] == "D")
            a.kind = AngleRecordKind::D;
        else if (l.fields[2] == "G")
            a.kind = AngleRecordKind::G;
        else
            fail(l.place, "an angle record is D or G, not '" + l.fields[2] + "'");
        a.note = orEmpty(l.fields[3]);
        src.angles.push_back(std::move(a));
    }
    return src;
}

std::vector<SupersededFactor> parseSupersededFactors(const std::string& text)
{
    std::vector<SupersededFactor> out;
    for (Line& l : splitTable("superseded.tsv", text, 6)) {
        SupersededFactor f;
        f.place = l.place;
        f.edition = l.fields[0];
        f.sourceCode = readInteger(l.place, "the source unit's code", l.fields[1]);
        f.targetCode = readInteger(l.place, "the target unit's code", l.fields[2]);
        // Factor and significance stay text because updateCatalogueFactors compares them with the
        // table as strings: "1.0" and "1.00" are different factors there. A - is kept as it is,
        // not read as empty.
        f.factor = l.fields[3];
        f.power = static_cast<int>(readInteger(l.place, "the power of ten", l.fields[4]));
        f.significance = l.fields[5];
        out.push_back(std::move(f));
    }
    return out;
}

// Kept apart from readCatalogueSource, which therefore works in a folder without superseded.tsv.
std::vector<SupersededFactor> readSupersededFactors(const std::filesystem::path& dir)
{
    return parseSupersededFactors(readText(dir / "superseded.tsv"));
}

CatalogueSource readCatalogueSource(const std::filesystem::path& dir)
{
    // The braces fill SourceTexts in the order its members are declared. All five are strings, so
    // a swapped pair would compile and only show up as a fault in the wrong table. All files are
    // loaded before the first one is parsed.
    return parseCatalogueSource(SourceTexts{readText(dir / "groups.tsv"), readText(dir / "areas.tsv"),
                                            readText(dir / "units.tsv"), readText(dir / "definitions.tsv"),
                                            readText(dir / "angles.tsv")});
}

} // namespace kemto::data::catalogue
