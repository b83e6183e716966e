// The builder's promises about the tables on disk: a catalogue that exists
// is never touched unless its factors are updated on purpose, and then only
// the shipped factors its user left as they were; a damaged one is
// reported, the tables are encrypted with the password given, and a failure
// leaves no half-written table.

#include "catalogue_fixture.h"

#include "data/catalogue/tables.h"

#include <gmock/gmock.h>
#include <functional>
#include <gtest/gtest.h>

using namespace kemto::data::catalogue;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Tab-separated source for a catalogue of two units in one area. small() hands these texts to the
// parser, with an empty fifth text because there are no angle records.
const char* groups = "3\tLength, Area, Volume, and Angle\n";
const char* areas = "LEN\t3\tLength\n";
// The foot's one definition yields two factors, meters to feet and feet to meters. Later tests
// count on exactly those two rows in FACTORS.DBF.
const char* definitions = "meters\tSI\tm\t-\t-\nfeet\tmeters\t0.3048 * {meters}\t-\t-\n";
const char* units = "1\tmeters\tmeter\tm\tT\tF\tLEN\t0\tmeter\tm\n"
                    "2\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n";

// Parses and computes in memory only; writing to disk is a separate call. A test that adds a unit
// has to pass both texts, since a unit line without a definition is a fault of the source.
Catalogue small(const std::string& unitLines = units, const std::string& definitionLines = definitions)
{
    return computeCatalogue(parseCatalogueSource(SourceTexts{groups, areas, unitLines, definitionLines, ""}));
}

std::vector<std::string> entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory_iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with written lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Keep this list in alphabetical order, because it is compared element by element with the sorted
// result of entries().
const std::vector<std::string> allTables = {"FACTORS.DBF", "LASTCOUN.DBF", "SCIGENID.DBF", "UNITS.DBF"};

// GoogleTest builds a new fixture object for each test, so the tests share no directory and may
// run in whatever order.
class Builder : public ::testing::Test {
protected:
    // Runs before each test, so the registration has to bear being repeated within one process.
    void SetUp() override { kemto::data::registerCatalogueLayouts(); }
    kemto::test::TempDir dir;
    const std::string password = kemto::data::defaultTablePassword();
};

TEST_F(Builder, LeavesACatalogueAUserAddedToAlone)
{
    ASSERT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::Written);
    ASSERT_EQ(entries(dir.path()), allTables);
    {
        // The table object lives only in this block, so it is gone before the bytes are taken
        // below and before the builder runs again.
        kemto::xbase::TApollo t;
        t.Open(dir.path().string(), "UNITS.DBF");
        t.SetPassword(password);
        kemto::xbase::RecordBuffer r = t.BlankRecord();
        r.SetString(t.FieldIndex("TARGET"), "N");
        r.SetString(t.FieldIndex("LONG"), "cubits");
        // Codes 1 and 2 belong to the shipped units; 3 makes this a row that the source knows
        // nothing of.
        r.SetNumber(t.FieldIndex("UCODE"), 3);
        t.Append(r);
    }
    // Whole files are compared rather than rows, so that a change outside the records, such as one
    // in a header, shows as well.
    std::map<std::string, std::string> before;
    for (const std::string& name : allTables)
        before[name] = kemto::test::fileBytes(dir.path() / name);

    // An existing catalogue is an ordinary outcome told by the return value, not an error, even
    // though its rows now differ from the source.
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
        // The names are plain ASCII, so ::tolower gets no negative character value, for which its
        // behaviour would be undefined.
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        fs::rename(dir.path() / name, dir.path() / lower);
    }
    // Where file names are case-sensitive, a search for the exact upper-case names would find
    // nothing and write a second set beside the first. The list of entries below would then hold
    // eight names.
    EXPECT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::LeftAlone);
    EXPECT_EQ(entries(dir.path()),
              (std::vector<std::string>{"factors.dbf", "lastcoun.dbf", "scigenid.dbf", "units.dbf"}));
}

