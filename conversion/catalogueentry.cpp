/*
 * Looks up and adds the units and factors of the catalogue, on table objects that the caller
 * passes in. Names are padded to the key width both for seeks and for storing, so a row added here
 * can be found again by the same key. New rows go through one append helper that either posts the
 * whole row or cancels it. The existence tests, the handing out of a code, the inserts and the
 * marking of a unit as listed don't call one another, so their order is up to the caller.
 */
#include "conversion/catalogueentry.h"

#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"

#include <thread>

namespace kemto::conversion {

using dataset::TTable;

std::string paddedName(const std::string& name)
{
    std::string s = name;
    // A shorter name is filled up, so "foot" gets 33 blanks; a name of 37 or more characters comes
    // back as it is, never cut.
    if (s.size() < unitNameWidth)
        s.append(unitNameWidth - s.size(), ' ');
    return s;
}

namespace {

// An exact seek under the table's current tag; the table follows.
bool exactSeek(TTable& t, const std::string& key)
{
    bool found = false;
    {
        // Exact is a setting of the shared engine instance, not of this table, so it is changed
        // for this one seek only.
        ScopedValue exact(xbase::TApolloEnv::instance().Exact, true);
        found = t.Apollo().Seek(key);
    }
    t.Refresh();
    return found;
}

// Sets the fields of a new row and posts it; a failure drops the row.
template <class F>
void appendRow(TTable& t, F&& setFields)
{
    t.Append();
    try {
        setFields();
        // The post is inside the try as well, so a row refused at posting is cancelled just like
        // one with a bad field value.
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

} // namespace

bool unitExists(TTable& units, const std::string& name) { return exactSeek(units, paddedName(name)); }

bool factorExists(TTable& factors, const std::string& source, const std::string& target)
{
    // Padding the source makes the target start at character 38 of the key; joined bare, "ab" +
    // "c" and "a" + "bc" would be the same key.
    return exactSeek(factors, paddedName(source) + paddedName(target));
}

TScienceArea findScienceArea(TTable& areas, const std::string& description)
{
    TScienceArea a;
    if (areas.IsEmpty())
        return a;
    for (areas.First(); !areas.Eof(); areas.Next()) {
        // The comparison is case-sensitive and the first match wins; without one, found stays
        // false, code empty and group 0.
        if (areas.FieldByName("AREADESCRI")->AsString() == description) {
            a.found = true;
            a.code = areas.FieldByName("SCIAREACOD")->AsString();
            a.group = areas.FieldByName("GENAREACOD")->AsInteger();
            break;
        }
    }
    return a;
}

long takeNextUnitCode(TTable& lastCoun, const std::string& directory, const std::string& password,
                      std::chrono::milliseconds wait)
{
    lastCoun.Exclusive = true;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
        try {
            dataset::openAplTab(lastCoun, lastCoun.Apollo(), directory, "", "", password, dataset::TScopePolicy::Entry);
            break;
        } catch (const xbase::ETableInUse&) {
            // The deadline is tested only after a failed open, so even a wait of zero gets one
            // try. Other exceptions leave the loop at once.
            if (std::chrono::steady_clock::now() >= until)
                throw xbase::ETableInUse("LASTCOUN.DBF: another copy of the program is handing out a unit code; "
                                         "try again in a moment");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Set up only once the open has succeeded; from here the table is closed on every way out,
    // including the throw for an empty table.
    Finally close([&lastCoun] { lastCoun.Close(); });
    lastCoun.First();
    if (lastCoun.IsEmpty())
        throw dataset::EDatabaseError("LASTCOUN.DBF holds no record: no unit code can be given");
    // The table holds the last code given: with 1204 stored, 1205 is written back and returned.
    const long code = lastCoun.FieldByName("UCODE")->AsInteger() + 1;
    lastCoun.Edit();
    lastCoun.FieldByName("UCODE")->SetAsInteger(code);
    lastCoun.Post();
    return code;
}

void insertUnit(TTable& units, const TNewUnit& u, long code)
{
    appendRow(units, [&] {
        units.FieldByName("TARGET")->SetAsString("N");
        units.FieldByName("LONG")->SetAsString(paddedName(u.name));
        units.FieldByName("UCODE")->SetAsInteger(code);
        units.FieldByName("GOTTARGET")->SetAsBoolean(false);
        units.FieldByName("SINGULAR")->SetAsString(u.singular);
        units.FieldByName("ABBR")->SetAsString(u.abbreviation);
        units.FieldByName("SI")->SetAsBoolean(u.si);
        units.FieldByName("SAC")->SetAsString(u.area.code);
        units.FieldByName("GC")->SetAsInteger(u.area.group);
        units.FieldByName("CREATION_D")->SetAsDateTime(u.date);
        units.FieldByName("CREATION_T")->SetAsString(u.time);
        units.FieldByName("POSTED")->SetAsBoolean(false);
    });
}

void insertFactor(TTable& factors, const TNewFactor& f)
{
    appendRow(factors, [&] {
        factors.FieldByName("SOURCEUNIT")->SetAsString(paddedName(f.source));
        factors.FieldByName("TARGETUNIT")->SetAsString(paddedName(f.target));
        factors.FieldByName("SCODE")->SetAsInteger(f.sourceCode);
        factors.FieldByName("TCODE")->SetAsInteger(f.targetCode);
        factors.FieldByName("SI")->SetAsBoolean(false);
        factors.FieldByName("EDITABLE")->SetAsBoolean(true);
        factors.FieldByName("DATASOURCE")->SetAsInteger(3);
        factors.FieldByName("FACTOR")->SetAsString(f.factor);
        factors.FieldByName("POWER")->SetAsInteger(f.power);
        factors.FieldByName("SIGNIFICAN")->SetAsString(f.significance);
        factors.FieldByName("EXACT")->SetAsBoolean(f.exact);
        factors.FieldByName("NEW")->SetAsBoolean(true);
        factors.FieldByName("CREATED_DA")->SetAsDateTime(f.date);
        factors.FieldByName("CREATED_TI")->SetAsString(f.time);
        factors.FieldByName("RECTYPE")->SetAsString("R");
        factors.FieldByName("POSTED")->SetAsBoolean(false);
    });
}

void markListed(TTable& unitRow)
{
    // A row already marked is left without an edit or a post.
    if (unitRow.FieldByName("TARGET")->AsString() == "T")
        return;
    unitRow.Edit();
    unitRow.FieldByName("TARGET")->SetAsString("T");
    unitRow.Post();
}

} // namespace kemto::conversion
