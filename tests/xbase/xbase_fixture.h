/*
 * Gives each test its own scratch folder and a known set of engine switches, plus helpers to fill
 * a units table and read it back. SetUp registers the layouts first, because makeUnits looks up
 * the UNITS.DBF layout to create the table. It then appends one record per Unit. The switches live
 * in a single shared TApolloEnv, so they are reset both before and after a test.
 */
#pragma once
// A temporary folder with a small UNITS.DBF, and the engine switches put
// back to the program's settings around each test.

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kemto::xbase::test {

class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string; path is set only once the folder exists.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kemto-xbase-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
    std::string path;
};

inline std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes unchanged; a file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Unit {
    const char* target;
    const char* name;
    long code;
    bool si;
    int gc;
    // Rows that leave out the sixth value are not deleted.
    bool deleted = false;
};

// The units of the seek cases: "z..." and "9..." lie outside the Standard
// scope, "N" and "F" rows are no Convert-From units, gallons is deleted.
inline const std::vector<Unit>& sampleUnits()
{
    // Codes run from 1 to 13 in list order, which is also the order of appending.
    static const std::vector<Unit> units = {
        {"T", "acre", 1, false, 3},
        {"T", "kelvin", 2, true, 7},
        {"T", "meters", 3, true, 3},
        {"T", "newtons", 4, true, 2},
        {"T", "feet", 5, false, 3},
        {"T", "foot-pounds", 6, false, 2},
        {"N", "furlongs", 7, false, 3},
        {"F", "fathoms", 8, false, 3},
        {"T", "zebra units", 9, false, 5},
        {"T", "9 volts", 10, true, 1},
        {"T", "meters per second", 11, true, 6},
        {"T", "gallons", 12, false, 3, true},
        {"T", "fortnights", 13, false, 6},
    };
    return units;
}

inline RecordBuffer unitRecord(const TApollo& t, const Unit& u)
{
    RecordBuffer r = t.BlankRecord();
    r.SetString(t.FieldIndex("TARGET"), u.target);
    r.SetString(t.FieldIndex("LONG"), u.name);
    r.SetNumber(t.FieldIndex("UCODE"), u.code);
    r.SetLogical(t.FieldIndex("SI"), u.si);
    r.SetNumber(t.FieldIndex("GC"), u.gc);
    r.SetString(t.FieldIndex("SINGULAR"), u.name);
    r.SetDate(t.FieldIndex("CREATION_D"), Date{2024, 2, 29});
    return r;
}

inline void resetEnv()
{
    TApolloEnv& env = TApolloEnv::instance();
    env.SoftSeek = false;
    env.Exact = false;
    env.Deleted = true;
}

class XBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::registerCatalogueLayouts();
        resetEnv();
    }
    void TearDown() override { resetEnv(); }

    void makeUnits(const std::vector<Unit>& units = sampleUnits())
    {
        TApollo::CreateTable(dir.path, "UNITS.DBF", findLayout("UNITS.DBF")->fields);
        TApollo t;
        t.Open(dir.path, "UNITS.DBF");
        for (const Unit& u : units) {
            t.Append(unitRecord(t, u));
            // Delete takes no record argument, so it relies on the record just appended being the
            // current one.
            if (u.deleted)
                t.Delete();
        }
    }

    // The LONG of the current record without trailing blanks; "<EOF>" at the end.
    static std::string current(const TApollo& t)
    {
        if (t.Eof())
            return "<EOF>";
        std::string s = t.GetString(t.FieldIndex("LONG"));
        // For "acre  " the last non-blank is at index 3, so 4 characters are kept. An all-blank
        // field gives npos, and npos + 1 wraps to 0, leaving an empty string.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    TempDir dir;
};

} // namespace kemto::xbase::test
