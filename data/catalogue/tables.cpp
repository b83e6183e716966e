/*
 * Stores a computed catalogue in encrypted DBF tables and brings the factors of an existing set up
 * to date. writeCatalogueTables builds new tables in a scratch folder, moves them into place only
 * when all are complete, and takes back those already moved if a move fails.
 * updateCatalogueFactors works on FACTORS.DBF in place: it passes over the user's records and
 * changes a record only when its values are listed as superseded. Both register the table layouts
 * before they touch a table. The marks that writeFactors sets are those by which the update tells
 * the two kinds of record apart.
 */
#include "data/catalogue/tables.h"

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <system_error>
#include <unistd.h>

namespace kemto::data::catalogue {

namespace fs = std::filesystem;
using xbase::Date;
using xbase::RecordBuffer;
using xbase::TApollo;

namespace {

// Origin of the shipped factors in DATASOURCE; 3 marks the user's own.
constexpr int catalogueDataSource = 1;
constexpr int userDataSource = 3;

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool tableExists(const fs::path& dir, const std::string& name)
{
    std::error_code ec;
    const std::string want = lower(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == want)
            return true;
    return false;
}

// A folder of our own beside the tables, removed with everything in it.
class ScratchDir {
public:
    // Made inside the parent folder so that the finished files can be renamed or linked into
    // place, which does not work across file systems. mkdtemp writes the chosen name over the six
    // X's, hence the string that can be changed.
    explicit ScratchDir(const fs::path& parent)
    {
        std::string pattern = (parent / ".catalogue-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw fs::filesystem_error("cannot make a folder for the new catalogue", parent,
                                       std::error_code(errno, std::generic_category()));
        path_ = pattern;
    }
    // Runs after failures too, while an exception may be on its way, so it uses the form of
    // remove_all that reports through ec and does not throw.
    ~ScratchDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Moves a file to a name that must not exist yet: whatever appeared there
// meanwhile is kept, and the move fails.
void moveNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // These two codes mean that the kernel or file system lacks the call or its flag. Any other
    // failure, a name already taken (EEXIST) among them, is final.
    if (errno != EINVAL && errno != ENOSYS)
        throw fs::filesystem_error("cannot move the new table into place", from, to,
                                   std::error_code(errno, std::generic_category()));
    // File systems without the no-replace rename: a hard link fails the same way.
    if (::link(from.c_str(), to.c_str()) != 0)
        throw fs::filesystem_error("cannot move the new table into place", from, to,
                                   std::error_code(errno, std::generic_category()));
    ::unlink(from.c_str());
}

// Makes one new table and fills it. The constructor creates the file from its registered layout,
// encrypts it while it is still empty, and only then opens it and sets the password for the
// records to come. Callers look up their fields, append, and close.
class TableWriter {
public:
    TableWriter(const fs::path& dir, const std::string& name, const std::string& password) : name_(name)
    {
        const xbase::TableLayout* layout = xbase::findLayout(name);
        if (!layout)
            throw ECatalogueError("No layout is registered for " + name);
        TApollo::CreateTable(dir.string(), name, layout->fields);
        TApollo::EncryptTable(dir.string(), name, password);
        table_.Open(dir.string(), name, true);
        table_.SetPassword(password);
    }

    // The writers look up all their fields before the first append, so a layout that lacks one
    // stops the run before a record is written.
    int field(const char* fieldName) const
    {
        const int i = table_.FieldIndex(fieldName);
        if (i < 0)
            throw ECatalogueError("The layout of " + name_ + " has no field " + fieldName);
        return i;
    }

    // Fills a blank record through fill and appends it; a value the table
    // cannot hold is reported with where it came from.
    void append(const std::function<void(RecordBuffer&)>& fill, const std::string& origin)
    {
        RecordBuffer r = table_.BlankRecord();
        try {
            fill(r);
        } catch (const xbase::EXBaseError& e) {
            throw ECatalogueError(origin + ": " + e.what());
        }
        table_.Append(r);
    }

