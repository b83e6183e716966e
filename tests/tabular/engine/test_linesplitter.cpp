// Splitting lines: the separators and enclosers of the separator dialog,
// trailing separators and empty fields kept, quoted separators and doubled
// quotes read as spreadsheets write them, unquoted fields as they stand; and
// the line ends that end the lines before they are split.

#include "tabular/engine/linereader.h"
#include "tabular/engine/linesplitter.h"
#include "tabular/engine/separators.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <string>
#include <vector>

namespace kemto::tabular {
namespace {

using Fields = std::vector<std::string>;

// One line and what must come of it. The last member is what Split stores through its third
// argument: 0 when no quote stays open, otherwise the number of the open field counted from 1.
// UnclosedQuote expects 2, as its second field opens a quote that the line never closes.
struct SplitCase {
    const char* name;
    TFieldSeparator separator;
    TEncloser encloser;
    std::string line;
    Fields fields;
    // The default lets a case leave the value out of its braces and so expect that no quote is
    // open.
    int unclosed = 0;
};

using Sep = TFieldSeparator;
using Enc = TEncloser;

// A quote ends a field when a separator or the end of the line follows it. In "6"" pipe",x the
// pair in the middle becomes one quote and the quote before the comma closes, which gives 6" pipe
// and x. In "He said "hi""" the quote before hi stands, since neither a quote nor a separator
// follows it; of the three at the end, two make one quote and the last closes.
const SplitCase splitCases[] = {
    {"CommaNone", Sep::Comma, Enc::None, "12.5,ft,pipe", {"12.5", "ft", "pipe"}},
    {"TabsNone", Sep::Tabs, Enc::None, "12.5\tft\tpipe, long", {"12.5", "ft", "pipe, long"}},
    {"SemicolonNone", Sep::Semicolon, Enc::None, "1,5;m;x", {"1,5", "m", "x"}},
    {"OneField", Sep::Comma, Enc::None, "42", {"42"}},
    {"EmptyLineIsOneEmptyField", Sep::Comma, Enc::None, "", {""}},
    {"TrailingSeparatorKeepsAnEmptyField", Sep::Comma, Enc::None, "a,b,", {"a", "b", ""}},
    {"EmptyFieldsInside", Sep::Comma, Enc::None, ",a,,b", {"", "a", "", "b"}},
    {"QuotesWithoutEncloserStand", Sep::Comma, Enc::None, "\"a\",b", {"\"a\"", "b"}},
    {"BlanksKept", Sep::Comma, Enc::None, " 12 , ft ", {" 12 ", " ft "}},
    {"CommaDQuotes", Sep::Comma, Enc::DQuotes, "\"a\",\"b\",\"c\"", {"a", "b", "c"}},
    {"TabsDQuotes", Sep::Tabs, Enc::DQuotes, "\"a b\"\t\"c\"", {"a b", "c"}},
    {"SemicolonSQuotes", Sep::Semicolon, Enc::SQuotes, "'x';'y'", {"x", "y"}},
    {"QuotedSeparator", Sep::Comma, Enc::DQuotes, "\"1,500\",\"ft\"", {"1,500", "ft"}},
    {"DoubledQuoteIsOne", Sep::Comma, Enc::DQuotes, "\"6\"\" pipe\",x", {"6\" pipe", "x"}},
    {"QuoteInsideKeptAsItStands", Sep::Comma, Enc::DQuotes, "\"He said \"hi\"\"\",\"x\"", {"He said \"hi\"", "x"}},
    {"UnquotedFieldAmongQuoted", Sep::Comma, Enc::DQuotes, "\"a\",12.5,\"c\"", {"a", "12.5", "c"}},
    {"UnquotedFieldReadAsItStands", Sep::Comma, Enc::DQuotes, "12\"5,x", {"12\"5", "x"}},
    {"EmptyQuotedAndTrailing", Sep::Comma, Enc::DQuotes, "\"\",\"b\",", {"", "b", ""}},
    {"SingleQuotesInDoubleQuotedField", Sep::Comma, Enc::DQuotes, "\"it's\"", {"it's"}},
    {"UnclosedQuote", Sep::Comma, Enc::DQuotes, "\"a\",\"b,c", {"a", "b,c"}, 2},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SplitCase. Without
// it a failing case would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.name; }

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, GiveTheFields)
{
    const SplitCase& c = GetParam();
    const TSeparatorChoice choice{c.separator, c.encloser};
    // The two characters come from the choice and are not written out in the table, so each case
    // also covers the step from the enumerators to the characters.
    const TLineSplitter splitter({choice.SeparatorChar(), choice.EncloserChar()});
    // Longer texts left from an earlier line never show through.
    Fields fields{"left over from before", "and this", "x", "y", "z"};
    // No case expects -1, so the lines whose quotes close also prove that Split stores a 0 and
    // does not leave the variable alone.
    int unclosed = -1;
    const int count = splitter.Split(c.line, fields, &unclosed);
    EXPECT_EQ(Fields(fields.begin(), fields.begin() + count), c.fields);
    EXPECT_EQ(unclosed, c.unclosed);
}

// GoogleTest takes letters and digits in these names and needs them distinct, so a new row must
// have a name of that kind.
INSTANTIATE_TEST_SUITE_P(Lines, SplitCases, ::testing::ValuesIn(splitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    TSeparatorChoice choice;
    // What stands between two fields, enclosers included. For Comma with DQuotes it is three
    // characters: the quote that closes one field, the comma, and the quote that opens the next.
    const char* text;
    const char* caption;
    const char* reportCaption;
};

// The two captions differ in more than the blank before the comma: the report one uses the plural,
// Commas and Semicolons, while Tabs is the same in both.
const ChoiceCase choiceCases[] = {
    {"CommaNone", {Sep::Comma, Enc::None}, ",", "Comma , None", "Commas, None"},
    {"TabsNone", {Sep::Tabs, Enc::None}, "\t", "Tabs , None", "Tabs, None"},
    {"SemicolonNone", {Sep::Semicolon, Enc::None}, ";", "Semicolon , None", "Semicolons, None"},
    {"CommaDQuotes", {Sep::Comma, Enc::DQuotes}, "\",\"", "Comma , DQuotes", "Commas, DQuotes"},
    {"TabsDQuotes", {Sep::Tabs, Enc::DQuotes}, "\"\t\"", "Tabs , DQuotes", "Tabs, DQuotes"},
    {"SemicolonSQuotes", {Sep::Semicolon, Enc::SQuotes}, "';'", "Semicolon , SQuotes", "Semicolons, SQuotes"},
    {"CommaSQuotes", {Sep::Comma, Enc::SQuotes}, "','", "Comma , SQuotes", "Commas, SQuotes"},
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) { return os << c.name; }

class SeparatorChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SeparatorChoices, TextsAndCaptionsAndBack)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(c.choice.SeparatorText(), c.text);
    EXPECT_EQ(c.choice.Caption(), c.caption);
    EXPECT_EQ(c.choice.ReportCaption(), c.reportCaption);
    // The way back needs the flag beside the text, which tells whether enclosers are part of it.
    // The text "," with its quotes and true must give Comma and DQuotes again; a bare comma and
    // false must give Comma and None.
    EXPECT_EQ(TSeparatorChoice::FromText(c.text, c.choice.encloser != Enc::None), c.choice);
}

INSTANTIATE_TEST_SUITE_P(Choices, SeparatorChoices, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kemto::tabular

namespace kemto::tabular {
namespace {

struct LineEndCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// EmptyLinesKept traced: the first line feed ends a, the second ends an empty line, the carriage
// return and line feed together end one more empty line, and b follows. The byte order mark is a
// literal of its own because a hex escape takes in each hex digit that follows, so an a directly
// behind \xBF would become part of it.
const LineEndCase lineEndCases[] = {
    {"Lf", "a,b\nc\n", {"a,b", "c"}},
    {"CrLfLosesTheCr", "a,b\r\nc\r\n", {"a,b", "c"}},
    {"LoneCr", "a\rb\r", {"a", "b"}},
    {"LastLineWithoutEnd", "a\nb", {"a", "b"}},
    {"EmptyLinesKept", "a\n\n\r\nb\n", {"a", "", "", "b"}},
    {"ByteOrderMarkSkipped",
     "\xEF\xBB\xBF"
     "a\n",
     {"a"}},
    {"EmptyFile", "", {}},
};

std::ostream& operator<<(std::ostream& os, const LineEndCase& c) { return os << c.name; }

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, EndLinesAndAreNotPartOfThem)
{
    // One file per case: the cases run side by side as processes of their own.
    const std::string path = ::testing::TempDir() + "kemto-lineends-" + GetParam().name + ".txt";
    {
        // Binary mode keeps the line ends as the case spells them on platforms that translate
        // them. The block closes the stream, so the bytes are in the file before the reader opens
        // it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << GetParam().bytes;
    }
    TLineReader reader(path);
    std::vector<std::string> lines;
    // A view does not own its characters, so the loop copies each line into a string before it
    // asks for the next one.
    std::string_view line;
    while (reader.Next(line))
        lines.emplace_back(line);
    EXPECT_EQ(lines, GetParam().lines);
    // After the last line the number equals the count of lines given, empty ones included, and it
    // is 0 for the empty file.
    EXPECT_EQ(reader.LineNumber(), static_cast<long>(GetParam().lines.size()));
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, LineEnds, ::testing::ValuesIn(lineEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kemto::tabular
