// The catalogue's arithmetic and the checks of its source: exact and
// rounded texts, the digits a range of values leaves certain, definitions
// read and worked out, and the faults a source can hold, each reported with
// its file and line.

#include "data/catalogue/catalogue.h"
#include "data/catalogue/definition.h"
#include "data/catalogue/exact.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace kemto::data::catalogue;
using ::testing::HasSubstr;

namespace {

// Gives an exact rational, so the edges of ranges and ties in the cases below carry no binary
// rounding. A sign is refused, which limits it to values from zero up.
mpq_class q(const char* decimal) { return parseDecimal(decimal); }

// Rows of the tables below carry their name, in test names and in messages.
template <typename Row>
struct Named {
    // GoogleTest wants these names unique within a suite and made of letters and digits, so a
    // row's name must be one word without blanks or punctuation.
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const { return info.param.name; }
};
// GoogleTest finds PrintTo through the row's own namespace, so use the macro there, once for each
// row type. Without it a failing case would be shown as the raw bytes of the struct.
#define KEMTO_PRINTS_ITS_NAME(Row)                                                                                     \
    [[maybe_unused]] void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// --- Texts of exact values ---------------------------------------------------

struct TextCase {
    // The value equals text times ten to the power: 0.3048 is the text 3.048 with power -1.
    const char* name;
    mpq_class value;
    int digits;       // 0: the whole value, when it ends
    const char* text; // nullptr: it does not end within the factor field
    int power;
};
KEMTO_PRINTS_ITS_NAME(TextCase)

class ExactText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExactText, DigitsAndPower)
{
    const TextCase& c = GetParam();
    FactorText t;
    // Zero digits selects the text of a value whose decimals end; a positive count selects
    // rounding, which has a result for each value, so such a row needs a text.
    if (c.digits == 0) {
        const std::optional<FactorText> whole = terminatingText(c.value, factorDigitsMax);
        // Compares whether there is a text with whether one is expected. It has to be an ASSERT,
        // since the result is dereferenced below.
        ASSERT_EQ(whole.has_value(), c.text != nullptr);
        if (!whole)
            return;
        t = *whole;
    } else {
        t = roundedText(c.value, c.digits);
    }
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.power, c.power);
}

// 5280 has the prime factors 3 and 11, so 1/5280 has no end in decimals and is given only when
// rounded. Ties go to the even digit: 1.25 becomes 1.2 and 1.35 becomes 1.4, while 1.2500001 is
// past the tie and becomes 1.3. Rounding 9.9996 to four digits carries into a new place, so the
// text is 1.000 and the power rises to 1.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ExactText,
    ::testing::Values(TextCase{"FootToMeter", q("0.3048"), 0, "3.048", -1},
                      TextCase{"FootToTheFourth", q("0.0086309748412416"), 0, "8.6309748412416", -3},
                      TextCase{"MileToFeetEnds", mpq_class(5280), 0, "5.28", 3},
                      TextCase{"FootToMileDoesNotEnd", mpq_class(1, 5280), 0, nullptr, 0},
                      TextCase{"EndsOnlyPastTheField", q("1.0000000000000000000000000000001"), 0, nullptr, 0},
                      TextCase{"FootToMileFifteenDigits", mpq_class(1, 5280), 15, "1.89393939393939", -4},
                      TextCase{"SurveyFootFifteenDigits", mpq_class(1200, 3937), 15, "3.04800609601219", -1},
                      TextCase{"TieRoundsToEvenDown", q("1.25"), 2, "1.2", 0},
                      TextCase{"TieRoundsToEvenUp", q("1.35"), 2, "1.4", 0},
                      TextCase{"AboveTieRoundsUp", q("1.2500001"), 2, "1.3", 0},
                      TextCase{"CarryRaisesThePower", q("9.9996"), 4, "1.000", 1},
                      TextCase{"TrailingZerosAreKept", q("1.0000001"), 7, "1.000000", 0},
                      TextCase{"WholeNumberLongerThanTheDigits", q("123456789"), 3, "1.23", 8}),
    Named<TextCase>());

