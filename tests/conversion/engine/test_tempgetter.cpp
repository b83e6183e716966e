// Temperature codes: every formula at the source scale's zero and at a
// second point, the formula texts, the pair table and unknown codes.

#include "conversion/engine/tempgetter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <set>
#include <string>

namespace kemto::conversion {
namespace {

// Holds each temperature code against a table of expected results, by two routes: TempGetter,
// where setval has to come before dotemp, and the offset, multiplier and divisor kept in the
// code's own entry. A further test compares the two tables so that no code goes unchecked. The
// rest covers codes that are not temperatures and the choice of a code from two unit names. Each
// case starts with new objects, so results do not depend on order.
struct CodeCase {
    const char* code;
    TempScale from, to;
    const char* formulaText;
    // The result for a source value of 0. For fc it is (0 - 32) x 5/9, written as -160.0L / 9 to
    // keep full precision where a decimal would be cut off.
    long double zeroPoint;
    // A second point on the line. The formulas are linear, so with the zero point it fixes the
    // slope too; a wrong multiplier with a right offset cannot pass both.
    long double at, gives;
};

using S = TempScale;

const CodeCase codeCases[] = {
    {"fc", S::Fahrenheit, S::Celsius, "(fahrenheit temperature-32)*5/9", -160.0L / 9, 212, 100},
    {"fcn", S::Fahrenheit, S::Centigrade, "(fahrenheit temperature-32)*5/9", -160.0L / 9, -40, -40},
    {"fr", S::Fahrenheit, S::Rankine, "fahrenheit temperature + 459.67", 459.67L, 100, 559.67L},
    {"fk", S::Fahrenheit, S::Kelvin, "((fahrenheit temperature + 459.67)/1.8", 459.67L / 1.8L, 32, 273.15L},
    {"cf", S::Celsius, S::Fahrenheit, "((celsius temperature)*9/5)+32", 32, 100, 212},
    {"ccn", S::Celsius, S::Centigrade, "((celsius temperature)", 0, 37.5L, 37.5L},
    {"ck", S::Celsius, S::Kelvin, "((centigrade temperature)+273.15", 273.15L, -273.15L, 0},
    {"cnf", S::Centigrade, S::Fahrenheit, "((centigrade temperature)*9/5)+32", 32, -40, -40},
    {"cnc", S::Centigrade, S::Celsius, "(centigrade temperature)", 0, -12.25L, -12.25L},
    {"cnk", S::Centigrade, S::Kelvin, "(centigrade temperature)+(273.15)", 273.15L, 100, 373.15L},
    {"kf", S::Kelvin, S::Fahrenheit, "(1.8 * temperature kelvin)-459.67", -459.67L, 255.3722222222222222L, 0},
    {"kc", S::Kelvin, S::Celsius, "kelvin temperature-273.15", -273.15L, 273.15L, 0},
    {"kcn", S::Kelvin, S::Centigrade, "kelvin temperature-273.15", -273.15L, 373.15L, 100},
    {"kr", S::Kelvin, S::Rankine, "kelvin temperature times 1.8", 0, 300, 540},
    {"rf", S::Rankine, S::Fahrenheit, "Rankine temperature-459.67", -459.67L, 459.67L, 0},
    {"rk", S::Rankine, S::Kelvin, "Rankine temperature divided by 1.8", 0, 540, 300},
    {"cr", S::Celsius, S::Rankine, "((celsius temperature)+273.15)*1.8", 491.67L, 100, 671.67L},
    {"cnr", S::Centigrade, S::Rankine, "((centigrade temperature)+273.15)*1.8", 491.67L, -273.15L, 0},
    {"rc", S::Rankine, S::Celsius, "(Rankine temperature divided by 1.8)-273.15", -273.15L, 491.67L, 0},
    {"rcn", S::Rankine, S::Centigrade, "(Rankine temperature divided by 1.8)-273.15", -273.15L, 671.67L, 100},
};

std::ostream& operator<<(std::ostream& os, const CodeCase& c) { return os << c.code; }

// The tolerance grows with the expected value but does not vanish at 0: 1E-15 for 0, about 6.7E-13
// for 671.67. A purely relative one would demand an exact 0.
bool near(long double a, long double b) { return std::fabs(a - b) <= 1E-15L * (1 + std::fabs(b)); }

class TempCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(TempCodes, FormulaTextZeroPointAndSecondPoint)
{
    const CodeCase& c = GetParam();
    const TempCode* entry = findTempCode(c.code);
    // Fatal, since entry is dereferenced from here on.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->from, c.from);
    EXPECT_EQ(entry->to, c.to);

    TempGetter zero;
    zero.setval(false, 0);
    zero.dotemp(c.code);
    EXPECT_EQ(zero.formulaText, c.formulaText);
    EXPECT_TRUE(near(zero.outTemp, c.zeroPoint)) << (double)zero.outTemp;
    ASSERT_TRUE(tempZeroPoint(c.code).has_value());
    // The separate zero-point function has to agree with what dotemp gives for an input of 0.
    EXPECT_TRUE(near(*tempZeroPoint(c.code), c.zeroPoint));

    TempGetter second;
    // The sign travels as a flag beside the magnitude: -40 is passed as true and 40.
    second.setval(c.at < 0, std::fabs(c.at));
    EXPECT_EQ(second.negIn, c.at < 0);
    // The sign is back in the stored value. Exact comparison is fair because nothing has been
    // calculated yet.
    EXPECT_EQ(second.inTemp, c.at);
    second.dotemp(c.code);
    EXPECT_TRUE(near(second.outTemp, c.gives)) << (double)second.outTemp;

