#pragma once
// A temporary program directory for imports, files written into it, and
// the incoming table read back through the engine, as plain texts.

#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingimport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kemto::tabular::test {

inline const std::string passwordA = "pwA12345";
inline const std::string passwordB = "pwB67890";

using Rows = std::vector<std::vector<std::string>>;

struct ReadBack {
    bool encrypted = false;
    std::string firstName;          // the name of field 0
    std::vector<std::string> names; // the field names from the one asked for on
    std::vector<int> widths;
    Rows rows; // every field, RECORD_NO first, texts without trailing blanks
};

// A table as its rows of texts: text keeps its leading blanks, the record
// number (field 0) is right-aligned and loses them.
inline ReadBack readTable(const std::string& dir, const std::string& name, const std::string& password, int firstNamed)
{
    xbase::TApollo t;
    t.Open(dir, name, true);
    t.SetPassword(password);
    ReadBack back;
    back.encrypted = t.Encrypted();
    back.firstName = t.Field(0).name;
    for (int i = firstNamed; i < t.FieldCount(); ++i) {
        back.names.push_back(t.Field(i).name);
        back.widths.push_back(t.Field(i).length);
    }
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        std::vector<std::string> row;
        for (int i = 0; i < t.FieldCount(); ++i) {
            std::string s = t.GetString(i);
            s.erase(s.find_last_not_of(' ') + 1);
            if (i == 0)
                s.erase(0, s.find_first_not_of(' '));
            row.push_back(s);
        }
        back.rows.push_back(row);
    }
    return back;
}

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kemto-import-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (std::filesystem::path(dir) / name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Scan, Load and Commit, as the window runs them after the user's choice:
    // titles from line 1 (encrypted with A), or default titles (with B) and
    // line 1 loaded or skipped.
    long importTitled(const std::string& bytes) { return import(bytes, {true, false, passwordA}); }
    long importDefault(const std::string& bytes, bool firstLineIsData = true, TImportFormat format = {})
    {
        return import(bytes, {false, firstLineIsData, passwordB}, format);
    }

    long import(const std::string& bytes, const TLoadChoice& choice, TImportFormat format = {})
    {
        TIncomingImport imp(write("data.csv", bytes), format);
        imp.Scan();
        imp.Load(dir, choice);
        imp.Commit();
        return imp.Records();
    }

    ReadBack readIncoming(const std::string& password) const
    {
        ReadBack back = readTable(dir, incomingTable, password, 1);
        EXPECT_EQ(back.firstName, "RECORD_NO");
        return back;
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(std::filesystem::path(dir) / name); }

    std::string dir;
};

} // namespace kemto::tabular::test