TEST(CatalogueDecimal, ReadsDecimalTextAndRefusesTheRest)
{
    // Nine decimals and the exponent -19 together make a division by ten to the 28th.
    EXPECT_EQ(parseDecimal("1.602176634E-19"), mpq_class(1602176634) / powerOfTen(28));
    EXPECT_EQ(parseDecimal("1200"), mpq_class(1200));
    EXPECT_EQ(parseDecimal("1E6"), mpq_class(1000000));
    // A point needs digits on both sides, the exponent mark is a capital E, and a sign is taken
    // only in the exponent. 1E99999 is well formed but refused for its size. q() above is bound by
    // the same rules.
    for (const char* bad : {"", ".", ".5", "5.", "1.2.3", "3,048", "1E", "1E+", "1e6", "abc", "1E99999", "-1"})
        EXPECT_THROW(parseDecimal(bad), std::invalid_argument) << bad;
}

// --- The digits a range leaves certain -----------------------------------------

struct KnownCase {
    // `low` and `high` are the ends of a range of possible values; `text` holds as many digits as
    // all those values share once rounded.
    const char* name;
    const char* low;
    const char* high;
    const char* text; // nullptr: not one digit is certain
    int power;
};
KEMTO_PRINTS_ITS_NAME(KnownCase)

class KnownDigits : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownDigits, AreThoseEveryValueRoundsTo)
{
    const KnownCase& c = GetParam();
    // The second argument limits the number of digits, which matters for a range so narrow that
    // many more would be certain.
    const std::optional<FactorText> t = knownText(Range{q(c.low), q(c.high)}, endlessDigits);
    ASSERT_EQ(t.has_value(), c.text != nullptr);
    if (!t)
        return;
    EXPECT_EQ(t->text, c.text);
    EXPECT_EQ(t->power, c.power);
}

// An end on the very edge of a rounding cell still counts as inside: 1054.795 to 1054.805 is the
// whole cell of 1054.80. The range 0.529 to 0.585 rounds to 0.5 at one end and 0.6 at the other,
// so nothing is known. From 9.99996 to 10.00003 both ends round to 10.000, although they lie on
// either side of a power of ten.
INSTANTIATE_TEST_SUITE_P(Catalogue, KnownDigits,
                         ::testing::Values(
                             // A figure's own range gives back the figure, trailing zero and all.
                             KnownCase{"FigureItself", "1054.795", "1054.805", "1.05480", 3},
                             // Its rounding cell below 1.0 is a twentieth of a digit.
                             KnownCase{"OnePointZero", "0.995", "1.05", "1.0", 0},
                             KnownCase{"BelowOnePointZerosCell", "0.99", "1.05", "1", 0},
                             // The British horsepower over the horsepower: 0.9999935 rounds to 0.99999.
                             KnownCase{"FiveDigitsWouldBeWrong", "0.99999347", "1.0000069", "1.000", 0},
                             KnownCase{"AcrossAPowerOfTen", "9.99996", "10.00003", "1.0000", 1},
                             KnownCase{"StraddlingEveryDigit", "0.529", "0.585", nullptr, 0},
                             KnownCase{"CappedAtFifteenDigits", "2.54", "2.540000000000000000001", "2.54000000000000",
                                       0}),
                         Named<KnownCase>());

TEST(CatalogueRange, PiAndMeasuredValuesWidenTheRational)
{
    // Holds pi / 180 as the rational 1/180 and a count of one for pi, so that pi stays exact until
    // a range is asked for.
    ExactValue degree;
    degree.rational = mpq_class(1, 180);
    degree.piPower = 1;
    // The function supplies the range of a measured unit by its number. This value contains none,
    // so an empty Range will do.
    const Range r = rangeOf(degree, [](int) { return Range{}; });
    // Pi is irrational, so a rational range can only enclose it and must have some width. The next
    // check shows the width is too small to disturb fifteen digits.
    EXPECT_LT(r.low, r.high);
    EXPECT_EQ(knownText(r, endlessDigits)->text, "1.74532925199433");

    ExactValue sidereal;
    sidereal.rational = mpq_class(1, 24);
    // The key is the number of the measured unit and the value its exponent, here one day divided
    // by 24.
    sidereal.measured[0] = 1;
    const Range h = rangeOf(sidereal, [](int) { return Range{q("86164.085"), q("86164.095")}; });
    EXPECT_EQ(h.low, q("86164.085") / 24);
    EXPECT_EQ(h.high, q("86164.095") / 24);
    // With a negative exponent the ends change places: the larger measurement 4 gives the low end
    // 1 / (24 * 4) = 1/96, and 2 gives the high end 1/48.
    sidereal.measured[0] = -1;
    const Range inverse = rangeOf(sidereal, [](int) { return Range{q("2"), q("4")}; });
    EXPECT_EQ(inverse.low, mpq_class(1, 96));
    EXPECT_EQ(inverse.high, mpq_class(1, 48));
}

