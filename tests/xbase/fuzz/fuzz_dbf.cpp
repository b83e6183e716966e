// The DBF reader on arbitrary bytes: open the image, walk it in every order,
// read every field, seek, filter, locate, edit records in place and append,
// and check that every order still lists the records the record order
// lists. Errors are expected; crashes, hangs, leaks and orders that lose or
// invent records are not.
//
// Input: a control byte, then the file. Control bits: 0-2 the table's name
// (so the catalogue's layouts and tags apply to some inputs), 3 deleted
// records hidden, 4 exact, 5 soft seek, 6 write, 7 filter.

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kemto::xbase;

namespace {

const std::string& workDir()
{
    static const std::string dir = [] {
        kemto::data::registerCatalogueLayouts();
        std::string tmpl = (std::filesystem::temp_directory_path() / "kemto-fuzz-dbf-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return dir;
}

void readAll(TApollo& t)
{
    long steps = 0;
    for (t.GoTop(); !t.Eof() && steps < 100000; t.Skip(), ++steps)
        for (int i = 0; i < t.FieldCount(); ++i) {
            Value v = t.GetValue(i);
            (void)v;
            (void)t.GetString(i);
            (void)t.IsBlank(i);
        }
    for (t.GoBottom(); !t.Eof() && !t.Bof() && steps < 200000; t.Skip(-1), ++steps)
        (void)t.Deleted();
}

// Visible records walked in the current order.
long walk(TApollo& t)
{
    long n = 0;
    for (t.GoTop(); !t.Eof() && n < 100000; t.Skip())
        ++n;
    return n;
}

// Without a scope every order lists the records the record order lists.
void checkOrders(TApollo& t)
{
    const int kept = t.Order();
    t.SetOrder(0);
    const long all = walk(t);
    for (int order = 1; order <= static_cast<int>(t.TagNames().size()); ++order) {
        t.SetOrder(order);
        if (walk(t) != all)
            std::abort();
    }
    t.SetOrder(kept);
}

// Conditions that fit some tables; the others refuse them with an error.
const char* const conditions[] = {
    "DELETED()",
    "RECNO() > 1",
    "TARGET = \"T\" .AND. .NOT. DELETED()",
    "SI .OR. GC = 3",
    "UCODE >= 2 .AND. LONG # \"m\"",
    "UPPER(TRIM(LONG)) $ \"METERS FEET\"",
    "SCODE = 1 .OR. FACTOR = \"3\"",
    "NAME = 'row'",
};

// Changes the current record's first field of each kind in place.
void edit(TApollo& t, uint8_t seed)
{
    RecordBuffer r = t.Buffer();
    for (int i = 0; i < r.FieldCount(); ++i) {
        const FieldDef& f = r.Layout().Field(i);
        switch (f.type) {
        case 'C': r.SetString(i, seed % 2 ? "zz" : "aa"); break;
        case 'N':
        case 'F': r.SetNumber(i, seed % 7); break;
        case 'L': r.SetLogical(i, seed % 3 == 0); break;
        case 'D': r.SetDate(i, Date{2024, 1 + seed % 12, 1 + seed % 28}); break;
        }
    }
    t.Replace(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const names[] = {"UNITS.DBF", "FACTORS.DBF", "SCIGENID.DBF", "LASTCOUN.DBF", "OTHER.DBF"};
    const uint8_t control = data[0];
    const std::string name = names[control % 5];
    const std::string path = workDir() + "/" + name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    TApolloEnv& env = TApolloEnv::instance();
    env.Deleted = (control & 8) != 0;
    env.Exact = (control & 16) != 0;
    env.SoftSeek = (control & 32) != 0;
    // Bytes of the file steer the choices too, so that one table meets
    // several.
    const uint8_t pick = size > 40 ? data[size / 2] : control;
    try {
        TApollo t;
        t.Open(workDir(), name);
        if (t.Encrypted())
            t.SetPassword("k3m9x2t7");
        readAll(t);
        if (control & 128) {
            try {
                t.Query(conditions[pick % 8]);
            } catch (const EExpressionError&) {
            }
            (void)t.Locate(conditions[(pick / 8) % 8]);
            readAll(t);
        }
        for (int order = 1; order <= static_cast<int>(t.TagNames().size()); ++order) {
            t.SetOrder(order);
            readAll(t);
            (void)t.Seek("T");
            (void)t.Seek(3.0L);
            t.SetScope("Taaaaaa", "Tyzzzzzz");
            readAll(t);
            (void)t.KeyCount();
            (void)t.KeyNo();
        }
        if (control & 64) {
            t.SetOrder(0);
            t.ClearScope();
            t.GoTop();
            if (!t.Eof()) {
                RecordBuffer r = t.Buffer();
                // Edits in place under each order, so that keys move.
                for (int order = 0; order <= static_cast<int>(t.TagNames().size()); ++order) {
                    t.SetOrder(order);
                    t.GoTop();
                    for (int k = 0; k < 3 && !t.Eof(); ++k, t.Skip())
                        edit(t, static_cast<uint8_t>(pick + k + order));
                    checkOrders(t);
                }
                t.SetOrder(0);
                t.GoTop();
                if (!t.Eof()) {
                    t.Delete();
                    t.Recall();
                }
                t.Append(r);
                t.Delete();
                checkOrders(t);
                t.Pack();
                readAll(t);
                checkOrders(t);
            }
        }
    } catch (const EXBaseError&) {
    }
    std::filesystem::remove(path);
    return 0;
}