    // The exact form the engine takes its digits from is the same formula.
    long double offset = 0;
    // The offset is kept as text and read between its two ends, so it needs no terminating zero.
    ASSERT_TRUE(std::from_chars(entry->offset.data(), entry->offset.data() + entry->offset.size(), offset).ec
                == std::errc());
    // At a source value of 0 the multiplier drops out and offset / div remains, which for fc has
    // to come to -160/9.
    EXPECT_TRUE(near(offset / entry->div, c.zeroPoint)) << entry->offset;
    EXPECT_TRUE(near((c.at * entry->mul + offset) / entry->div, c.gives));
}

INSTANTIATE_TEST_SUITE_P(Codes, TempCodes, ::testing::ValuesIn(codeCases),
                         [](const auto& info) { return std::string(info.param.code); });

TEST(TempCodesTable, EveryCodeDistinctAndChecked)
{
    std::set<std::string_view> codes, checked;
    for (const CodeCase& c : codeCases)
        checked.insert(c.code);
    for (const TempCode& c : tempCodes) {
        // insert reports false in second when the code is already in the set, which is how a
        // duplicate is caught.
        EXPECT_TRUE(codes.insert(c.code).second) << c.code;
        // Fails when a code is added to the engine's table without a row in codeCases. The
        // opposite gap, a row without an entry, fails in TempCodes.
        EXPECT_TRUE(checked.count(c.code)) << c.code;
    }
}

TEST(TempGetterGuards, ThirtyTwoFahrenheitIsTheTinyStandIn)
{
    for (const char* code : {"fc", "fcn"}) {
        TempGetter t;
        t.setval(false, 32);
        t.dotemp(code);
        // 32 fahrenheit would work out to exactly 0, but these two codes give 1E-13 instead. The
        // comparison is exact because that value is a fixed constant.
        EXPECT_EQ(t.outTemp, 1E-13L) << code;
    }
    TempGetter r;
    r.setval(false, 0);
    r.dotemp("rk");
    // Zero rankine to kelvin stays a real 0, so the replacement does not apply to every zero
    // result.
    EXPECT_EQ(r.outTemp, 0);
}

TEST(TempGetterUnknown, GivesOneAndKeepsTheText)
{
    // rg and D are kind codes for an ordinary factor and an angle, and FC shows that the case of
    // the letters matters.
    for (const char* code : {"rg", "D", "xx", "", "FC"}) {
        TempGetter t;
        t.setval(false, 20);
        t.dotemp(code);
        // The result is 1 and not the input of 20.
        EXPECT_EQ(t.outTemp, 1) << code;
        EXPECT_EQ(t.formulaText, "") << code;
        EXPECT_FALSE(tempZeroPoint(code).has_value()) << code;
    }
    TempGetter kept;
    kept.setval(false, 0);
    kept.dotemp("kc");
    // An unknown code leaves the formula text of the call before it, so after kc and then zz the
    // text still describes kc.
    kept.dotemp("zz");
    EXPECT_EQ(kept.formulaText, "kelvin temperature-273.15");
}

// Three of the five names carry "(temperature)"; kelvin and rankine degrees do not. They are
// matched whole, so a changed spelling here turns its pairs into rg.
constexpr const char* F = "fahrenheit degrees (temperature)";
constexpr const char* C = "celsius degrees (temperature)";
constexpr const char* CN = "centigrade degrees (temperature)";
constexpr const char* K = "kelvin";
constexpr const char* R = "rankine degrees";

struct PairCase {
    const char* source;
    const char* target;
    const char* code;
};

// Five scales with four other targets each make twenty ordered pairs, and all twenty come first in
// the list.
const PairCase pairCases[] = {
    {F, C, "fc"},
    {F, CN, "fcn"},
    {F, R, "fr"},
    {F, K, "fk"},
    {K, F, "kf"},
    {K, CN, "kcn"},
    {K, C, "kc"},
    {K, R, "kr"},
    {C, F, "cf"},
    {C, CN, "ccn"},
    {C, K, "ck"},
    {C, R, "cr"},
    {CN, F, "cnf"},
    {CN, C, "cnc"},
    {CN, K, "cnk"},
    {CN, R, "cnr"},
    {R, F, "rf"},
    {R, K, "rk"},
    {R, C, "rc"},
    {R, CN, "rcn"},
    // A target that is no other temperature scale multiplies by the factor.
    {K, "millikelvins", "rg"},
    {K, "metres", "rg"},
    {F, F, "rg"},
    {K, K, "rg"},
    {C, "", "rg"},
    // Any source that is not a scale, compared exactly.
    {"metres", K, "rg"},
    {"Kelvin", F, "rg"},
    {"kelvin ", F, "rg"},
    {"", "", "rg"},
};

TEST(TempPairCodes, ChooseTheCodeFromTheNames)
{
    for (const PairCase& p : pairCases) {
        SCOPED_TRACE(std::string(p.source) + " -> " + p.target);
        // A leftover value that is no code, so a call that failed to write its result would be
        // noticed, also for rg.
        std::string code = "stale";
        TempPairCode(p.source, p.target, code);
        EXPECT_EQ(code, p.code);
        // The form that returns the code has to agree with the one that writes it through its
        // argument.
        EXPECT_EQ(TempPairCode(p.source, p.target), p.code);
    }
}

TEST(TempScales, RecognisedByExactName)
{
    EXPECT_EQ(tempScaleOf("rankine degrees"), TempScale::Rankine);
    EXPECT_EQ(tempScaleOf("centigrade degrees (temperature)"), TempScale::Centigrade);
    // A capital R is enough to miss, as is the plural in the next line. The answer is then empty
    // and not some default scale.
    EXPECT_FALSE(tempScaleOf("Rankine degrees").has_value());
    EXPECT_FALSE(tempScaleOf("kelvins").has_value());
}

} // namespace
} // namespace kemto::conversion