// --- Definitions ---------------------------------------------------------------

TEST(CatalogueDefinition, WorksOutValueAndDimension)
{
    // The names contain blanks and parentheses, which must not be taken for grouping while inside
    // braces.
    const Definition d = Definition::parse("{btus (th)} / ({square feet} * {minutes}) * 2^-1",
                                           Definition::Form::Expression);
    // The names come in the order in which the definition uses them.
    EXPECT_THAT(d.units(), ::testing::ElementsAre("btus (th)", "square feet", "minutes"));
    // evaluate() asks this function for the term of each named unit, so a definition can be worked
    // out here without a catalogue.
    const Term t = d.evaluate([](const std::string& name) {
        Term u;
        if (name == "btus (th)") {
            u.value.rational = 1000;
            // The exponents begin with meter, kilogram and second, the order in which describe()
            // writes them.
            u.dimension = {2, 1, -2, 0, 0, 0, 0};
        } else if (name == "square feet") {
            u.value.rational = 4;
            u.dimension = {2, 0, 0, 0, 0, 0, 0};
        } else {
            u.value.rational = 5;
            u.value.piPower = 1;
            u.dimension = {0, 0, 1, 0, 0, 0, 0};
        }
        return u;
    });
    // 1000 / (4 * 5) is 50, and the factor 2^-1 halves it. The pi of the divisor ends up with the
    // exponent -1.
    EXPECT_EQ(t.value.rational, 25);
    EXPECT_EQ(t.value.piPower, -1);
    // The square meters cancel, and s^-2 divided by a further second gives s^-3.
    EXPECT_EQ(describe(t.dimension), "kg·s^-3");

    // A dimension names only base units, so there is nothing to look up and no function is passed.
    // The result is written in a fixed order, whatever the order of the text.
    const Term si = Definition::parse("kg*m^2*s^-2", Definition::Form::Dimension).evaluate({});
    EXPECT_EQ(describe(si.dimension), "m^2·kg·s^-2");
    // A plain 1 describes a quantity without dimension, as the radian has in the source below.
    EXPECT_EQ(describe(Definition::parse("1", Definition::Form::Dimension).evaluate({}).dimension), "1");
}

// `message` is only a part of the expected error, so a row can check the position, the wording or
// both.
struct BadDefinition {
    const char* name;
    const char* text;
    Definition::Form form;
    const char* message;
};
KEMTO_PRINTS_ITS_NAME(BadDefinition)

class DefinitionFault : public ::testing::TestWithParam<BadDefinition> {};

TEST_P(DefinitionFault, NamesWhereItStopsMakingSense)
{
    const BadDefinition& c = GetParam();
    try {
        (void)Definition::parse(c.text, c.form);
        // Reached only if the text was read without an error; parsing alone must find the fault,
        // as nothing is evaluated here.
        FAIL() << c.text << " was read";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
}

// Short names that keep each row of the table below on one line.
constexpr auto expr = Definition::Form::Expression;
constexpr auto dim = Definition::Form::Dimension;

// Characters are counted from 1. In "3 {feet}" the brace is the third, where an operator should
// stand. For an unclosed name the position is that of its opening brace. "(1 + 2" stops at the
// plus sign, character 4, since there is no addition. The same letter can be right in one form and
// wrong in the other: m is a base unit in a dimension but unknown in an expression.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, DefinitionFault,
    ::testing::Values(
        BadDefinition{"NoOperator", "3 {feet}", expr, "at character 3: an operator * / or ^ was expected"},
        BadDefinition{"UnclosedName", "3 * {feet", expr, "at character 5: the unit's name has no closing }"},
        BadDefinition{"BlankAroundName", "{ feet}", expr, "without blanks around it"},
        BadDefinition{"BareWord", "0.3048 * meters", expr, "'meters' is neither pi nor a unit's name in braces"},
        BadDefinition{"BaseUnitInAnExpression", "0.3048 * m", expr, "'m' is neither pi"},
        BadDefinition{"Unclosed", "(1 + 2", expr, "at character 4: a ) was expected"},
        BadDefinition{"ClosesNothing", "2)", expr, "a ) that closes nothing"},
        BadDefinition{"PowerWithoutDigits", "{feet}^x", expr, "a whole power was expected after ^"},
        BadDefinition{"EndsEarly", "{feet} *", expr, "the definition ends where"},
        BadDefinition{"Zero", "0 * {feet}", expr, "at character 1: a unit is never zero"},
        BadDefinition{"NotANumber", "1.2.3", expr, "'1.2.3' is not a number"},
        BadDefinition{"UnitInADimension", "{meters}", dim, "is given in the SI base units"},
        BadDefinition{"NumberInADimension", "1000*kg", dim, "no number but 1"},
        BadDefinition{"NotABaseUnit", "kg*ft", dim, "'ft' is not a base unit of the SI"},
        BadDefinition{"PiInADimension", "pi", dim, "'pi' is not a base unit"}),
    Named<BadDefinition>());