TEST_F(Builder, ReportsAnIncompleteCatalogueAndWritesNothing)
{
    ASSERT_EQ(writeCatalogueTables(small(), dir.path(), password), WriteOutcome::Written);
    fs::remove(dir.path() / "FACTORS.DBF");
    // Hides the source text of the same name above; here it holds the bytes of UNITS.DBF, taken
    // after the other table was removed.
    const std::string units = kemto::test::fileBytes(dir.path() / "UNITS.DBF");
    try {
        writeCatalogueTables(small(), dir.path(), password);
        // FAIL records the failure and returns from the test, so reaching it means that no
        // exception came. The try block is there because two parts of the message are checked.
        FAIL() << "an incomplete catalogue was not reported";
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(), HasSubstr("incomplete: FACTORS.DBF is missing"));
        EXPECT_THAT(e.what(), HasSubstr("Nothing was written"));
    }
    // The missing table must not be put back: a new FACTORS.DBF beside a user's older UNITS.DBF
    // could disagree with it.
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
        // Open succeeds without a password and the wrong one shows only here. This proves that the
        // builder used the password it was given and not the default.
        EXPECT_THROW(t.SetPassword(password), kemto::xbase::EWrongPassword) << name;
    }
    const auto rows = kemto::test::readTable(dir.path(), "FACTORS.DBF", "other123");
    // Meters to feet comes first, then feet to meters. The latter is 0.3048, of which FACTOR holds
    // only the digits 3.048; the power -1 has its own field.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("SOURCEUNIT"), "meters");
    EXPECT_EQ(rows[1].at("FACTOR"), "3.048");
    // The text of the tables is not readable on disk.
    EXPECT_EQ(kemto::test::fileBytes(dir.path() / "UNITS.DBF").find("meter"), std::string::npos);
}

TEST_F(Builder, RefusesAnEmptyPassword)
{
    EXPECT_THROW(writeCatalogueTables(small(), dir.path(), ""), ECatalogueError);
    // The refusal must not leave even an empty table file in the directory.
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST_F(Builder, AFailureLeavesNoTableBehind)
{
    // An ohm sign has no place in the tables' code page.
    const std::string bad = std::string(units) + "3\tyards\tyard\tyd \xCE\xA9\tF\tF\tLEN\t-\t-\t-\n";
    const std::string withFactor = "yards\tmeters\t0.9144 * {meters}\t-\t-\n";
    // Computed outside the try block on purpose: the source itself is valid, and the fault must
    // arise only when the tables are written.
    const Catalogue c = small(bad, std::string(definitions) + withFactor);
    try {
        writeCatalogueTables(c, dir.path(), password);
        FAIL() << "a symbol the tables cannot hold was written";
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(), HasSubstr("units.tsv line 3"));
    }
    // Tables that do not hold the bad symbol must be gone too, or the next run would find an
    // incomplete catalogue and refuse to write.
    EXPECT_TRUE(entries(dir.path()).empty());
}

// --- Updating the factors of an existing catalogue ------------------------------

// Edition one: the yard known only to four digits and the span exactly;
// edition two: the yard three feet, and the span measured so roughly that
// no digit of its factors to the foot and the yard is certain.
const char* updateUnits = "1\tmeters\tmeter\tm\tT\tF\tLEN\t0\tmeter\tm\n"
                          "2\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n"
                          "3\tyards\tyard\tyd\tF\tF\tLEN\t-\t-\t-\n"
                          "4\tspans\tspan\tspan\tF\tF\tLEN\t-\t-\t-\n";
// The figure 9.144E-1 covers 0.91435 to 0.91445. Divided by 0.3048 that is 2.99984 to 3.00016, so
// the yard is 3.000 feet to four digits.
const char* editionOne = "meters\tSI\tm\t-\t-\n"
                         "feet\tmeters\t0.3048 * {meters}\t-\t-\n"
                         "yards\tmeters\tmeasured\t9.144E-1\t-\n"
                         "spans\tmeters\t0.2286 * {meters}\t-\t-\n";
// The span's figure covers 0.225 to 0.235 meters. In feet that is 0.738 to 0.771, which rounds to
// 0.7 or 0.8, so no digit is certain.
const char* editionTwo = "meters\tSI\tm\t-\t-\n"
                         "feet\tmeters\t0.3048 * {meters}\t-\t-\n"
                         "yards\tmeters\t3 * {feet}\t-\t-\n"
                         "spans\tmeters\tmeasured\t2.3E-1\t-\n";

