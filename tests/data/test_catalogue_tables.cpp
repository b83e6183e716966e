// The catalogue as the builder writes it from the shipped source, read back
// through the xBase engine: names, flags and fields the windows rely on, and
// factors known by heart.

#include "catalogue_fixture.h"

#include "data/catalogue/source.h"
#include "data/catalogue/tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace kemto::data::catalogue;
using kemto::test::Row;

namespace {

// Builds the catalogue tables from the source folder into a temporary folder, reads four of them
// back as rows of text and checks names, codes, flags and factors. The rows and two lookup maps
// are static, filled by the suite's set-up before its first test and only read after that, so the
// tests do not depend on their order. byName_ finds a unit by its long name, and factor_ finds a
// row by its source and target names, in that direction only. The test of an earlier edition
// writes and alters a second catalogue in a folder of its own, then compares it with these shared
// rows.
class BuiltCatalogue : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and KnownFactors inherits it, so a run of both suites
    // builds the catalogue twice. The second call replaces the vectors but only overwrites map
    // entries; that works because the same source gives the same keys. A failed build returns at
    // the assertion, before the tables are read.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<kemto::test::TempDir>();
        ASSERT_EQ(buildCatalogue(KEMTO_CATALOGUE_SOURCE_DIR, dir_->path(), kemto::data::defaultTablePassword()),
                  WriteOutcome::Written);
        units_ = kemto::test::readTable(dir_->path(), "UNITS.DBF");
        factors_ = kemto::test::readTable(dir_->path(), "FACTORS.DBF");
        areas_ = kemto::test::readTable(dir_->path(), "SCIGENID.DBF");
        last_ = kemto::test::readTable(dir_->path(), "LASTCOUN.DBF");
        // A repeated LONG would overwrite the earlier row here while units_ keeps both. The first
        // test relies on that difference to detect duplicates.
        for (const Row& u : units_)
            byName_[u.at("LONG")] = u;
        for (const Row& f : factors_)
            factor_[{f.at("SOURCEUNIT"), f.at("TARGETUNIT")}] = f;
    }
    // The rows were read into static containers, so nothing needs the folder once set-up has
    // finished.
    static void TearDownTestSuite() { dir_.reset(); }

    // Throws for an unknown name, so a misspelt unit fails its test with the name in the message
    // rather than comparing an empty row. The reference stays good through a test because byName_
    // changes only in set-up.
    static const Row& unit(const std::string& name)
    {
        auto it = byName_.find(name);
        if (it == byName_.end())
            throw std::runtime_error("no unit " + name);
        return it->second;
    }

    static std::unique_ptr<kemto::test::TempDir> dir_;
    static std::vector<Row> units_, factors_, areas_, last_;
    static std::map<std::string, Row> byName_;
    static std::map<std::pair<std::string, std::string>, Row> factor_;
};

std::unique_ptr<kemto::test::TempDir> BuiltCatalogue::dir_;
std::vector<Row> BuiltCatalogue::units_, BuiltCatalogue::factors_, BuiltCatalogue::areas_, BuiltCatalogue::last_;
std::map<std::string, Row> BuiltCatalogue::byName_;
std::map<std::pair<std::string, std::string>, Row> BuiltCatalogue::factor_;

TEST_F(BuiltCatalogue, LongNamesAreUniqueLowerCaseAsciiWithinTheirWidth)
{
    // The loop below would pass on an empty table, so the count is asserted first.
    ASSERT_GT(units_.size(), 400u);
    // The map holds one entry per distinct name, so equal sizes mean that no two units share a
    // LONG.
    EXPECT_EQ(byName_.size(), units_.size());
    for (const Row& u : units_) {
        const std::string& name = u.at("LONG");
        EXPECT_FALSE(name.empty());
        // Counting bytes is enough for LONG, since the next check admits ASCII characters only.
        // SINGULAR and ABBR have no such check, so their widths are measured with characterCount.
        EXPECT_LE(name.size(), 37u) << name;
        // all_of is true for an empty string, which is why emptiness is checked separately above.
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                   || std::string_view(" (),.'-/&+").find(c) != std::string_view::npos;
        })) << name;
        EXPECT_FALSE(u.at("SINGULAR").empty()) << name;
        EXPECT_LE(characterCount(u.at("SINGULAR")), 40) << name;
        EXPECT_LE(characterCount(u.at("ABBR")), 24) << name;
    }
}