// --- A small source ------------------------------------------------------------

const char* groups = "1\tElectricity and Magnetism\n3\tLength, Area, Volume, and Angle\n6\tMotion and Time\n";
// The second field refers to a number in the groups above, so areas of one group, here length and
// angle, can still hold units of different quantities.
const char* areas = "LEN\t3\tLength\nTIM\t6\tTime\nANG\t3\tAngle\n";
const char* units = "# code long singular abbr si mult area basenum basename basechar\n"
                    "1\tmeters\tmeter\tm\tT\tF\tLEN\t0\tmeter\tm\n"
                    "2\tkilometers\tkilometer\tkm\tT\tT\tLEN\t3\tmeter\tm\n"
                    "3\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n"
                    "4\tmiles\tmile\tmi\tF\tF\tLEN\t-\t-\t-\n"
                    "5\tseconds\tsecond\ts\tT\tF\tTIM\t0\tsecond\ts\n"
                    "6\tminutes\tminute\tmin\tF\tF\tTIM\t-\t-\t-\n"
                    "7\tdays (sidereal)\tsidereal day\td\tF\tF\tTIM\t-\t-\t-\n"
                    "8\thours (sidereal)\tsidereal hour\th\tF\tF\tTIM\t-\t-\t-\n"
                    "9\tradians\tradian\trad\tT\tF\tANG\t-\t-\t-\n"
                    "10\tdegrees (angle)\tdegree\tdeg\tF\tF\tANG\t-\t-\t-\n"
                    "11\tdegrees, minutes, seconds\tdegrees, minutes and seconds\tdms\tF\tF\tANG\t-\t-\t-\n";
const char* definitions = "meters\tSI\tm\t-\tSI unit\n"
                          "kilometers\tmeters\t1E3 * {meters}\t-\tSI prefix\n"
                          "feet\tmeters\t0.3048 * {meters}\t-\t-\n"
                          "miles\tmeters\t5280 * {feet}\t-\t-\n"
                          "seconds\tSI\ts\t-\t-\n"
                          "minutes\tseconds\t60 * {seconds}\t-\t-\n"
                          "days (sidereal)\tseconds\tmeasured\t8.616409E4\t-\n"
                          "hours (sidereal)\tseconds\t{days (sidereal)} / 24\t3.590170E3\t-\n"
                          "radians\tSI\t1\t-\t-\n"
                          "degrees (angle)\tradians\tpi / 180 * {radians}\t-\t-\n";
// Each direction between the two ways of writing an angle has its own record, marked D one way and
// G the other.
const char* angles = "degrees (angle)\tdegrees, minutes, seconds\tD\t-\n"
                     "degrees, minutes, seconds\tdegrees (angle)\tG\t-\n";

// Each test makes its own copy of the texts and may edit it before calling compute(). Faults of
// parsing and of computing both come out of that one call.
struct Sources {
    SourceTexts texts{groups, areas, units, definitions, angles};
    Catalogue compute() const { return computeCatalogue(parseCatalogueSource(texts)); }
};