// The factors of `before` that `after` changes or leaves out, as the
// source lists them.
std::vector<SupersededFactor> superseded(const Catalogue& before, const Catalogue& after)
{
    std::vector<SupersededFactor> out;
    for (const FactorRecord& f : before.factors) {
        // A factor counts as unchanged only if its digits, power and significance all agree. Yards
        // to feet goes from 3.000 with four digits to an exact 3 and so is superseded. Codes can
        // be compared because both editions share updateUnits.
        const auto same = std::find_if(after.factors.begin(), after.factors.end(), [&](const FactorRecord& g) {
            return g.sourceCode == f.sourceCode && g.targetCode == f.targetCode && g.factor == f.factor
                   && g.power == f.power && g.significance == f.significance;
        });
        if (same == after.factors.end())
            out.push_back({{}, "2026-12-21", f.sourceCode, f.targetCode, f.factor, f.power, f.significance});
    }
    return out;
}

// Writes edition one and keeps its factor table open for the test to edit. A test must close the
// table before an update that is meant to succeed.
class UpdateFactors : public Builder {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so it has to be called by hand for the layouts
        // to be registered before tables are written.
        Builder::SetUp();
        one = small(updateUnits, editionOne);
        two = small(updateUnits, editionTwo);
        ASSERT_EQ(writeCatalogueTables(one, dir.path(), password), WriteOutcome::Written);
        table.Open(dir.path().string(), "FACTORS.DBF");
        table.SetPassword(password);
    }

    // Runs `change` on the factor row from `source` to `target`.
    void onRow(const std::string& source, const std::string& target,
               const std::function<void(kemto::xbase::TApollo&)>& change)
    {
        for (table.GoTop(); !table.Eof(); table.Skip())
            if (text("SOURCEUNIT") == source && text("TARGETUNIT") == target) {
                // The table stands on the matching row while `change` runs. The loop ends right
                // after it, because the change may append a row or move the position.
                change(table);
                return;
            }
        FAIL() << "no factor from " << source << " to " << target;
    }

    std::string text(const char* field) const
    {
        std::string s = table.GetString(table.FieldIndex(field));
        // Strips the blanks that pad the field. For an all-blank field the search gives npos, and
        // npos + 1 wraps to 0, so the whole string is erased.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    // Fills the buffer only; the caller still has to Replace or Append it.
    void set(kemto::xbase::RecordBuffer& r, const char* factor, int power, const char* significance)
    {
        r.SetString(table.FieldIndex("FACTOR"), factor);
        r.SetNumber(table.FieldIndex("POWER"), power);
        r.SetString(table.FieldIndex("SIGNIFICAN"), significance);
    }

    // Reads the file afresh instead of through `table`. Rows are keyed by source and target, so if
    // a pair occurred twice the later row would win.
    std::map<std::string, std::string> factors() const
    {
        std::map<std::string, std::string> rows;
        for (const kemto::test::Row& r : kemto::test::readTable(dir.path(), "FACTORS.DBF"))
            rows[r.at("SOURCEUNIT") + " -> " + r.at("TARGETUNIT")] = r.at("FACTOR") + " " + r.at("POWER") + " "
                                                                     + r.at("SIGNIFICAN") + " " + r.at("CREATED_DA");
        return rows;
    }

    Catalogue one, two;
    kemto::xbase::TApollo table;
};