TEST_F(BuiltCatalogue, TemperatureScalesCarryTheNamesTheFormulasKnow)
{
    const std::vector<std::string> scales = {"fahrenheit degrees (temperature)", "celsius degrees (temperature)",
                                             "centigrade degrees (temperature)", "kelvin", "rankine degrees"};
    for (const std::string& s : scales) {
        EXPECT_EQ(unit(s).at("TARGET"), "T") << s;
        for (const std::string& t : scales) {
            // A unit has no row to itself, so at() would throw for such a pair. Skipping them
            // leaves 5 x 4 = 20 ordered pairs to check.
            if (s == t)
                continue;
            // Scales differ by an offset as well as a size, so a factor alone cannot convert them.
            // Their rows must still exist, with the neutral value 1 x 10^0 marked exact.
            const Row& f = factor_.at({s, t});
            EXPECT_EQ(f.at("FACTOR"), "1") << s << " -> " << t;
            EXPECT_EQ(f.at("POWER"), "0");
            EXPECT_EQ(f.at("SIGNIFICAN"), "E");
        }
    }
    // Typing a scale's name finds the scale before its interval: the quick
    // match lands on the first name that sorts at or after the typed text.
    for (const char* typed : {"fahrenheit", "celsius", "centigrade", "kelvin", "rankine"}) {
        // The order rests on single characters. "fahrenheit degrees (temperature)" and "fahrenheit
        // degrees, interval" first differ after "degrees", where a space sorts before a comma, so
        // the scale comes first. "kelvin" precedes "kelvins, interval" because it is a prefix of
        // it. Renaming a unit can break this without touching any factor.
        auto first = byName_.lower_bound(typed);
        ASSERT_NE(first, byName_.end());
        EXPECT_NE(std::find(scales.begin(), scales.end(), first->first), scales.end()) << typed << ": " << first->first;
    }
    // Intervals are ordinary units under other names.
    EXPECT_EQ(factor_.at({"fahrenheit degrees, interval", "kelvins, interval"}).at("FACTOR"), "5.55555555555556");
}