// Joins a factor's digits, power and significance, then the word multiple and the record type if
// it has them. A pair without a factor gives "none", so that a missing row can be compared like a
// present one.
std::string factorOf(const Catalogue& c, const std::string& from, const std::string& to)
{
    for (const FactorRecord& f : c.factors)
        if (f.source == from && f.target == to)
            return f.factor + " " + std::to_string(f.power) + " " + f.significance + (f.multiple ? " multiple" : "")
                   + (f.recType != ' ' ? std::string(" ") + f.recType : "");
    return "none";
}

TEST(CatalogueSource, FactorsComeFromTheDefinitions)
{
    const Catalogue c = Sources().compute();
    ASSERT_EQ(c.units.size(), 11u);
    EXPECT_EQ(c.lastCode, 11);
    // Four lengths and four times each have factors to the three others, radians and degrees have
    // two between them, and the angle records add two more.
    EXPECT_EQ(c.factors.size(), 4u * 3u + 4u * 3u + 2u + 2u);
    EXPECT_TRUE(c.unknown.empty());
    // Factors of one unit in the order of their targets' names.
    std::vector<std::string> fromFeet;
    // The targets are sorted by name, not by code: kilometers has code 2 and meters code 1, yet
    // kilometers comes first.
    for (const FactorRecord& f : c.factors)
        if (f.source == "feet")
            fromFeet.push_back(f.target + " " + factorOf(c, "feet", f.target));
    EXPECT_THAT(fromFeet, ::testing::ElementsAre("kilometers 3.048 -4 E multiple", "meters 3.048 -1 E",
                                                 "miles 1.89393939393939 -4 15"));
    // A factor with pi in it has no end, so its significance is 15 digits and not E for exact.
    EXPECT_EQ(factorOf(c, "degrees (angle)", "radians"), "1.74532925199433 -2 15");
    // An angle record carries the factor 1 and its letter, because this change of notation is no
    // multiplication.
    EXPECT_EQ(factorOf(c, "degrees (angle)", "degrees, minutes, seconds"), "1 0 E D");
    EXPECT_EQ(factorOf(c, "degrees, minutes, seconds", "degrees (angle)"), "1 0 E G");
    // The sidereal hour is a twenty-fourth of the sidereal day, whatever the
    // day measures: the measurement cancels.
    EXPECT_EQ(factorOf(c, "days (sidereal)", "hours (sidereal)"), "2.4 1 E");
    // The day's figure alone leaves the hour six digits; the hour's own
    // figure narrows the day, which keeps all seven of its digits.
    EXPECT_EQ(factorOf(c, "hours (sidereal)", "seconds"), "3.590170 3 7");
    // The day's figure allows 86164.085 to 86164.095 seconds. The hour's figure reaches up to
    // 3590.1705, and 24 times that is 86164.092, which lowers the upper end. For the hour this
    // leaves 3590.1702 to 3590.1705, so its seventh digit is certain as well.
    EXPECT_EQ(factorOf(c, "days (sidereal)", "seconds"), "8.616409 4 7");
    // 86164.085 / 60 is 1436.06808 and 86164.092 / 60 is 1436.0682; they part at the eighth digit.
    EXPECT_EQ(factorOf(c, "days (sidereal)", "minutes"), "1.436068 3 7");
}

TEST(CatalogueSource, APairWithoutACertainDigitIsLeftOutAndListed)
{
    Sources s;
    // Changes the first occurrence only. If `from` is not in the text, find() gives npos and
    // std::string::replace throws, so a stale search text cannot pass unnoticed.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string& d = s.texts.definitions;
        d.replace(d.find(from), from.size(), to);
    };
    // The figure 1.0 covers 0.995 to 1.05, because below 1 the rounding steps are ten times finer.
    replace("feet\tmeters\t0.3048 * {meters}\t-", "feet\tmeters\tmeasured\t1.0");
    replace("miles\tmeters\t5280 * {feet}", "miles\tmeters\t0.55 * {meters}");
    const Catalogue c = s.compute();
    // 0.55 / (0.995 .. 1.05) lies between 0.524 and 0.553: 0.5 or 0.6.
    EXPECT_EQ(factorOf(c, "miles", "feet"), "none");
    // The opposite direction is 0.995 / 0.55 = 1.81 to 1.05 / 0.55 = 1.91, which agrees on one
    // digit, 2. One direction of a pair can thus be known without the other.
    EXPECT_EQ(factorOf(c, "feet", "miles"), "2 0 1");
    // Only the direction left out is listed, so whoever maintains the source can see which factor
    // is wanting.
    EXPECT_THAT(c.unknown, ::testing::ElementsAre(std::pair<std::string, std::string>{"miles", "feet"}));
}

