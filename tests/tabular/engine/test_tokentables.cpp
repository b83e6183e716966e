// The token tables are made empty, encrypted and with their tag when they
// are missing, and left alone when they are there (in any case of name).

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/errors.h"
#include "tabular/engine/tokentables.h"
#include "import_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kemto::tabular {
namespace {

// A temporary program directory.
using TokenTables = test::ImportFixture;

TEST_F(TokenTables, MissingOnesAreMadeEmptyAndEncrypted)
{
    ensureTokenTables(dir, "tokpass1");
    for (const char* name : {"TOKEN.DBF", "RUNTOKEN.DBF"}) {
        xbase::TApollo t;
        t.Open(dir, name, true);
        EXPECT_TRUE(t.Encrypted()) << name;
        EXPECT_THROW(t.SetPassword("another1"), xbase::EWrongPassword);
        t.SetPassword("tokpass1");
        EXPECT_EQ(t.RecCount(), 0);
        EXPECT_EQ(t.TagNames(), std::vector<std::string>{"TOKEN"});
        EXPECT_EQ(t.Field(0).name, "TOKEN");
        EXPECT_EQ(t.Field(0).length, 37);
        EXPECT_EQ(t.FieldCount(), 11);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

TEST_F(TokenTables, ExistingOnesAreLeftAlone)
{
    data::registerTabularLayouts();
    xbase::TApollo::CreateTable(dir, "token.dbf", xbase::findLayout("TOKEN.DBF")->fields);
    {
        xbase::TApollo t;
        t.Open(dir, "token.dbf");
        xbase::RecordBuffer r = t.BlankRecord();
        r.SetString(0, "ft");
        t.Append(r);
    }
    ensureTokenTables(dir, "tokpass1");
    xbase::TApollo t;
    t.Open(dir, "TOKEN.DBF");
    EXPECT_FALSE(t.Encrypted());
    EXPECT_EQ(t.RecCount(), 1);
    EXPECT_TRUE(xbase::TApollo::Exists(dir, "RUNTOKEN.DBF"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "TOKEN.DBF"));
}

// Records past the count, as a program killed in the middle of a bulk
// append leaves them.
void appendPastTheCount(const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << std::string(4096, 'x');
}

TEST_F(TokenTables, ADamagedRunTokenTableIsMadeAnewAndTheLibraryIsLeftAlone)
{
    ensureTokenTables(dir, "tokpass1");
    const std::filesystem::path runTokens = std::filesystem::path(dir) / "RUNTOKEN.DBF";
    const std::filesystem::path library = std::filesystem::path(dir) / "TOKEN.DBF";
    appendPastTheCount(runTokens);
    appendPastTheCount(library);
    {
        xbase::TApollo t;
        EXPECT_THROW(t.Open(dir, "RUNTOKEN.DBF"), xbase::ETableDamaged);
    }
    remakeRunTokenTable(dir, "tokpass1");
    xbase::TApollo t;
    t.Open(dir, "RUNTOKEN.DBF");
    t.SetPassword("tokpass1");
    EXPECT_EQ(t.RecCount(), 0);
    xbase::TApollo lib;
    EXPECT_THROW(lib.Open(dir, "TOKEN.DBF"), xbase::ETableDamaged);
}

} // namespace
} // namespace kemto::tabular
