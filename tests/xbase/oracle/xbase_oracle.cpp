// The engine's side of the independent-reader check (dbf_oracle.py):
//   xbase_oracle write DIR        writes the sample tables
//   xbase_oracle dump DIR NAME    prints a table as JSON, one record a line

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

using namespace kemto::xbase;

namespace {

// Writes sample tables through the engine, or prints a table back as JSON text for comparison. The
// write side picks values that strain the format: non-ASCII text, a code beyond 32 bits, a deleted
// record, very small and very large numbers, and blank fields. The dump side prints one object
// with the count and field definitions, then an object for each record walked. The entry point
// chooses by command and argument count, and turns exceptions into exit status 1 and wrong usage
// into 2.
std::string json(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string number(long double v)
{
    char buf[64];
    // Gives the shortest text that reads back as the same double, without a terminating null, so
    // r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
    return std::string(buf, r.ptr);
}

void write(const std::string& dir)
{
    kemto::data::registerCatalogueLayouts();
    TApollo::CreateTable(dir, "UNITS.DBF", findLayout("UNITS.DBF")->fields);
    TApollo u;
    u.Open(dir, "UNITS.DBF");
    struct Row {
        const char* target;
        const char* name;
        // Needs a 64-bit long: 12345678901 in the second row does not fit in 32 bits.
        long code;
        bool si;
        int gc;
        int basenum;
        bool deleted;
    };
    const Row rows[] = {
        {"T", "meters", 3, true, 3, 0, false},
        {"T", "\xc3\xa5ngstr\xc3\xb6ms", 12345678901, false, 3, -10, false}, // ångströms
        {"F", "fathoms", 8, false, 3, 100, true},
        {"N", "euro \xe2\x82\xac units", 9, false, 5, 999, false},
    };
    for (const Row& r : rows) {
        RecordBuffer b = u.BlankRecord();
        b.SetString(u.FieldIndex("TARGET"), r.target);
        b.SetString(u.FieldIndex("LONG"), r.name);
        b.SetNumber(u.FieldIndex("UCODE"), static_cast<long double>(r.code));
        b.SetLogical(u.FieldIndex("SI"), r.si);
        b.SetNumber(u.FieldIndex("GC"), r.gc);
        b.SetNumber(u.FieldIndex("BASENUM"), r.basenum);
        b.SetDate(u.FieldIndex("CREATION_D"), Date{2024, 2, 29});
        u.Append(b);
        // Relies on Append leaving the new record current, so that the mark lands on the row just
        // added.
        if (r.deleted)
            u.Delete();
    }

    TApollo::CreateTable(
        dir, "mixed.dbf",
        {{"NAME", 'C', 12, 0}, {"PRICE", 'N', 9, 3}, {"RATIO", 'F', 20, 10}, {"OK", 'L', 1, 0}, {"WHEN", 'D', 8, 0}});
    TApollo m;
    // Opened without extension and in capitals although created as mixed.dbf, so Open has to
    // resolve the name.
    m.Open(dir, "MIXED");
    RecordBuffer b = m.BlankRecord();
    b.SetString(0, "tiny");
    b.SetNumber(1, -3.5L);
    b.SetNumber(2, 6.62607015e-34L);
    // With 10 decimals this would be all zeros, and 6.02214076e23 below needs 24 digits in a field
    // 20 wide; only exponent notation keeps either value.
    b.SetLogical(3, false);
    b.SetDate(4, Date{1999, 12, 31});
    m.Append(b);
    b = m.BlankRecord();
    b.SetString(0, "huge");
    b.SetNumber(1, 12345.678L);
    b.SetNumber(2, 6.02214076e23L);
    b.SetLogical(3, true);
    m.Append(b);
    m.Append(m.BlankRecord());
}

int dump(const std::string& dir, const std::string& name)
{
    // Keeps deleted records in the walk, so they are printed with their flag.
    TApolloEnv::instance().Deleted = false;
    TApollo t;
    t.Open(dir, name);
    std::cout << "{\"count\": " << t.RecCount() << ", \"fields\": [";
    for (int i = 0; i < t.FieldCount(); ++i) {
        const FieldDef& f = t.Field(i);
        std::cout << (i ? ", " : "") << "[" << json(f.name) << ", " << json(std::string(1, f.type)) << ", " << f.length
                  << ", " << f.decimals << "]";
    }
    std::cout << "]}\n";
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        std::cout << "{\"deleted\": " << (t.Deleted() ? "true" : "false");
        for (int i = 0; i < t.FieldCount(); ++i) {
            const FieldDef& f = t.Field(i);
            std::cout << ", " << json(f.name) << ": ";
            // Tested before the type, so an unfilled field prints as null and not as a zero, false
            // or empty value.
            if (t.IsBlank(i)) {
                std::cout << "null";
                continue;
            }
            switch (f.type) {
            case 'C': {
                std::string s = t.GetString(i);
                // Cuts the padding: "tiny" in a field of 12 loses its eight spaces. For all spaces
                // the search gives npos, and npos + 1 wraps to 0, leaving an empty string.
                std::cout << json(s.substr(0, s.find_last_not_of(' ') + 1));
                break;
            }
            case 'N':
            case 'F': std::cout << number(t.GetNumber(i)); break;
            case 'L': std::cout << (t.GetLogical(i) ? "true" : "false"); break;
            case 'D': {
                Date d = t.GetDate(i);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
                std::cout << json(buf);
                break;
            }
            }
        }
        std::cout << "}\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string cmd = argc > 1 ? argv[1] : "";
        if (cmd == "write" && argc == 3) {
            write(argv[2]);
            return 0;
        }
        if (cmd == "dump" && argc == 4)
            return dump(argv[2], argv[3]);
        std::cerr << "usage: xbase_oracle write DIR | dump DIR NAME\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