// Describes one edit that spoils the good source, and the complaint it must cause.
struct FaultCase {
    const char* name;
    char file;        // g, a, u, d (definitions), n (angles)
    const char* find; // replaced by `with`; empty: `with` is appended
    const char* with;
    const char* message; // part of the error
};
KEMTO_PRINTS_ITS_NAME(FaultCase)

class SourceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SourceFault, IsReportedWithItsPlace)
{
    const FaultCase& c = GetParam();
    Sources s;
    // A reference, so that the edit below changes the test's own copy. A letter other than g, a, u
    // and d selects the angles.
    std::string& text = c.file == 'g'   ? s.texts.groups
                        : c.file == 'a' ? s.texts.areas
                        : c.file == 'u' ? s.texts.units
                        : c.file == 'd' ? s.texts.definitions
                                        : s.texts.angles;
    // An empty search text means that the row appends a line, which works because each source text
    // ends with a line break.
    if (*c.find) {
        const size_t at = text.find(c.find);
        // Stops if the source no longer contains the text, since the case would otherwise test
        // something else.
        ASSERT_NE(at, std::string::npos) << c.find;
        // Replaces the first occurrence only, which is why many rows include neighbouring fields
        // to hit the right line. An empty `with` deletes the text.
        text.replace(at, std::string(c.find).size(), c.with);
    } else {
        text += c.with;
    }
    try {
        s.compute();
        FAIL() << "no error for " << c.name;
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
        // Holds for each fault, whatever its message: the error must name a source file and a
        // line.
        EXPECT_THAT(e.what(), ::testing::ContainsRegex("[a-z]+\\.tsv line [0-9]+: "));
    }
}

