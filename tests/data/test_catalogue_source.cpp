// The catalogue's arithmetic and the checks of its source: exact quotients,
// rounding, and the faults a source can hold, each reported with its file
// and line.

#include "data/catalogue/catalogue.h"
#include "data/catalogue/decimal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kemto::data::catalogue;
using ::testing::HasSubstr;

namespace {

// --- Quotients -------------------------------------------------------------

struct QuotientCase {
    const char* name;
    const char* a;
    int aExp;
    const char* b;
    int bExp;
    int digits;       // 0: the exact quotient
    const char* text; // nullptr: the exact quotient does not end
    int power;
};

void PrintTo(const QuotientCase& c, std::ostream* os) { *os << c.name; }

class Quotient : public ::testing::TestWithParam<QuotientCase> {};

TEST_P(Quotient, DigitsAndPower)
{
    const QuotientCase& c = GetParam();
    const Scaled a = parseScaled(c.a, c.aExp), b = parseScaled(c.b, c.bExp);
    FactorText t;
    if (c.digits == 0) {
        ExactQuotient q = exactQuotient(a, b, factorDigitsMax);
        ASSERT_EQ(q.ok, c.text != nullptr);
        if (!q.ok)
            return;
        t = q.factor;
    } else {
        t = roundedQuotient(a, b, c.digits);
    }
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.power, c.power);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Catalogue, Quotient, ::testing::Values(
    QuotientCase{"FootToMeter", "3.048", -1, "1", 0, 0, "3.048", -1},
    QuotientCase{"MileToFootEnds", "1.609344", 3, "3.048", -1, 0, "5.28", 3},
    QuotientCase{"FootToMileDoesNotEnd", "3.048", -1, "1.609344", 3, 0, nullptr, 0},
    QuotientCase{"FootToMileFifteenDigits", "3.048", -1, "1.609344", 3, 15, "1.89393939393939", -4},
    QuotientCase{"OneEighth", "1", 0, "8", 0, 0, "1.25", -1},
    QuotientCase{"TinyOverLarge", "1.0", -28, "2.589988", 6, 7, "3.861022", -35},
    QuotientCase{"ReverseOfSevenDigits", "1", 0, "1.609347", 3, 7, "6.213700", -4},
    QuotientCase{"TieRoundsToEvenDown", "1.25", 0, "1", 0, 2, "1.2", 0},
    QuotientCase{"TieRoundsToEvenUp", "1.35", 0, "1", 0, 2, "1.4", 0},
    QuotientCase{"AboveTieRoundsUp", "1.251", 0, "1", 0, 2, "1.3", 0},
    QuotientCase{"CarryRaisesThePower", "9.9996", 0, "1", 0, 4, "1.000", 1},
    QuotientCase{"TrailingZerosAreKept", "1.0000001", 0, "1", 0, 7, "1.000000", 0},
    QuotientCase{"WholeNumberLongerThanTheDigits", "1.23456789", 8, "1", 0, 3, "1.23", 8}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CatalogueScaled, RefusesWhatIsNotAFactor)
{
    int digits = 0;
    EXPECT_EQ(parseScaled("1.0", -2, &digits).exponent, -3);
    EXPECT_EQ(digits, 2); // the written zero counts
    for (const char* bad : {"", ".", "1.2.3", "3,048", "abc", "0", "0.000"})
        EXPECT_THROW(parseScaled(bad, 0), std::invalid_argument) << bad;
    EXPECT_THROW(parseScaled("123456789012345678901234567890123456789012", 0), std::invalid_argument);
}

// --- Source faults ----------------------------------------------------------

const char* groups = "1\tElectricity and Magnetism\n3\tLength, Area, Volume, and Angle\n6\tMotion and Time\n";
const char* areas = "LEN\t3\tLength\nTIM\t6\tTime\n";
const char* units = "# code long singular abbr si mult area basenum basename basechar\n"
                    "1\tmeters\tmeter\tm\tT\tF\tLEN\t0\tmeter\tm\n"
                    "2\tkilometers\tkilometer\tkm\tT\tT\tLEN\t3\tmeter\tm\n"
                    "3\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n"
                    "4\tmiles\tmile\tmi\tF\tF\tLEN\t-\t-\t-\n"
                    "5\tseconds\tsecond\ts\tT\tF\tTIM\t0\tsecond\ts\n"
                    "6\tminutes\tminute\tmin\tF\tF\tTIM\t-\t-\t-\n";
const char* factors = "kilometers\tmeters\t1\t3\texact\tdefines\tSI prefix\n"
                      "feet\tmeters\t3.048\t-1\texact\tdefines\t-\n"
                      "miles\tmeters\t1.609344\t3\texact\tdefines\t-\n"
                      "minutes\tseconds\t6.0\t1\texact\tdefines\t-\n";

struct Sources {
    std::string groups = ::groups, areas = ::areas, units = ::units, factors = ::factors;
    Catalogue compute() const { return computeCatalogue(parseCatalogueSource(groups, areas, units, factors)); }
};

TEST(CatalogueSource, SmallSourceGivesEveryPairOfEachQuantity)
{
    const Catalogue c = Sources().compute();
    ASSERT_EQ(c.units.size(), 6u);
    EXPECT_EQ(c.factors.size(), 4u * 3u + 2u);
    EXPECT_EQ(c.lastCode, 6);
    // Factors of one unit in the order of their targets' names.
    std::vector<std::string> fromFeet;
    for (const FactorRecord& f : c.factors)
        if (f.source == "feet")
            fromFeet.push_back(f.target + " " + f.factor + " " + std::to_string(f.power) + " " + f.significance
                               + (f.multiple ? " multiple" : ""));
    EXPECT_THAT(fromFeet, ::testing::ElementsAre("kilometers 3.048 -4 E multiple", "meters 3.048 -1 E",
                                                 "miles 1.89393939393939 -4 15"));
}

struct FaultCase {
    const char* name;
    char file;        // g, a, u, f
    const char* find; // replaced by `with`; empty: `with` is appended
    const char* with;
    const char* message; // part of the error
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SourceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SourceFault, IsReportedWithItsPlace)
{
    const FaultCase& c = GetParam();
    Sources s;
    std::string& text = c.file == 'g' ? s.groups : c.file == 'a' ? s.areas : c.file == 'u' ? s.units : s.factors;
    if (*c.find) {
        const size_t at = text.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.find;
        text.replace(at, std::string(c.find).size(), c.with);
    } else {
        text += c.with;
    }
    try {
        s.compute();
        FAIL() << "no error for " << c.name;
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
        EXPECT_THAT(e.what(), ::testing::ContainsRegex("[a-z]+\\.tsv line [0-9]+: "));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Catalogue, SourceFault, ::testing::Values(
    FaultCase{"DuplicateLongName", 'u', "", "7\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n", "is used by units.tsv line 4 already"},
    FaultCase{"DuplicateCode", 'u', "6\tminutes", "5\tminutes", "unit code 5 is used by"},
    FaultCase{"LongNameTooLong", 'u', "\tfeet\t", "\tfeet feet feet feet feet feet feet fee\t", "longer than 37 characters"},
    FaultCase{"LongNameUpperCase", 'u', "\tfeet\t", "\tFeet\t", "holds 'F'"},
    FaultCase{"LongNameNotAscii", 'u', "\tfeet\t", "\tf\xC3\xBC\x65t\t", "lower-case ASCII"},
    FaultCase{"SingularTooLong", 'u', "\tfoot\t", "\tfoot foot foot foot foot foot foot foot f\t", "longer than 40"},
    FaultCase{"FieldMissing", 'u', "\tF\tF\tLEN\t-\t-\t-\n4", "\tF\tLEN\t-\t-\t-\n4", "expected 10 fields"},
    FaultCase{"EmptyField", 'u', "\tft\t", "\t\t", "is empty (write - for an empty value)"},
    FaultCase{"UnknownArea", 'u', "\tmi\tF\tF\tLEN", "\tmi\tF\tF\tXYZ", "area 'XYZ' is not listed"},
    FaultCase{"NotAPrefixPower", 'u', "LEN\t3\tmeter", "LEN\t4\tmeter", "not the power of an SI prefix"},
    FaultCase{"BaseSymbolTooLong", 'u', "0\tmeter\tm\n", "0\tmeter\tmtr\n", "longer than 2"},
    FaultCase{"NonSiUnitWithMultiples", 'u', "LEN\t-\t-\t-\n4", "LEN\t0\tfoot\tft\n4", "only SI units offer"},
    FaultCase{"MultipleThatIsNoPowerOfTen", 'u', "\tft\tF\tF", "\tft\tF\tT", "not an exact power of ten"},
    FaultCase{"UnknownReference", 'f', "feet\tmeters", "feet\tmetres", "no unit is called 'metres'"},
    FaultCase{"TwoDefinitions", 'f', "", "feet\tmiles\t1.9\t-4\t-\tdefines\t-\n", "is defined at factors.tsv line 2"},
    FaultCase{"Circle", 'f', "", "meters\tkilometers\t1\t-3\texact\tdefines\t-\n", "lead round in a circle"},
    FaultCase{"UnitWithoutPartner", 'u', "", "7\thours\thour\th\tF\tF\tTIM\t-\t-\t-\n", "'hours' has no factor"},
    FaultCase{"MantissaWithComma", 'f', "3.048", "3,048", "is not written as one digit"},
    FaultCase{"MantissaWithLeadingZero", 'f', "3.048\t-1", "0.3048\t0", "is not written as one digit"},
    FaultCase{"BadExactness", 'f', "6.0\t1\texact", "6.0\t1\tyes", "'exact' or -"},
    FaultCase{"BadKind", 'f', "exact\tdefines\t-\nmiles", "exact\tdefined\t-\nmiles", "defines, direct, D or G"},
    FaultCase{"DirectAcrossQuantities", 'f', "", "feet\tminutes\t1\t0\texact\tdirect\t-\n", "units of different quantities"},
    FaultCase{"AngleRecordNotOne", 'f', "", "feet\tmiles\t2\t0\texact\tD\t-\n", "exact factor 1"},
    FaultCase{"AngleRecordBesideAFactor", 'f', "", "feet\tmiles\t1\t0\texact\tD\t-\n", "has a factor to 'miles' already"},
    FaultCase{"AreaOfUnlistedGroup", 'a', "TIM\t6", "TIM\t5", "which groups.tsv does not list"},
    FaultCase{"GroupOutOfRange", 'g', "6\tMotion", "8\tMotion", "numbered 1 to 7"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
