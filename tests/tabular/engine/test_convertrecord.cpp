// The conversion of one record: the failure texts in their order, the zero
// shortcut, temperatures in every pair code, the precision fix, rounding
// texts, long values and undefined tokens; and every cell of one row against
// the conversion dialog's answer for the same amount and factor.

#include "conversion/engine/convertreport.h"
#include "conversion/engine/numstr32.h"
#include "conversion/engine/tempgetter.h"
#include "tabular/engine/convertrecord.h"
#include "tabular/engine/reportcolumns.h"
#include "tabular/engine/tokenrow.h"

#include <gtest/gtest.h>

#include <map>

namespace kemto::tabular {
namespace {

// The decimal character comes first and the thousands separator second, so under comma the text
// "12,3" is twelve and three tenths.
constexpr TNumberChars point{'.', ','};
constexpr TNumberChars comma{',', '.'};

// Every column group with three carried fields, which is why codes 60 to 62 exist. The order
// matters: convertRecord fills its cells in the order of this list.
const std::vector<int> allCodes = reportColumnList({true, true, true, true, true}, 3);

// A complete factor that converts as it stands; tests overwrite single fields before use. Factor,
// power and significance are texts, so a test can also put in something that is no number.
TRecordFactor feetToMeters()
{
    TRecordFactor f;
    f.source = "feet";
    f.target = "meters";
    f.sabb = "ft";
    f.tabb = "m";
    f.rounding = "Standard";
    f.factor = "0.3048";
    f.power = "0";
    f.significance = "E";
    return f;
}

// One record converted; the cells by code.
struct Converted {
    TRecordResult result;
    // Stays empty when the record fails, so a test must assert Converted() before it calls
    // cells.at(), which would throw.
    std::map<int, std::string> cells;
};

// Runs the whole path of one record: the value text is read, the factor prepared, then both go to
// convertRecord. A null factor stands for a record without a usable token; the caller then sets
// noToken or keyNotFound to say which.
Converted convert(const std::string& raw, const TRecordFactor* factor, TNumberChars chars = point, bool noToken = false,
                  bool keyNotFound = false, bool tokenMode = false)
{
    Converted c;
    // The same chars go to the value, the factor and the conversion. The CommaDecimal case depends
    // on it: "12,3" is read and "3,7 E0" written with one setting.
    const TValueText value = readValueText(raw, tokenMode, chars);
    TPreparedFactor p;
    if (factor)
        p = prepareFactor(*factor, chars);
    TRecordInput in;
    in.rawValue = raw;
    // The input holds addresses of the locals value and p, so convertRecord has to run while both
    // are still in scope.
    in.value = &value;
    in.factor = factor ? &p : nullptr;
    in.noToken = noToken;
    in.keyNotFound = keyNotFound;
    // The middle field is empty on purpose: its cell must stay as an empty text, or "third one"
    // would move from code 62 to 61.
    in.carried = {"first", "", "third one"};
    convertRecord(in, allCodes, chars, c.result);
    // Cell i belongs to allCodes[i]. Keying the cells by code lets a case check a few columns
    // without knowing their positions.
    if (c.result.Converted())
        for (size_t i = 0; i < allCodes.size(); ++i)
            c.cells[allCodes[i]] = c.result.cells[i];
    return c;
}

// --- The failure texts, the first that applies --------------------------------

struct FailureCase {
    // The defaults below make a record that converts, so a case names only what it breaks. The
    // initialisers are positional: a new member belongs at the end, or the flags and texts of the
    // existing cases shift.
    const char* name;
    const char* value;
    const char* failure; // "" converts
    bool noToken = false;
    bool keyNotFound = false;
    bool undefined = false; // the run-token row of a token the library lacks
    const char* precision = "Automatic";
    const char* factor = "0.3048";
    const char* power = "0";
    const char* significance = "E";
};

// Without this overload the test library would print the struct as raw bytes in a failure message.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RecordFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecordFailures, TakeTheFirstTextThatApplies)
{
    const FailureCase& c = GetParam();
    // An undefined token keeps the placeholder row it was given, and only its precision is
    // replaced below. Filling in feet and meters as well would turn it into a row that converts.
    TTokenRow row = c.undefined ? undefinedTokenRow("kg") : TTokenRow{};
    if (!c.undefined) {
        row.source = "feet";
        row.target = "meters";
        row.sabb = "ft";
        row.tabb = "m";
        row.rounding = "Standard";
        row.factor = c.factor;
        row.significan = c.significance;
    }
    row.incomprec = c.precision;
    TRecordFactor f = tokenRowFactor(row);
    // The power goes onto the factor after the row has been read, so a text like "1.5" reaches
    // prepareFactor unchanged.
    if (!c.undefined)
        f.power = c.power;
    // For these two cases the factor built above is dropped, because a record without a found
    // token has none to hand over.
    const bool noFactor = c.noToken || c.keyNotFound;
    const Converted r = convert(c.value, noFactor ? nullptr : &f, point, c.noToken, c.keyNotFound);
    EXPECT_STREQ(r.result.FailureText(), c.failure);
    // An empty expected text means success, so the text and the Converted() state are checked
    // against each other.
    EXPECT_EQ(r.result.Converted(), std::string(c.failure).empty());
}

// The cases fix the order of the checks. Zero comes first: "0" without a token says "All Zeros in
// Value.", while an empty value without a token says "No Token.", so the token is checked before
// the data. "0,3048" fails as a factor although "1,234.5" is accepted as a value with the same
// characters. The range cases meet at one limit: 1E4900 can be read, but power 100 takes the
// answer to 1E5000, as far out as the value refused directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFailures,
    ::testing::Values(
        FailureCase{"ZeroWithoutToken", "0", "All Zeros in Value.", true},
        FailureCase{"ZeroTokenNotFound", "0.00", "All Zeros in Value.", false, true},
        FailureCase{"ZeroUndefinedToken", "0", "All Zeros in Value.", false, false, true},
        FailureCase{"NotLookedUp", "5", "Token not Looked Up.", false, true},
        // The token check's placeholder row ("?" and factor 1.0) converts
        // nothing: the status promised "N.A.".
        FailureCase{"UndefinedToken", "5", "N.A.", false, false, true},
        FailureCase{"UndefinedTokenNoData", "", "N.A.", false, false, true},
        FailureCase{"NoToken", "5", "No Token.", true}, FailureCase{"NoTokenNoData", "", "No Token.", true},
        FailureCase{"NoData", "", "No Data in Value."}, FailureCase{"Blanks", "   ", "No Data in Value."},
        FailureCase{"NoDataWithDecimals", "", "No Data in Value.", false, false, false, "2 Digits"},
        FailureCase{"TwoDecimalCharacters", "1.2.3", "Value not a number."},
        FailureCase{"LoneSign", "-", "Value not a number."},
        // With decimals asked for a lone sign becomes "-.00", a zero.
        FailureCase{"LoneSignWithDecimals", "-", "", false, false, false, "2 Digits"},
        FailureCase{"PowerNotWhole", "5", "Power not whole number.", false, false, false, "Automatic", "0.3048", "1.5"},
        FailureCase{"FactorNotANumber", "5", "Factor not a number.", false, false, false, "Automatic", "0,3048"},
        FailureCase{"SignificanceNotANumber", "5", "Factor not a number.", false, false, false, "Automatic", "0.3048",
                    "0", "e"},
        FailureCase{"ValueBeyondRange", "1E5000", "Math error in Rounder."},
        FailureCase{"AnswerOverflows", "1E4900", "Math error in Rounder.", false, false, false, "Automatic", "1",
                    "100"},
        FailureCase{"AnswerUnderflows", "1E-4900", "Math error in Rounder.", false, false, false, "Automatic", "1",
                    "-100"},
        FailureCase{"Converts", "12.3", ""}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// The widest text has 23 characters. A longer text added to the list fails here either way: at the
// equality if the width is computed from the list, in the loop if it is a fixed number.
TEST(RecordFailures, FitEveryReportField)
{
    EXPECT_EQ(widestFailureText(), std::string_view("Power not whole number.").size());
    for (const char* t : failureTexts)
        EXPECT_LE(std::string_view(t).size(), widestFailureText());
}

// --- Cells of converted records -----------------------------------------------

struct CellCase {
    const char* name;
    const char* value;
    // Codes left out of the map are not compared, so a case lists the columns it is about and
    // leaves the rest open.
    std::map<int, std::string> cells; // the codes checked
    const char* precision = "Automatic";
    const char* rounding = "Standard";
    const char* factor = "0.3048";
    const char* power = "0";
    const char* significance = "E";
    const char* source = "feet";
    const char* target = "meters";
    TNumberChars chars = point;
    // Such a record still counts as converted; only this flag and the text in its answer cells
    // tell it from a good one.
    bool reTooHigh = false;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class RecordCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(RecordCells, HoldTheirTexts)
{
    const CellCase& c = GetParam();
    TTokenRow row;
    row.source = c.source;
    row.target = c.target;
    row.sabb = "ft";
    row.tabb = "m";
    row.incomprec = c.precision;
    row.rounding = c.rounding;
    row.factor = c.factor;
    row.significan = c.significance;
    TRecordFactor f = tokenRowFactor(row);
    // As in the failure cases, the power is set on the finished factor and not through the token
    // row.
    f.power = c.power;
    const Converted r = convert(c.value, &f, c.chars);
    // This has to stop the test, since a failed record has no cells and every at() below would
    // throw instead of showing the failure text.
    ASSERT_TRUE(r.result.Converted()) << r.result.FailureText();
    EXPECT_EQ(r.result.reTooHigh, c.reTooHigh);
    // A code that is missing from allCodes makes at() throw, so a mistyped code in a case cannot
    // pass unnoticed.
    for (const auto& [code, text] : c.cells)
        EXPECT_EQ(r.cells.at(code), text) << "code " << code;
    // The raw value and the carried fields stand as they are.
    EXPECT_EQ(r.cells.at(40), c.value);
    EXPECT_EQ(r.cells.at(60), "first");
    EXPECT_EQ(r.cells.at(61), "");
    EXPECT_EQ(r.cells.at(62), "third one");
}

// At namespace scope and above the cases, because the LongValue case keeps the pointer from
// c_str() until it runs. The text has 32 characters, well beyond 20.
const std::string longValue = "123456789012345678901234567890.5";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCells,
    ::testing::Values(
        // The zero shortcut: no engine, "0" and "nil" where it has no figure.
        CellCase{"ZeroShortcut",
                 "0",
                 {{1, "0"},
                  {3, "0"},
                  {5, "0"},
                  {6, "0.3048 E0 Exactly"},
                  {10, "0 ft"},
                  {11, "0"},
                  {12, "0"},
                  {13, "0"},
                  {20, "0"},
                  {21, "0"},
                  {30, "0"},
                  {31, "0"},
                  {41, "Automatic"},
                  {45, "nil"},
                  {46, "nil"},
                  {47, "Exact"},
                  {48, "Exact"},
                  {49, "nil"},
                  {50, "nil"}}},
        CellCase{"ZeroShortcutExactInput",
                 "0.0",
                 {{3, "0"}, {41, "Exact"}, {45, "Exact"}, {46, "Exact"}, {47, "nil"}, {49, "nil"}, {50, "nil"}},
                 "Exact",
                 "Standard",
                 "0.3048",
                 "0",
                 "4"},
        CellCase{"ZeroShortcutAllExact", "0", {{45, "Exact"}, {47, "Exact"}, {49, "Exact"}, {50, "Exact"}}, "Exact"},
        // A zero temperature converts, as the conversion dialog converts it.
        CellCase{"ZeroCelsiusIsFahrenheit32",
                 "0",
                 {{3, "3.20000000000 E1"}, {6, "((celsius temperature)*9/5)+32."}, {43, "Exact"}},
                 "Automatic",
                 "Standard",
                 "1",
                 "0",
                 "E",
                 "celsius degrees (temperature)",
                 "fahrenheit degrees (temperature)"},
        CellCase{"MinusFortyCelsius",
                 "-40.0",
                 {{3, "-4.0 E1"}, {6, "((celsius temperature)*9/5)+32."}, {43, "Exact"}, {47, "Exact"}, {48, "Exact"}},
                 "Automatic",
                 "Standard",
                 "1",
                 "0",
                 "5",
                 "celsius degrees (temperature)",
                 "fahrenheit degrees (temperature)"},
        // Kelvin to a unit that is no temperature scale multiplies.
        CellCase{"KelvinToMillikelvins",
                 "12.0",
                 {{3, "1.2 E4"}, {6, "1 E3 Exactly"}},
                 "Automatic",
                 "Standard",
                 "1",
                 "3",
                 "E",
                 "kelvin",
                 "millikelvins"},
        CellCase{"Ordinary",
                 "12.3",
                 {{1, "12.3"},
                  {2, "feet"},
                  {3, "3.7 E0"},
                  {4, "meters"},
                  {5, "12.3 ft (3.7 E0 m)"},
                  {6, "0.3048 E0 Exactly"},
                  {10, "12.3 ft"},
                  {11, "3.7 m"},
                  {12, "12.3 ft (3.7 m)"},
                  {13, "3.7 m (12.3 ft)"},
                  {20, "3.7 E0"},
                  {21, "3.7 E0 m"},
                  {30, "3.7"},
                  {31, "3.7 meters"},
                  {41, "Automatic"},
                  {43, "Exact"},
                  {44, "Standard"},
                  {45, "4.0650E-03"},
                  {46, "(.5/123)"},
                  {47, "Exact"},
                  {48, "Exact"},
                  {49, "1.3514E-02"},
                  {50, "(.5/37)"}}},
        CellCase{"PreciseFactor",
                 "12.345",
                 {{1, "12.34"},
                  {3, "3.761 E0"},
                  {6, "0.3048 E0 Precise: 5 digits"},
                  {41, "2 digits"},
                  {43, "5"},
                  {44, "Liberal"},
                  {47, "1.6404E-04"},
                  {48, "(.5/3048)"},
                  {50, "(.5/3761)"}},
                 "2 Digits",
                 "Liberal",
                 "0.3048",
                 "0",
                 "5"},
        // The precision fix: cut, not rounded; zeros added.
        CellCase{"TwoDigitsCut", "1.239", {{1, "1.23"}, {10, "1.23 ft"}}, "2 Digits"},
        CellCase{"TwoDigitsFilled", "1.2", {{1, "1.20"}}, "2 Digits"},
        CellCase{"TwoDigitsWhole", "1234", {{1, "1234.00"}}, "2 Digits"},
        CellCase{"ZeroDigits", "7.9", {{1, "7."}, {41, "0 digits"}}, "0 Digits"},
        CellCase{"TwelveDigits", "1.5", {{1, "1.500000000000"}}, "12 Digits"},
        CellCase{"DigitsOfAnExponent", "1.5E3", {{1, "1.50E3"}}, "2 Digits"},
        CellCase{"ThousandsKept", "1,234.5", {{1, "1,234.50"}, {30, "376.28"}}, "2 Digits"},
        CellCase{"CommaDecimal",
                 "12,3",
                 {{1, "12,3"}, {3, "3,7 E0"}, {6, "0,3048 E0 Exactly"}, {45, "4,0650E-03"}, {46, "(,5/123)"}},
                 "Automatic",
                 "Standard",
                 "0.3048",
                 "0",
                 "E",
                 "feet",
                 "meters",
                 comma},
        // Rounding texts: any other text is no rounding.
        CellCase{"BestFit", "12.3", {{44, "Best Fit"}}, "Automatic", "Best Fit"},
        CellCase{"NoRounding",
                 "12.3",
                 {{44, "No Rounding"}, {3, "3.74904000000 E0"}, {49, "nil"}, {50, "nil"}},
                 "Automatic",
                 "No Rounding"},
        CellCase{"RoundingInLowerCase", "12.3", {{44, "No Rounding"}}, "Automatic", "standard"},
        CellCase{"RoundingEmpty", "12.3", {{44, "No Rounding"}}, "Automatic", ""},
        // No honest digit: converted, and counted by the run.
        CellCase{"TooFewDigits",
                 "5",
                 {{3, "R.E. too high"}},
                 "Automatic",
                 "Standard",
                 "1.9",
                 "0",
                 "E",
                 "feet",
                 "meters",
                 point,
                 true},
        // A value of more than 20 characters is converted whole.
        CellCase{"LongValue",
                 longValue.c_str(),
                 {{1, longValue}, {3, "3.76296292910 E28"}, {10, longValue + " ft"}},
                 "Exact"}),
    [](const ::testing::TestParamInfo<CellCase>& i) { return std::string(i.param.name); });

// --- Temperatures in every pair code ------------------------------------------

class TemperaturePairs : public ::testing::TestWithParam<size_t> {};

// Each pair is checked twice: its formula text and exactness against the table of codes, and its
// answer against the engine called directly with the same code.
TEST_P(TemperaturePairs, ConvertByTheirFormula)
{
    const conversion::TempCode& code = conversion::tempCodes[GetParam()];
    // Takes the first unit name listed for a scale. A scale without a name gives an empty text,
    // which the assertion on p.code then reports.
    auto nameOf = [](conversion::TempScale s) {
        for (const auto& n : conversion::tempScaleNames)
            if (n.scale == s)
                return std::string(n.unitName);
        return std::string();
    };
    // The factor stays 0.3048 here while the engine below is given 9.999. The answers can agree
    // only if the formula is used and neither factor enters.
    TRecordFactor f = feetToMeters();
    f.source = nameOf(code.from);
    f.target = nameOf(code.to);
    f.significance = "3"; // not used by a temperature pair
    const TPreparedFactor p = prepareFactor(f, point);
    ASSERT_EQ(p.code, code.code);
    // The "0" shows that a temperature skips the zero shortcut: 0 celsius has to become 32
    // fahrenheit, not "0".
    for (const char* value : {"300.0", "0"}) {
        const Converted r = convert(value, &f);
        ASSERT_TRUE(r.result.Converted()) << value << ": " << r.result.FailureText();
        // The table holds the formula without its full stop; the report column adds it.
        EXPECT_EQ(r.cells.at(6), std::string(code.formulaText) + ".");
        EXPECT_EQ(r.cells.at(43), "Exact");
        EXPECT_EQ(r.cells.at(47), "Exact");
        EXPECT_EQ(r.cells.at(48), "Exact");
        // The engine's own answer for the same amount.
        conversion::TCruncher c;
        // The separators are set before the values are loaded, and match those that convert() uses
        // by default.
        c.decSep = '.';
        c.thouSep = ',';
        c.loadValues(value, false, 0, "9.999", 9, true, "E", std::string(code.code));
        // The answer is computed here, so ansSci may be read only after this call.
        c.makeVal();
        EXPECT_EQ(r.cells.at(3), c.ansSci) << value;
    }
}

// The range leaves out its upper end, so the indexes run from 0 to tempCodeCount - 1 and a code
// added to the table is tested without a change here.
INSTANTIATE_TEST_SUITE_P(EveryCode, TemperaturePairs, ::testing::Range<size_t>(0, conversion::tempCodeCount),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                             // The pair code becomes the test's name, so codes must be unique and
                             // made of letters, digits or underscores.
                             return std::string(conversion::tempCodes[i.param].code);
                         });

// --- One row against the conversion dialog ------------------------------------

TEST(RecordCells, AgreeWithTheConversionDialog)
{
    // roundMode and rounding state one choice twice, as the dialog's number and the record's text:
    // 0 is Standard, 1 Liberal, 2 Best Fit. A new row must keep the two in step.
    struct Row {
        const char* value;
        const char* factor;
        int power;
        const char* significance;
        int roundMode;
        const char* rounding;
    };
    for (const Row& row :
         {Row{"12.3", "2.54", 0, "E", 0, "Standard"}, Row{"1234567.891", "3.048", -1, "4", 1, "Liberal"},
          Row{"0.000456", "1.609344", 3, "E", 2, "Best Fit"}}) {
        // The names stay feet and meters whatever the factor is. Only the arithmetic is compared,
        // so 2.54 need not be true of these units.
        TRecordFactor f = feetToMeters();
        f.factor = row.factor;
        f.power = std::to_string(row.power);
        f.significance = row.significance;
        f.rounding = row.rounding;
        const Converted r = convert(row.value, &f);
        ASSERT_TRUE(r.result.Converted());
        std::map<int, std::string> dialog;
        // A dialog request gives its answer in one format, while a record fills the columns of all
        // three at once; hence three runs for each row.
        for (int format : {conversion::afThousands, conversion::afNoThousands, conversion::afScientific}) {
            conversion::TConversionRequest q;
            q.amount = row.value;
            q.roundMode = row.roundMode;
            q.answerFormat = format;
            q.fromName = "feet";
            q.toName = "meters";
            q.singular = "foot";
            q.kind = "rg";
            q.signif = row.significance;
            q.factor = row.factor;
            q.power = row.power;
            conversion::TNumString32 speller;
            const conversion::TConversionResult answer = conversion::runConversion(q, speller, nullptr);
            // The answer is read only from a run that finished, since otherwise an empty text
            // would be compared.
            ASSERT_EQ(answer.outcome, conversion::TConversionOutcome::done);
            dialog[format] = answer.answer;
        }
        const std::string& sci = dialog[conversion::afScientific];
        const std::string& noThou = dialog[conversion::afNoThousands];
        const std::string& thou = dialog[conversion::afThousands];
        const std::string v = row.value;
        // The significance column spells "E" as "Exact" and shows a number of digits as it is, so
        // "4" stays "4".
        const std::string exact = std::string(row.significance) == "E" ? "Exact" : row.significance;
        EXPECT_EQ(r.cells.at(3), sci) << v;
        // The composed columns are rebuilt from the dialog's answer: code 5 uses the scientific
        // form, codes 11 to 13 the one without thousands separators.
        EXPECT_EQ(r.cells.at(5), v + " ft (" + sci + " m)");
        EXPECT_EQ(r.cells.at(11), noThou + " m");
        EXPECT_EQ(r.cells.at(12), v + " ft (" + noThou + " m)");
        EXPECT_EQ(r.cells.at(13), noThou + " m (" + v + " ft)");
        EXPECT_EQ(r.cells.at(20), sci);
        EXPECT_EQ(r.cells.at(21), sci + " m");
        EXPECT_EQ(r.cells.at(30), thou);
        EXPECT_EQ(r.cells.at(31), thou + " meters");
        EXPECT_EQ(r.cells.at(43), exact);
        EXPECT_EQ(r.cells.at(44), row.rounding);
    }
}

// --- The precision fix --------------------------------------------------------

TEST(FixDecimals, CutsOrFills)
{
    struct Row {
        const char* in;
        int n;
        const char* out;
    };
    // "12.345" to 2 places is cut to "12.34", where rounding would give 12.35. With 0 places
    // "12.5" keeps its point and becomes "12.", but "12" has none and gets none. In "1.5E3" the
    // zero goes in before the exponent.
    for (const Row& r : {Row{"12.345", 2, "12.34"}, Row{"12.5", 2, "12.50"}, Row{"12", 2, "12.00"},
                         Row{"12345", 2, "12345.00"}, Row{"12.5", 0, "12."}, Row{"12", 0, "12"}, Row{"-", 2, "-.00"},
                         Row{"1.5E3", 2, "1.50E3"}, Row{"12.34", 2, "12.34"}})
        EXPECT_EQ(fixDecimals(r.in, r.n, '.'), r.out) << r.in << " to " << r.n;
    EXPECT_EQ(fixDecimals("1,5", 3, ','), "1,500");
}

// --- Token rows as factors ------------------------------------------------------

TEST(TokenRowFactor, ReadsItsPrecision)
{
    // decimals is 0 for Exact, for Automatic and for "0 Digits", so the two flags have to be read
    // before the count means anything.
    struct Row {
        const char* incomprec;
        bool exact, automatic;
        int decimals;
    };
    // An empty text and "x Digits" hold no count and fall back to automatic, so a damaged row
    // still gives a usable precision.
    for (const Row& r : {Row{"Exact", true, false, 0}, Row{"Automatic", false, true, 0},
                         Row{"12 Digits", false, false, 12}, Row{"0 Digits", false, false, 0},
                         Row{"3 Digits", false, false, 3}, Row{"", false, true, 0}, Row{"x Digits", false, true, 0}}) {
        TTokenRow row;
        row.incomprec = r.incomprec;
        const TRecordFactor f = tokenRowFactor(row);
        EXPECT_EQ(f.inputExact, r.exact) << r.incomprec;
        EXPECT_EQ(f.automatic, r.automatic) << r.incomprec;
        EXPECT_EQ(f.decimals, r.decimals) << r.incomprec;
    }
    // This mark is what lets such a record say "N.A." and not convert with the placeholder's
    // factor of 1.0.
    EXPECT_TRUE(tokenRowFactor(undefinedTokenRow("ft")).undefined);
}

} // namespace
} // namespace kemto::tabular