// Several rows go just past a limit: the long name has 38 characters where 37 are allowed, the
// singular 41 where 40 are. MultipleOfTwoUnits keeps its value and dimension, as the seconds
// cancel, but is refused for naming more than one unit. In FiguresThatDisagree the hour covers at
// least 3590.1745 seconds, which makes a day of 86164.188 and lies above the 86164.095 that the
// day's own figure allows.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, SourceFault,
    ::testing::Values(
        FaultCase{"DuplicateLongName", 'u', "", "12\tfeet\tfoot\tft\tF\tF\tLEN\t-\t-\t-\n",
                  "is used by units.tsv line 4 already"},
        FaultCase{"DuplicateCode", 'u', "6\tminutes", "5\tminutes", "unit code 5 is used by"},
        FaultCase{"LongNameTooLong", 'u', "\tfeet\t", "\tfeet feet feet feet feet feet feet fee\t",
                  "longer than 37 characters"},
        FaultCase{"LongNameUpperCase", 'u', "\tfeet\t", "\tFeet\t", "holds 'F'"},
        FaultCase{"LongNameNotAscii", 'u', "\tfeet\t", "\tf\xC3\xBC\x65t\t", "lower-case ASCII"},
        FaultCase{"SingularTooLong", 'u', "\tfoot\t", "\tfoot foot foot foot foot foot foot foot f\t",
                  "longer than 40"},
        FaultCase{"FieldMissing", 'u', "\tF\tF\tLEN\t-\t-\t-\n4", "\tF\tLEN\t-\t-\t-\n4", "expected 10 fields"},
        FaultCase{"EmptyField", 'u', "\tft\t", "\t\t", "is empty (write - for an empty value)"},
        FaultCase{"UnknownArea", 'u', "\tmi\tF\tF\tLEN", "\tmi\tF\tF\tXYZ", "area 'XYZ' is not listed"},
        FaultCase{"NotAPrefixPower", 'u', "LEN\t3\tmeter", "LEN\t4\tmeter", "not the power of an SI prefix"},
        FaultCase{"BaseSymbolTooLong", 'u', "0\tmeter\tm\n", "0\tmeter\tmtr\n", "longer than 2"},
        FaultCase{"NonSiUnitWithMultiples", 'u', "LEN\t-\t-\t-\n4", "LEN\t0\tfoot\tft\n4", "only SI units offer"},
        FaultCase{"MultipleThatIsNoPowerOfTen", 'u', "\tft\tF\tF", "\tft\tF\tT",
                  "not a power of ten other than 1 times one unit"},
        FaultCase{"MultipleOfTwoUnits", 'd', "1E3 * {meters}", "1E3 * {meters} * {seconds} / {seconds}",
                  "not a power of ten"},
        FaultCase{"UnitWithoutDefinition", 'd', "minutes\tseconds\t60 * {seconds}\t-\t-\n", "",
                  "'minutes' has no definition in definitions.tsv"},
        FaultCase{"DefinitionOfNoUnit", 'd', "", "yards\tmeters\t3 * {feet}\t-\t-\n",
                  "no unit is called 'yards' in units.tsv"},
        FaultCase{"UnknownReference", 'd', "5280 * {feet}", "5280 * {foot}", "no unit is called 'foot'"},
        FaultCase{"DefinedTwice", 'd', "", "feet\tmeters\t12 * {meters}\t-\t-\n",
                  "'feet' is defined at definitions.tsv line 3 already"},
        FaultCase{"Circle", 'd', "5280 * {feet}", "5280 * {miles}", "lead round in a circle"},
        FaultCase{"QuantityIsNoSIUnit", 'd', "miles\tmeters", "miles\tfeet", "which is not the SI unit of a quantity"},
        FaultCase{"WrongDimension", 'd', "5280 * {feet}", "5280 * {feet} / {seconds}",
                  "comes to m·s^-1, but its quantity 'meters' is m"},
        FaultCase{"DefinitionThatDoesNotRead", 'd', "5280 * {feet}", "5280 {feet}", "cannot be read at character 6"},
        FaultCase{"SIUnitWithAFigure", 'd', "seconds\tSI\ts\t-", "seconds\tSI\ts\t1.0", "it has no figure"},
        FaultCase{"MeasuredWithoutFigure", 'd', "measured\t8.616409E4", "measured\t-",
                  "a measured unit needs its figure"},
        FaultCase{"FigureNotWrittenAsPublished", 'd', "8.616409E4", "86164.09", "is not written as one digit"},
        FaultCase{"FigureOnAnExactUnit", 'd', "5280 * {feet}\t-", "5280 * {feet}\t1.609344E3",
                  "rests on no measured unit"},
        FaultCase{"FigureOnTwoMeasurements", 'd', "{days (sidereal)} / 24", "{days (sidereal)}^2 / 24 / {seconds}",
                  "rests on more"},
        FaultCase{"FiguresThatDisagree", 'd', "3.590170E3", "3.590175E3",
                  "the figures of 'days (sidereal)' (8.616409E4), "
                  "'hours (sidereal)' (3.590175E3) disagree"},
        FaultCase{"DefinitionFieldMissing", 'd', "", "hours\tseconds\t3600 * {seconds}\t-\n", "expected 5 fields"},
        FaultCase{"BadAngleRecord", 'n', "\tD\t", "\tX\t", "an angle record is D or G"},
        FaultCase{"AngleRecordBesideAFactor", 'n', "", "feet\tmiles\tD\t-\n", "has a factor to 'miles' already"},
        FaultCase{"AreaOfUnlistedGroup", 'a', "TIM\t6", "TIM\t5", "which groups.tsv does not list"},
        FaultCase{"GroupOutOfRange", 'g', "6\tMotion", "8\tMotion", "numbered 1 to 7"}),
    Named<FaultCase>());

// Faults found only once the whole catalogue is worked out must name their line as well.
TEST(CatalogueSource, AUnitAloneInItsQuantityHasNoFactor)
{
    Sources s;
    // The unit is filed under the area of the lengths on purpose: sharing an area does not make it
    // a partner, since its definition gives it the dimension K.
    s.texts.units += "12\tkelvin\tkelvin\tK\tT\tF\tLEN\t-\t-\t-\n";
    s.texts.definitions += "kelvin\tSI\tK\t-\t-\n";
    try {
        s.compute();
        FAIL() << "a unit without a partner was accepted";
    } catch (const ECatalogueError& e) {
        EXPECT_THAT(e.what(),
                    HasSubstr("units.tsv line 13: 'kelvin' has no factor: no other unit shares its quantity"));
    }
}

} // namespace
