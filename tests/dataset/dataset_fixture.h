#pragma once
// Small tables made in a temporary folder for the data-set tests: a table of
// parts with a text and a numeric tag, and the catalogue's units and factors.

#include "data/layouts/layouts.h"
#include "platform/dataset/dataset.h"
#include "platform/xbase/apollo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <stdlib.h>

namespace kemto::test {

using Row = std::map<std::string, std::string>;

// Values by field name, in the engine's stored forms (numbers with a point,
// logicals T/F, dates YYYYMMDD).
inline void appendRows(const std::string& dir, const std::string& table, const std::vector<Row>& rows)
{
    xbase::TApollo apl;
    apl.Open(dir, table, false);
    for (const Row& row : rows) {
        xbase::RecordBuffer rec = apl.BlankRecord();
        for (const auto& [name, value] : row) {
            const int i = apl.FieldIndex(name);
            if (i < 0)
                throw std::runtime_error("fixture: no field " + name + " in " + table);
            rec.SetString(i, value);
        }
        apl.Append(rec);
    }
    apl.Close();
}

inline void makeTable(const std::string& dir, const std::string& table, const std::vector<Row>& rows)
{
    const xbase::TableLayout* layout = xbase::findLayout(table);
    if (!layout)
        throw std::runtime_error("fixture: no layout for " + table);
    xbase::TApollo::CreateTable(dir, table, layout->fields);
    appendRows(dir, table, rows);
}

// PARTS.DBF: NAME C 12, QTY N 8.2, OK L, DAY D; tags NAME (text) and QTY (numeric).
inline void registerPartsLayout()
{
    xbase::registerLayout(xbase::TableLayout{
        "PARTS.DBF",
        {{"NAME", 'C', 12, 0}, {"QTY", 'N', 8, 2}, {"OK", 'L', 1, 0}, {"DAY", 'D', 8, 0}},
        {xbase::TagDef{"NAME", "NAME", 'C'}, xbase::TagDef{"QTY", "QTY", 'N'}},
    });
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kemto-dataset-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        data::registerCatalogueLayouts();
        registerPartsLayout();
        xbase::TApolloEnv& env = xbase::TApolloEnv::instance();
        env.Deleted = true;
        env.SoftSeek = false;
        env.Exact = false;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string dir;
};

// Names of the rows a table shows, in order, read through the grid access.
inline std::vector<std::string> shownNames(const dataset::TTable& t, const char* field)
{
    std::vector<std::string> names;
    for (long r = 0; r < t.RowCount(); ++r)
        t.ReadRow(r, [&] { names.push_back(t.FieldByName(field)->AsString()); });
    return names;
}

// The same, walking the cursor from the first row.
inline std::vector<std::string> walkedNames(dataset::TTable& t, const char* field)
{
    std::vector<std::string> names;
    for (t.First(); !t.Eof(); t.Next())
        names.push_back(t.FieldByName(field)->AsString());
    return names;
}

} // namespace kemto::test