TEST_F(BuiltCatalogue, EveryUnitIsListedWithItsAreaGroupAndCode)
{
    std::map<std::string, std::string> groupOfArea;
    for (const Row& a : areas_) {
        EXPECT_EQ(a.at("SCIAREACOD").size(), 3u);
        EXPECT_FALSE(a.at("GENAREA").empty());
        groupOfArea[a.at("SCIAREACOD")] = a.at("GENAREACOD");
    }
    // A repeated area code would have overwritten its entry, leaving the map smaller than the
    // table.
    EXPECT_EQ(groupOfArea.size(), areas_.size());
    std::set<long> codes;
    long highest = 0;
    for (const Row& u : units_) {
        const long code = std::stol(u.at("UCODE"));
        // insert reports false when the code is already in the set, so this checks uniqueness
        // while collecting.
        EXPECT_TRUE(codes.insert(code).second) << code;
        highest = std::max(highest, code);
        EXPECT_EQ(u.at("TARGET"), "T") << u.at("LONG");
        // This has to stop the test before the next line, where operator[] would quietly add an
        // empty group for an unknown area.
        ASSERT_TRUE(groupOfArea.count(u.at("SAC"))) << u.at("LONG");
        EXPECT_EQ(u.at("GC"), groupOfArea[u.at("SAC")]) << u.at("LONG");
    }
    // LASTCOUN holds a single row, whose UCODE must equal the highest code in UNITS. Adding a unit
    // with a higher code without updating that row fails here. The size is asserted first because
    // the next line indexes row 0.
    ASSERT_EQ(last_.size(), 1u);
    EXPECT_EQ(std::stol(last_[0].at("UCODE")), highest);
    std::set<std::string> groups;
    for (const Row& a : areas_)
        groups.insert(a.at("GENAREACOD"));
    // Comparing whole sets works both ways: each of the seven groups needs at least one area, and
    // no area may use another group.
    EXPECT_EQ(groups, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
}

// Expected fields of one UNITS row, kept as text because the rows are read back as text.
struct BaseCase {
    const char* unit;
    const char* si;
    const char* baseNum;
    const char* baseName;
    const char* baseChar;
};

TEST_F(BuiltCatalogue, BaseFieldsLetTheMultipleChooserBuildNames)
{
    // The powers of ten that SI prefixes stand for: multiples of 3 from -24 to 24, and also -2,
    // -1, 1 and 2. Zero is the unit without a prefix.
    const std::set<int> prefixPowers = {-24, -21, -18, -15, -12, -9, -6, -3, -2, -1, 0,
                                        1,   2,   3,   6,   9,   12, 15, 18, 21, 24};
    for (const Row& u : units_) {
        const int n = std::stoi(u.at("BASENUM"));
        // A BASENUM of 100 marks a unit that offers no base name, as in the cases below, so the
        // prefix rules do not apply to it. The rule runs one way only: a BASENUM below 100
        // requires SI to be T, but ohms and square meters have SI T with 100.
        if (n >= 100)
            continue;
        EXPECT_TRUE(prefixPowers.count(n)) << u.at("LONG");
        EXPECT_EQ(u.at("SI"), "T") << u.at("LONG");
        EXPECT_FALSE(u.at("BASENAME").empty()) << u.at("LONG");
        EXPECT_FALSE(u.at("BASECHAR").empty()) << u.at("LONG");
    }
    // BASENUM is the power of ten from the base name to the unit. Kilograms therefore have 3 and
    // "gram", as 1 kilogram is 10^3 grams, and micrometers have -6 and "meter".
    for (const BaseCase& c : {
             BaseCase{"meters", "T", "0", "meter", "m"},
             BaseCase{"kilometers", "T", "3", "meter", "m"},
             BaseCase{"micrometers", "T", "-6", "meter", "m"},
             BaseCase{"kilograms", "T", "3", "gram", "g"},
             BaseCase{"kilopascals", "T", "3", "pascal", "Pa"},
             BaseCase{"kelvins, interval", "T", "0", "kelvin", "K"},
             BaseCase{"square meters", "T", "100", "", ""}, // a prefix would not give its power
             BaseCase{"ohms", "T", "100", "", ""},          // no symbol in the tables' code page
             BaseCase{"kelvin", "T", "100", "", ""},        // a scale: converted by formula
             BaseCase{"feet", "F", "100", "", ""},
             BaseCase{"liters", "F", "100", "", ""},
             BaseCase{"hectares", "F", "100", "", ""},
         }) {
        const Row& u = unit(c.unit);
        EXPECT_EQ(u.at("SI"), c.si) << c.unit;
        EXPECT_EQ(u.at("BASENUM"), c.baseNum) << c.unit;
        EXPECT_EQ(u.at("BASENAME"), c.baseName) << c.unit;
        EXPECT_EQ(u.at("BASECHAR"), c.baseChar) << c.unit;
    }
}

TEST_F(BuiltCatalogue, EveryFactorNamesItsUnitsAndStatesItsDigits)
{
    std::map<std::string, std::string> nameOfCode;
    for (const Row& u : units_)
        nameOfCode[u.at("UCODE")] = u.at("LONG");
    for (const Row& f : factors_) {
        const std::string what = f.at("SOURCEUNIT") + " -> " + f.at("TARGETUNIT");
        // A code that belongs to no unit makes operator[] return an empty name, which then differs
        // from the name in the row, so dangling codes fail here too.
        EXPECT_EQ(nameOfCode[f.at("SCODE")], f.at("SOURCEUNIT")) << what;
        EXPECT_EQ(nameOfCode[f.at("TCODE")], f.at("TARGETUNIT")) << what;
        EXPECT_NE(f.at("SCODE"), f.at("TCODE")) << what;
        // FACTOR holds only the leading figures, at least 1 and below 10, and POWER holds the
        // exponent. The pattern must match the whole text, so "0.3", "10" and "5." would all fail.
        EXPECT_THAT(f.at("FACTOR"), ::testing::MatchesRegex("[1-9](\\.[0-9]+)?")) << what;
        const std::string& sig = f.at("SIGNIFICAN");
        EXPECT_EQ(f.at("EXACT"), sig == "E" ? "T" : "F") << what;
        // A factor that is not exact states how many digits it shows, trailing zeros included.
        // "1.000" becomes "1000" once the point is removed, so SIGNIFICAN must be "4". Storing it
        // as "1" would claim a different precision.
        if (sig != "E") {
            std::string digits = f.at("FACTOR");
            digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
            EXPECT_EQ(sig, std::to_string(digits.size())) << what;
        }
        EXPECT_THAT(f.at("RECTYPE"), ::testing::AnyOf("", "D", "G")) << what;
        EXPECT_THAT(f.at("MULTIPLE"), ::testing::AnyOf("T", "F")) << what;
    }
}

TEST_F(BuiltCatalogue, RowsToDecimalMultiplesAreMarked)
{
    // The mark depends on the target unit alone, whatever the source. Grams count as a multiple
    // and kilograms do not, although the base fields build kilograms from "gram", so MULTIPLE
    // cannot be derived from BASENUM being nonzero.
    for (const auto& [target, multiple] : std::vector<std::pair<std::string, std::string>>{{"kilometers", "T"},
                                                                                           {"kilopascals", "T"},
                                                                                           {"milliliters", "T"},
                                                                                           {"grams", "T"},
                                                                                           {"square centimeters", "T"},
                                                                                           {"meters", "F"},
                                                                                           {"kilograms", "F"},
                                                                                           {"feet", "F"},
                                                                                           {"liters", "F"},
                                                                                           {"kelvin", "F"}}) {
        // Counting the rows makes a target name that matches nothing fail, where the loop alone
        // would pass without checking anything.
        int rows = 0;
        for (const Row& f : factors_)
            if (f.at("TARGETUNIT") == target) {
                ++rows;
                EXPECT_EQ(f.at("MULTIPLE"), multiple) << f.at("SOURCEUNIT") << " -> " << target;
            }
        EXPECT_GT(rows, 0) << target;
    }
}

TEST_F(BuiltCatalogue, AngleRecordsConvertDegreesToAndFromMinutesAndSeconds)
{
    // RECTYPE tells the two directions apart: D for degrees into degrees, minutes and seconds, G
    // for the way back. An ordinary angle factor, such as degrees to radians, leaves it empty.
    const Row& d = factor_.at({"degrees (angle)", "degrees, minutes, seconds"});
    EXPECT_EQ(d.at("RECTYPE"), "D");
    const Row& g = factor_.at({"degrees, minutes, seconds", "degrees (angle)"});
    EXPECT_EQ(g.at("RECTYPE"), "G");
    // The combined form may be converted only to plain degrees, so it is the source of exactly one
    // row. The comparison adds 1 for each match.
    int fromDms = 0;
    for (const Row& f : factors_)
        fromDms += f.at("SOURCEUNIT") == "degrees, minutes, seconds";
    EXPECT_EQ(fromDms, 1);
    EXPECT_EQ(factor_.at({"degrees (angle)", "radians"}).at("RECTYPE"), "");
}

// Not even the first digit of a factor from a Fahrenheit or Rankine degree
// to a centigrade degree is known: NIST gives the centigrade degree only as
// 1.0 Celsius degree. Those pairs get no row; their reverses do.
TEST_F(BuiltCatalogue, FactorsWithoutACertainDigitAreLeftOut)
{
    for (const char* from : {"fahrenheit degrees, interval", "rankine degrees, interval"}) {
        // A centigrade degree given as 1.0 may lie between 0.95 and 1.05. Divided by 1.8, that
        // range gives about 0.528 to 0.583, which rounds to 5 or to 6 in the first digit, so no
        // digit is certain.
        EXPECT_FALSE(factor_.count({from, "centigrade degrees, interval"})) << from;
        // In this direction the range is multiplied by 1.8, giving 1.71 to 1.89. Both ends round
        // to 2 at one digit but differ at two, so a single digit is kept.
        EXPECT_EQ(factor_.at({"centigrade degrees, interval", from}).at("FACTOR"), "2") << from;
    }
}

// A catalogue holding the factors earlier editions shipped (superseded.tsv),
// updated, holds this edition's factors; nothing of it is taken for the
// user's.
TEST_F(BuiltCatalogue, AnEarlierEditionUpdatedIsThisEdition)
{
    const std::vector<SupersededFactor> superseded = readSupersededFactors(KEMTO_CATALOGUE_SOURCE_DIR);
    // With an empty list the old catalogue would already equal the new one and the update would
    // have nothing to prove.
    ASSERT_FALSE(superseded.empty());
    // The tables are altered below, so they get a folder of their own and the shared ones stay as
    // built.
    kemto::test::TempDir old;
    const std::string password = kemto::data::defaultTablePassword();
    const Catalogue edition = computeCatalogue(readCatalogueSource(KEMTO_CATALOGUE_SOURCE_DIR));
    ASSERT_EQ(writeCatalogueTables(edition, old.path(), password), WriteOutcome::Written);
    std::map<std::string, std::string> nameOfCode;
    for (const Row& u : units_)
        nameOfCode[u.at("UCODE")] = u.at("LONG");
    // Counts the superseded factors whose pair still has a row in this edition. The others are
    // pairs this edition leaves out, and the two groups are expected to end differently in the
    // update.
    int present = 0;
    {
        kemto::xbase::TApollo t;
        t.Open(old.path().string(), "FACTORS.DBF");
        t.SetPassword(password);
        // Maps each pair of codes to its record number before anything is written, so the lookups
        // below see only the rows of this edition. Rows appended later are not in it.
        std::map<std::pair<long, long>, long> recordOf;
        for (t.GoTop(); !t.Eof(); t.Skip())
            recordOf[{static_cast<long>(t.GetNumber(t.FieldIndex("SCODE"))),
                      static_cast<long>(t.GetNumber(t.FieldIndex("TCODE")))}] = t.RecNo();
        // Read after the loop has run to the end of the table, this is the starting buffer for
        // pairs without a record. Names, codes and the three factor fields are set on a copy of
        // it; its other fields go into the appended row as they are.
        const kemto::xbase::RecordBuffer shipped = t.Buffer();
        for (const SupersededFactor& f : superseded) {
            auto at = recordOf.find({f.sourceCode, f.targetCode});
            kemto::xbase::RecordBuffer r = shipped;
            if (at != recordOf.end()) {
                ++present;
                // Moving to the record first loads its own buffer, so its other fields are carried
                // over, and leaves the cursor on the row that Replace is meant to write.
                t.Go(at->second);
                r = t.Buffer();
            } else {
                // The list gives codes only, so the names come from this edition's units. A code
                // that no unit has makes at() throw.
                r.SetString(t.FieldIndex("SOURCEUNIT"), nameOfCode.at(std::to_string(f.sourceCode)));
                r.SetString(t.FieldIndex("TARGETUNIT"), nameOfCode.at(std::to_string(f.targetCode)));
                r.SetNumber(t.FieldIndex("SCODE"), f.sourceCode);
                r.SetNumber(t.FieldIndex("TCODE"), f.targetCode);
            }
            r.SetString(t.FieldIndex("FACTOR"), f.factor);
            r.SetNumber(t.FieldIndex("POWER"), f.power);
            r.SetString(t.FieldIndex("SIGNIFICAN"), f.significance);
            if (at != recordOf.end())
                t.Replace(r);
            else
                t.Append(r);
        }
    }
    // The block above has ended, so its table object is gone before the update works on the same
    // file.
    const UpdateReport report = updateCatalogueFactors(edition, superseded, old.path(), password);
    // The two counts must add up to the whole list. With 10 superseded factors of which 7 still
    // have a row, 7 are rewritten with this edition's values and 3 are removed. An empty kept list
    // shows that no planted row was mistaken for the user's own.
    EXPECT_EQ(report.rewritten, present);
    EXPECT_EQ(report.removed, static_cast<int>(superseded.size()) - present);
    EXPECT_TRUE(report.kept.empty());
    EXPECT_EQ(report.absent, 0);
    // Reduces a table to pair and value, for example "3.048 -1 E" for feet to meters, so the
    // comparison ignores record order, which removing and appending rows can change. Since the
    // keys are compared as well, a pair found on one side only also fails.
    auto values = [](const std::vector<Row>& rows) {
        std::map<std::pair<std::string, std::string>, std::string> v;
        for (const Row& f : rows)
            v[{f.at("SOURCEUNIT"), f.at("TARGETUNIT")}] = f.at("FACTOR") + " " + f.at("POWER") + " "
                                                          + f.at("SIGNIFICAN");
        return v;
    };
    EXPECT_EQ(values(kemto::test::readTable(old.path(), "FACTORS.DBF")), values(factors_));
}

// One expected row, read as factor x 10^power. The figures are text because trailing zeros count:
// "1.000" with 4 digits is a different claim from "1".
struct KnownFactor {
    const char* from;
    const char* to;
    const char* factor;
    const char* power;
    const char* significance;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter as a readable
// pair in its messages.
[[maybe_unused]] void PrintTo(const KnownFactor& k, std::ostream* os) { *os << k.from << " -> " << k.to; }

class KnownFactors : public BuiltCatalogue, public ::testing::WithParamInterface<KnownFactor> {};

TEST_P(KnownFactors, AreWorkedOutFromTheDefinitions)
{
    const KnownFactor& k = GetParam();
    // find is used rather than at() so that an absent pair is reported by its names; the assertion
    // then guards the dereferences below.
    auto it = factor_.find({k.from, k.to});
    ASSERT_NE(it, factor_.end()) << k.from << " -> " << k.to;
    EXPECT_EQ(it->second.at("FACTOR"), k.factor);
    EXPECT_EQ(it->second.at("POWER"), k.power);
    EXPECT_EQ(it->second.at("SIGNIFICAN"), k.significance);
}

// Each value becomes a test of its own. Significance is E where the decimal ends, otherwise the
// number of digits shown: feet to miles is 1/5280, which never ends, so it is cut to 15 digits,
// while miles to feet is exactly 5.28 x 10^3.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, KnownFactors,
    ::testing::Values(
        // Exact both ways where the quotient ends.
        KnownFactor{"feet", "meters", "3.048", "-1", "E"}, KnownFactor{"miles", "feet", "5.28", "3", "E"},
        KnownFactor{"inches", "centimeters", "2.54", "0", "E"}, KnownFactor{"pascals", "kilopascals", "1", "-3", "E"},
        KnownFactor{"atmospheres (standard)", "kilopascals", "1.01325", "2", "E"},
        KnownFactor{"days", "hours", "2.4", "1", "E"}, KnownFactor{"kilowatt hours", "megajoules", "3.6", "0", "E"},
        KnownFactor{"barns", "square meters", "1", "-28", "E"},
        // Units defined from others: exact where two roundings spoilt the digits.
        KnownFactor{"degrees (angle)", "minutes (angle)", "6", "1", "E"},
        KnownFactor{"degrees (angle)", "seconds (angle)", "3.6", "3", "E"},
        KnownFactor{"revolutions", "gons (grades)", "4", "2", "E"},
        KnownFactor{"gons (grades)", "degrees (angle)", "9", "-1", "E"},
        KnownFactor{"mils (angle)", "degrees (angle)", "5.625", "-2", "E"},
        KnownFactor{"cups (u.s.)", "fluid ounces (u.s.)", "8", "0", "E"},
        KnownFactor{"tablespoons", "teaspoons", "3", "0", "E"}, KnownFactor{"pounds-force", "kips", "1", "-3", "E"},
        KnownFactor{"square miles (u.s. survey)", "acres", "6.4", "2", "E"},
        KnownFactor{"feet to the fourth power", "meters to the fourth power", "8.6309748412416", "-3", "E"},
        KnownFactor{"square miles", "square meters", "2.589988110336", "6", "E"},
        KnownFactor{"miles per hour", "kilometers per hour", "1.609344", "0", "E"},
        KnownFactor{"btus (th) per pound deg f", "joules per kilogram kelvin", "4.184", "3", "E"},
        KnownFactor{"btus (it) per deg f", "joules per kelvin", "1.899100534716", "3", "E"},
        KnownFactor{"astronomical units", "meters", "1.495978707", "11", "E"},
        KnownFactor{"light years", "meters", "9.4607304725808", "15", "E"},
        // The exact values of NIST's footnotes, and the 2019 electronvolt.
        KnownFactor{"pounds", "kilograms", "4.5359237", "-1", "E"},
        KnownFactor{"pounds-force", "newtons", "4.4482216152605", "0", "E"},
        KnownFactor{"cubic inches", "milliliters", "1.6387064", "1", "E"},
        KnownFactor{"btus (it)", "joules", "1.05505585262", "3", "E"},
        KnownFactor{"electronvolts", "joules", "1.602176634", "-19", "E"},
        // Exact quotients that do not end, and powers of pi: 15 digits.
        KnownFactor{"feet", "miles", "1.89393939393939", "-4", "15"},
        KnownFactor{"meters", "feet", "3.28083989501312", "0", "15"},
        KnownFactor{"hours", "days", "4.16666666666667", "-2", "15"},
        KnownFactor{"calories (it)", "btus (it)", "3.96832071932780", "-3", "15"},
        KnownFactor{"quads", "btus (th)", "1.00066921606119", "15", "15"},
        KnownFactor{"therms (u.s.)", "btus (th)", "1.00043034608744", "5", "15"},
        KnownFactor{"btus (th) per square foot minute", "btus (th) per square inch second", "1.15740740740741", "-4",
                    "15"},
        KnownFactor{"kilometers per hour", "meters per second", "2.77777777777778", "-1", "15"},
        KnownFactor{"liters", "gallons (u.s.)", "2.64172052358148", "-1", "15"},
        KnownFactor{"degrees (angle)", "gons (grades)", "1.11111111111111", "0", "15"},
        KnownFactor{"degrees (angle)", "radians", "1.74532925199433", "-2", "15"},
        KnownFactor{"parsecs", "meters", "3.08567758149137", "16", "15"},
        KnownFactor{"lamberts", "candelas per square meter", "3.18309886183791", "3", "15"},
        KnownFactor{"fahrenheit degrees, interval", "celsius degrees, interval", "5.55555555555556", "-1", "15"},
        // Measured: the digits every value the figures allow rounds to, trailing
        // zeros kept; measurements that cancel leave an exact factor.
        KnownFactor{"days (sidereal)", "seconds", "8.616409", "4", "7"},
        KnownFactor{"hours (sidereal)", "seconds", "3.590170", "3", "7"},
        KnownFactor{"hours (sidereal)", "minutes (sidereal)", "6", "1", "E"},
        KnownFactor{"kilocalories (mean)", "calories (mean)", "1", "3", "E"},
        KnownFactor{"inches of mercury (32 deg f)", "centimeters of mercury (0 deg c)", "2.54", "0", "E"},
        KnownFactor{"calories (15 deg c)", "joules", "4.18580", "0", "6"},
        KnownFactor{"calories (it)", "calories (mean)", "9.9923", "-1", "5"},
        KnownFactor{"horsepower (u.k.)", "horsepower", "1.000", "0", "4"},
        KnownFactor{"centigrade degrees, interval", "kelvins, interval", "1.0", "0", "2"},
        KnownFactor{"centigrade degrees, interval", "fahrenheit degrees, interval", "2", "0", "1"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores and must be unique within the
        // suite. "btus (it)" to "joules" becomes "btus__it__to_joules". Two pairs that differ only
        // in punctuation would get the same name. The cast matters because isalnum is undefined
        // for negative char values.
        std::string n = std::string(info.param.from) + "_to_" + info.param.to;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

} // namespace
