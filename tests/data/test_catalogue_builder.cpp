// The builder's promises about the tables on disk: a catalogue that exists
// is never touched, a damaged one is reported, the tables are encrypted with
// the password given, and a failure leaves no half-written table.

#include "catalogue_fixture.h"

#include "data/catalogue/tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kemto::data::catalogue;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const char* groups = "3\tLength, Area, Volume, and Angle\n";
const char* areas = "LEN\t3\tLength\n";
const char* factors = "feet\tmeters\t3.048\t-1\texact\tdefines\t-\n";
const char* units = "1\tmeters\tmeter\tm\tT\tF\tLEN\t0\tmeter\tm\n"
                    "2\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n";

Catalogue small(const std::string& unitLines = units)
{
    return computeCatalogue(parseCatalogueSource(groups, areas, unitLines, factors));
}

std::vector<std::string> entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> allTables = {"FACTORS.DBF", "LASTCOUN.DBF", "SCIGENID.DBF", "UNITS.DBF"};

class Builder : public ::testing::Test {
protected:
    void SetUp() override { kemto::data::registerCatalogueLayouts(); }
    kemto::test::TempDir dir;
    const std::string password = kemto::data::defaultTablePassword();
};

TEST_F(Builder, LeavesACatalogueAUserAddedToAlone)
{
    ASSERT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::Written);
    ASSERT_EQ(entries(dir.path()), allTables);
    {
        kemto::xbase::TApollo t;
        t.Open(dir.path().string(), "UNITS.DBF");
        t.SetPassword(password);
        kemto::xbase::RecordBuffer r = t.BlankRecord();
        r.SetString(t.FieldIndex("TARGET"), "N");
        r.SetString(t.FieldIndex("LONG"), "cubits");
        r.SetNumber(t.FieldIndex("UCODE"), 3);
        t.Append(r);
    }
    std::map<std::string, std::string> before;
    for (const std::string& name : allTables)
        before[name] = kemto::test::fileBytes(dir.path() / name);

    EXPECT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::LeftAlone);
    for (const std::string& name : allTables)
        EXPECT_EQ(kemto::test::fileBytes(dir.path() / name), before[name]) << name;
    EXPECT_EQ(kemto::test::readTable(dir.path(), "UNITS.DBF").back().at("LONG"), "cubits");
}

TEST_F(Builder, FindsTheTablesWhateverTheCaseOfTheirNames)
{
    ASSERT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::Written);
    for (const std::string& name : allTables) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        fs::rename(dir.path() / name, dir.path() / lower);
    }
    EXPECT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::LeftAlone);
    EXPECT_EQ(entries(dir.path()),
              (std::vector<std::string>{"factors.dbf", "lastcoun.dbf", "scigenid.dbf", "units.dbf"}));
}

TEST_F(Builder, ReportsAnIncompleteCatalogueAndWritesNothing)
{
    ASSERT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::Written);
    fs::remove(dir.path() / "FACTORS.DBF");
    const std::string units = kemto::test::fileBytes(dir.path() / "UNITS.DBF");
    try {
        writeCatalogueTables(small(), dir.path(), password);
        FAIL() << "an incomplete catalogue was not reported";
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(), HasSubstr("incomplete: FACTORS.DBF is missing"));
        EXPECT_THAT(e.what(), HasSubstr("Nothing was written"));
    }
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"LASTCOUN.DBF", "SCIGENID.DBF", "UNITS.DBF"}));
    EXPECT_EQ(kemto::test::fileBytes(dir.path() / "UNITS.DBF"), units);
}

TEST_F(Builder, EncryptsTheTablesWithThePasswordGiven)
{
    ASSERT_EQ(writeCatalogueTables(small(), dir.path(), "other123"), WriteOutcome::Written);
    for (const std::string& name : allTables) {
        kemto::xbase::TApollo t;
        t.Open(dir.path().string(), name);
        EXPECT_TRUE(t.Encrypted()) << name;
        EXPECT_THROW(t.SetPassword(password), kemto::xbase::EWrongPassword) << name;
    }
    const auto rows = kemto::test::readTable(dir.path(), "FACTORS.DBF", "other123");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("SOURCEUNIT"), "meters");
    EXPECT_EQ(rows[1].at("FACTOR"), "3.048");
    // The text of the tables is not readable on disk.
    EXPECT_EQ(kemto::test::fileBytes(dir.path() / "UNITS.DBF").find("meter"), std::string::npos);
}

TEST_F(Builder, RefusesAnEmptyPassword)
{
    EXPECT_THROW(writeCatalogueTables(small(), dir.path(), ""), ECatalogueError);
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST_F(Builder, AFailureLeavesNoTableBehind)
{
    // An ohm sign has no place in the tables' code page.
    const std::string bad = std::string(units) + "3\tyards\tyard\tyd \xCE\xA9\tF\tF\tLEN\t-\t-\t-\n";
    const std::string withFactor = "yards\tmeters\t9.144\t-1\texact\tdefines\t-\n";
    const Catalogue c = computeCatalogue(parseCatalogueSource(groups, areas, bad, std::string(factors) + withFactor));
    try {
        writeCatalogueTables(c, dir.path(), password);
        FAIL() << "a symbol the tables cannot hold was written";
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(), HasSubstr("units.tsv line 3"));
    }
    EXPECT_TRUE(entries(dir.path()).empty());
}

} // namespace