TEST_F(UpdateFactors, RewritesTheShippedFactorsAndKeepsTheUsers)
{
    // Four units of one quantity, each with a factor to the other three.
    ASSERT_EQ(factors().size(), 12u);
    ASSERT_EQ(factors().at("yards -> feet"), "3.000 0 4 20261226");
    // The user corrects one shipped factor, deletes another and enters one
    // to a unit of their own.
    onRow("feet", "yards", [&](kemto::xbase::TApollo& t) {
        kemto::xbase::RecordBuffer r = t.Buffer();
        set(r, "3.3333", -1, "5");
        t.Replace(r);
    });
    onRow("meters", "yards", [](kemto::xbase::TApollo& t) { t.Delete(); });
    // The feet to meters row serves as a pattern for a new one. Append leaves the pattern as it
    // was, and code 5 is the first that updateUnits does not use.
    onRow("feet", "meters", [&](kemto::xbase::TApollo& t) {
        kemto::xbase::RecordBuffer r = t.Buffer();
        r.SetString(t.FieldIndex("TARGETUNIT"), "cubits");
        r.SetNumber(t.FieldIndex("TCODE"), 5);
        r.SetString(t.FieldIndex("RECTYPE"), "R");
        r.SetNumber(t.FieldIndex("DATASOURCE"), 3);
        r.SetLogical(t.FieldIndex("EDITABLE"), true);
        set(r, "6.7", -1, "2");
        t.Append(r);
    });
    // The update throws ETableInUse while this handle is open, as RefusesATableInUse shows.
    table.Close();
    const std::string unitsBefore = kemto::test::fileBytes(dir.path() / "UNITS.DBF");

    // The date passed here appears only in rows the update rewrites, so each expected text below
    // also tells whether its row was written.
    const UpdateReport r = updateCatalogueFactors(two, superseded(one, two), dir.path(), password, {2027, 1, 2});
    const auto rows = factors();
    EXPECT_EQ(rows.at("yards -> feet"), "3 0 E 20270102");
    // The digits are the same as before; the change from four digits to exact is enough for a
    // rewrite.
    EXPECT_EQ(rows.at("yards -> meters"), "9.144 -1 E 20270102");
    EXPECT_EQ(rows.at("spans -> meters"), "2.3 -1 2 20270102");
    // One meter is 1 / 0.235 = 4.26 to 1 / 0.225 = 4.44 spans, of which only the 4 is certain.
    EXPECT_EQ(rows.at("meters -> spans"), "4 0 1 20270102");
    EXPECT_EQ(rows.at("feet -> meters"), "3.048 -1 E 20261226");
    // The yard to the foot, meter and span, and the meter and foot to the span, and the span to
    // the meter. With 2 current, 1 kept, 1 absent and 2 removed this accounts for the 12 shipped.
    EXPECT_EQ(r.rewritten, 6);
    EXPECT_EQ(r.current, 2);
    // Changed and entered by the user: as they were.
    EXPECT_EQ(rows.at("feet -> yards"), "3.3333 -1 5 20261226");
    EXPECT_EQ(rows.at("feet -> cubits"), "6.7 -1 2 20261226");
    // Only a shipped factor that the user changed is reported; the user's own row to cubits is
    // not.
    EXPECT_THAT(r.kept, ::testing::ElementsAre("feet -> yards"));
    // Deleted by the user: not brought back.
    EXPECT_FALSE(rows.count("meters -> yards"));
    EXPECT_EQ(r.absent, 1);
    // No digit of the span's factors to the foot and the yard is certain.
    EXPECT_FALSE(rows.count("spans -> feet"));
    EXPECT_FALSE(rows.count("spans -> yards"));
    EXPECT_EQ(r.removed, 2);
    // 12 shipped, less 1 deleted by the user and 2 removed by the update, plus the 1 the user
    // entered.
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_EQ(kemto::test::fileBytes(dir.path() / "UNITS.DBF"), unitsBefore);

    // A second run must change nothing: the 6 rows rewritten before now count as current beside
    // the 2 that were so already.
    const UpdateReport again = updateCatalogueFactors(two, superseded(one, two), dir.path(), password);
    EXPECT_EQ(again.rewritten, 0);
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(again.current, 8);
    EXPECT_EQ(factors(), rows);
}

TEST_F(UpdateFactors, RefusesATableInUse)
{
    // SetUp left `table` open on FACTORS.DBF, and that is the use meant here.
    EXPECT_THROW(updateCatalogueFactors(two, superseded(one, two), dir.path(), password), kemto::xbase::ETableInUse);
    table.Close();
    EXPECT_EQ(factors().at("yards -> feet"), "3.000 0 4 20261226");
}

TEST_F(UpdateFactors, NeedsACompleteCatalogue)
{
    fs::remove(dir.path() / "LASTCOUN.DBF");
    try {
        updateCatalogueFactors(two, superseded(one, two), dir.path(), password);
        FAIL() << "an incomplete catalogue was updated";
    } catch (const ECatalogueError& e) {
        // FACTORS.DBF is still open in this test, so the missing table has to be noticed before
        // the update meets the one in use.
        EXPECT_THAT(e.what(), HasSubstr("LASTCOUN.DBF is missing"));
    }
}

} // namespace
