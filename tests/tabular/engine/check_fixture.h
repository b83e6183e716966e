#pragma once
// The checks' inputs without a table (records as texts, one of which may
// fail as a damaged table does), and the token tables in a temporary
// program directory.

#include "data/layouts/layouts.h"
#include "import_fixture.h"
#include "platform/core/exceptions.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/tokenrow.h"
#include "tabular/engine/tokentables.h"

#include <string>
#include <vector>

namespace kemto::tabular::test {

// Records of fields 0 (RECORD_NO, unused), 1, 2, ...; failAt > 0 raises
// the table layer's error when that record is moved to.
class TextRows : public TIncomingRows {
public:
    TextRows(std::vector<std::vector<std::string>> records, long failAt = 0)
        : records_(std::move(records)), failAt_(failAt)
    {
    }
    bool Next() override
    {
        ++at_;
        if (at_ == failAt_)
            throw xbase::ETableDamaged("Table incoming.dbf is damaged: record " + std::to_string(at_)
                                       + " fails its seal");
        return at_ <= static_cast<long>(records_.size());
    }
    long Count() const override { return static_cast<long>(records_.size()); }
    std::string Text(int field) const override
    {
        const auto& r = records_[static_cast<size_t>(at_ - 1)];
        return field >= 1 && field <= static_cast<int>(r.size()) ? r[static_cast<size_t>(field - 1)] : std::string();
    }

private:
    std::vector<std::vector<std::string>> records_;
    long failAt_;
    long at_ = 0;
};

// One column of values.
inline TextRows column(const std::vector<std::string>& values, long failAt = 0)
{
    std::vector<std::vector<std::string>> records;
    for (const std::string& v : values)
        records.push_back({v});
    return TextRows(records, failAt);
}

inline const std::string tokenPassword = "tokpass1";

// TOKEN.DBF and RUNTOKEN.DBF open as the window holds them: exclusive,
// under their tag.
class TokenTablesFixture : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        data::registerTabularLayouts();
        ensureTokenTables(dir, tokenPassword);
        for (xbase::TApollo* t : {&library, &runTokens}) {
            t->Open(dir, t == &library ? data::tokenLibraryTable : data::runTokenTable, true);
            t->SetPassword(tokenPassword);
            t->SetOrder(t->TagArea("TOKEN"));
        }
    }
    void TearDown() override
    {
        library.Close();
        runTokens.Close();
        ImportFixture::TearDown();
    }

    void addToLibrary(const TTokenRow& row)
    {
        xbase::RecordBuffer r = library.BlankRecord();
        putTokenRow(r, row);
        library.Append(r);
    }

    // The run-token rows in record order.
    std::vector<TTokenRow> runRows()
    {
        std::vector<TTokenRow> rows;
        const int order = runTokens.Order();
        runTokens.SetOrder(0);
        for (runTokens.GoTop(); !runTokens.Eof(); runTokens.Skip())
            rows.push_back(readTokenRow(runTokens));
        runTokens.SetOrder(order);
        return rows;
    }

    xbase::TApollo library, runTokens;
};

} // namespace kemto::tabular::test