    void close() { table_.Close(); }

private:
    std::string name_;
    TApollo table_;
};

// The fields of FACTORS.DBF that updating reads and writes.
struct TableFields {
    explicit TableFields(const TApollo& t)
    {
        auto at = [&](const char* name) {
            const int i = t.FieldIndex(name);
            if (i < 0)
                throw ECatalogueError("FACTORS.DBF has no field " + std::string(name)
                                      + ": it is not a catalogue table");
            return i;
        };
        source = at("SOURCEUNIT");
        target = at("TARGETUNIT");
        scode = at("SCODE");
        tcode = at("TCODE");
        editable = at("EDITABLE");
        dataSource = at("DATASOURCE");
        factor = at("FACTOR");
        power = at("POWER");
        significance = at("SIGNIFICAN");
        exact = at("EXACT");
        created = at("CREATED_DA");
        recType = at("RECTYPE");
    }
    int source, target, scode, tcode, editable, dataSource, factor, power, significance, exact, created, recType;
};

void writeAreas(const Catalogue& c, const fs::path& dir, const std::string& password)
{
    TableWriter t(dir, "SCIGENID.DBF", password);
    const int descr = t.field("AREADESCRI"), code = t.field("SCIAREACOD"), group = t.field("GENAREACOD"),
              groupName = t.field("GENAREA");
    for (const AreaRecord& a : c.areas)
        t.append(
            [&](RecordBuffer& r) {
                r.SetString(descr, a.description);
                r.SetString(code, a.code);
                r.SetNumber(group, a.group);
                r.SetString(groupName, a.groupName);
            },
            "area " + a.code);
    t.close();
}

void writeUnits(const Catalogue& c, const fs::path& dir, const std::string& password, const Date& date)
{
    TableWriter t(dir, "UNITS.DBF", password);
    const int target = t.field("TARGET"), longName = t.field("LONG"), code = t.field("UCODE"),
              gotTarget = t.field("GOTTARGET"), singular = t.field("SINGULAR"), abbr = t.field("ABBR"),
              si = t.field("SI"), sac = t.field("SAC"), gc = t.field("GC"), created = t.field("CREATION_D"),
              posted = t.field("POSTED"), baseNum = t.field("BASENUM"), baseName = t.field("BASENAME"),
              baseChar = t.field("BASECHAR");
    for (const UnitRecord& u : c.units)
        t.append(
            [&](RecordBuffer& r) {
                // TARGET and GOTTARGET say the same thing, once as text T or N and once as a
                // logical; both follow hasFactors and have to agree.
                r.SetString(target, u.hasFactors ? "T" : "N");
                r.SetString(longName, u.longName);
                r.SetNumber(code, static_cast<long double>(u.code));
                r.SetLogical(gotTarget, u.hasFactors);
                r.SetString(singular, u.singular);
                r.SetString(abbr, u.abbr);
                r.SetLogical(si, u.si);
                r.SetString(sac, u.area);
                r.SetNumber(gc, u.group);
                r.SetDate(created, date);
                r.SetLogical(posted, true);
                r.SetNumber(baseNum, u.baseNum);
                r.SetString(baseName, u.baseName);
                r.SetString(baseChar, u.baseChar);
            },
            u.place.describe());
    t.close();
}

void writeFactors(const Catalogue& c, const fs::path& dir, const std::string& password, const Date& date)
{
    TableWriter t(dir, "FACTORS.DBF", password);
    const int source = t.field("SOURCEUNIT"), target = t.field("TARGETUNIT"), scode = t.field("SCODE"),
              tcode = t.field("TCODE"), si = t.field("SI"), editable = t.field("EDITABLE"),
              dataSource = t.field("DATASOURCE"), isNew = t.field("NEW"), factor = t.field("FACTOR"),
              power = t.field("POWER"), significance = t.field("SIGNIFICAN"), exact = t.field("EXACT"),
              created = t.field("CREATED_DA"), posted = t.field("POSTED"), multiple = t.field("MULTIPLE"),
              recType = t.field("RECTYPE");
    for (const FactorRecord& f : c.factors)
        t.append(
            [&](RecordBuffer& r) {
                r.SetString(source, f.source);
                r.SetString(target, f.target);
                r.SetNumber(scode, static_cast<long double>(f.sourceCode));
                r.SetNumber(tcode, static_cast<long double>(f.targetCode));
                r.SetLogical(si, true);
                // EDITABLE false and this DATASOURCE mark the record as the catalogue's. With the
                // user's source number or EDITABLE true, updateCatalogueFactors would take it for
                // the user's and never correct it.
                r.SetLogical(editable, false);
                r.SetNumber(dataSource, catalogueDataSource);
                r.SetLogical(isNew, false);
                r.SetString(factor, f.factor);
                r.SetNumber(power, f.power);
                r.SetString(significance, f.significance);
                // EXACT is derived from the significance E; the update sets it by the same rule,
                // so the two must change together.
                r.SetLogical(exact, f.significance == "E");
                r.SetDate(created, date);
                r.SetLogical(posted, true);
                r.SetString(multiple, f.multiple ? "T" : "F");
                r.SetString(recType, std::string(1, f.recType));
            },
            "the factor from '" + f.source + "' to '" + f.target + "'");
    t.close();
}

void writeLastCode(const Catalogue& c, const fs::path& dir, const std::string& password)
{
    TableWriter t(dir, "LASTCOUN.DBF", password);
    const int code = t.field("UCODE");
    t.append([&](RecordBuffer& r) { r.SetNumber(code, static_cast<long double>(c.lastCode)); }, "the last unit code");
    t.close();
}

} // namespace

WriteOutcome writeCatalogueTables(const Catalogue& catalogue, const fs::path& dir, const std::string& password,
                                  CatalogueDate date)
{
    if (password.empty())
        throw ECatalogueError("The catalogue tables are encrypted with the table password, and it is empty");
    data::registerCatalogueLayouts();

    fs::create_directories(dir);
    std::vector<std::string> present, missing;
    for (const char* name : catalogueTables)
        (tableExists(dir, name) ? present : missing).push_back(name);
    // All there means nothing to do, none there means build, and a part is an error: new tables
    // beside old ones could hold different unit codes or factors.
    if (missing.empty())
        return WriteOutcome::LeftAlone;
    if (!present.empty()) {
        auto list = [](const std::vector<std::string>& names) {
            std::string s;
            for (const std::string& n : names)
                s += (s.empty() ? "" : ", ") + n;
            return s;
        };
        throw ECatalogueError("The catalogue in " + dir.string() + " is incomplete: " + list(missing)
                              + (missing.size() == 1 ? " is" : " are") + " missing beside " + list(present)
                              + ". Nothing was written: restore the missing tables, or move the others away to "
                                "have a new catalogue built.");
    }

    const Date d{date.year, date.month, date.day};
    // From here on each way out, by return or exception, removes this folder and whatever is still
    // in it.
    ScratchDir scratch(dir);
    writeAreas(catalogue, scratch.path(), password);
    writeUnits(catalogue, scratch.path(), password, d);
    writeFactors(catalogue, scratch.path(), password, d);
    writeLastCode(catalogue, scratch.path(), password);

    std::vector<fs::path> moved;
    try {
        for (const char* name : catalogueTables) {
            moveNoReplace(scratch.path() / name, dir / name);
            // Noted only once the move has succeeded. A name that was already taken is therefore
            // not in the list, and the file found there is not unlinked below.
            moved.push_back(dir / name);
        }
    } catch (...) {
        // Only the tables just made by this run are taken back.
        for (const fs::path& p : moved)
            ::unlink(p.c_str());
        throw;
    }
    return WriteOutcome::Written;
}

UpdateReport updateCatalogueFactors(const Catalogue& catalogue, const std::vector<SupersededFactor>& superseded,
                                    const fs::path& dir, const std::string& password, CatalogueDate date)
{
    data::registerCatalogueLayouts();
    for (const char* name : catalogueTables)
        if (!tableExists(dir, name))
            throw ECatalogueError("There is no catalogue to update in " + dir.string() + ": " + name + " is missing");

    using Pair = std::pair<long, long>;
    // Points into catalogue.factors, so that vector must not change during the update. If a pair
    // occurs twice, the later record counts.
    std::map<Pair, const FactorRecord*> edition;
    for (const FactorRecord& f : catalogue.factors)
        edition[{f.sourceCode, f.targetCode}] = &f;
    // The edition is left out of the key: a factor counts as shipped whichever earlier edition it
    // came from. All five parts have to match exactly.
    std::set<std::tuple<long, long, std::string, int, std::string>> shipped;
    for (const SupersededFactor& f : superseded)
        shipped.insert({f.sourceCode, f.targetCode, f.factor, f.power, f.significance});

    TApollo t;
    t.Open(dir.string(), "FACTORS.DBF", true);
    t.SetPassword(password);
    const TableFields fld(t);
    const Date d{date.year, date.month, date.day};
    UpdateReport report;
    std::set<Pair> seen;
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        // Passed over before seen is filled, as the user's records are below, so a pair found only
        // in such records is counted as absent at the end.
        if (t.Deleted())
            continue;
        const bool users = t.GetString(fld.recType) == "R" || t.GetNumber(fld.dataSource) == userDataSource
                           || t.GetLogical(fld.editable);
        if (users)
            continue;
        const Pair pair{static_cast<long>(t.GetNumber(fld.scode)), static_cast<long>(t.GetNumber(fld.tcode))};
        seen.insert(pair);
        std::string factor = t.GetString(fld.factor), significance = t.GetString(fld.significance);
        // Table text may be padded with blanks, which would spoil the comparison. For an all-blank
        // field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
        // erased.
        for (std::string* s : {&factor, &significance})
            s->erase(s->find_last_not_of(' ') + 1);
        const int power = static_cast<int>(t.GetNumber(fld.power));
        const auto now = edition.find(pair);
        if (now != edition.end() && factor == now->second->factor && power == now->second->power
            && significance == now->second->significance) {
            ++report.current;
            continue;
        }
        const std::string name = [&] {
            std::string s = t.GetString(fld.source), g = t.GetString(fld.target);
            s.erase(s.find_last_not_of(' ') + 1);
            g.erase(g.find_last_not_of(' ') + 1);
            return s + " -> " + g;
        }();
        // Reached when the record differs from the edition. If its values are not a listed
        // superseded factor either, they are kept and reported. Say the edition has 1.609344: a
        // listed 1.6093 is rewritten, an unlisted 1.61 stays.
        if (!shipped.count({pair.first, pair.second, factor, power, significance})) {
            report.kept.push_back(name);
            continue;
        }
        // The factor was shipped once and this edition has no such pair, so there is nothing to
        // replace it with.
        if (now == edition.end()) {
            t.Delete();
            ++report.removed;
            continue;
        }
        // Starts from the whole record, so fields not set here, such as the unit names and codes,
        // keep their contents.
        RecordBuffer r = t.Buffer();
        r.SetString(fld.factor, now->second->factor);
        r.SetNumber(fld.power, now->second->power);
        r.SetString(fld.significance, now->second->significance);
        r.SetLogical(fld.exact, now->second->significance == "E");
        r.SetDate(fld.created, d);
        t.Replace(r);
        ++report.rewritten;
    }
    t.Close();
    // Counts the edition's pairs the walk did not meet. They are only reported; no record is added
    // for them.
    for (const auto& [pair, f] : edition)
        report.absent += seen.count(pair) ? 0 : 1;
    return report;
}

// Reads and computes before looking at dir, so a fault in the source is thrown even when the
// tables are already there and would be left alone. No date is passed, so the default of
// writeCatalogueTables applies.
WriteOutcome buildCatalogue(const fs::path& sourceDir, const fs::path& dir, const std::string& password)
{
    return writeCatalogueTables(computeCatalogue(readCatalogueSource(sourceDir)), dir, password);
}

} // namespace kemto::data::catalogue
