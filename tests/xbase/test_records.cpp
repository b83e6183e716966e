// Field values in and out of records, and writes that reach the file at once.

#include "xbase_fixture.h"

#include <cmath>
#include <cstring>

namespace kemto::xbase::test {
namespace {

// Name, type, length and decimals. The tests address these fields by their position, from NAME as
// 0 to WHEN as 5, so a new field belongs at the end. The lengths add up to 52, and the deletion
// mark makes a record of 53 bytes.
const std::vector<FieldDef> mixedFields = {
    {"NAME", 'C', 10, 0},  {"COUNT", 'N', 5, 0}, {"PRICE", 'N', 8, 2},
    {"RATIO", 'F', 20, 0}, {"OK", 'L', 1, 0},    {"WHEN", 'D', 8, 0},
};

// Gives each test a new, empty table and a blank record of its layout. Changes to rec stay in
// memory until a test hands it to the table with Append.
class RecordTest : public XBaseTest {
protected:
    void SetUp() override
    {
        XBaseTest::SetUp();
        TApollo::CreateTable(dir.path, "mixed", mixedFields);
        t.Open(dir.path, "MIXED.DBF");
        rec = t.BlankRecord();
    }
    // Cuts the field's bytes out of the raw record, so that padding and code page show as they are
    // stored, without the conversions of the Get methods.
    std::string stored(int field) const
    {
        const auto& l = rec.Layout();
        return rec.Raw().substr(static_cast<size_t>(l.Offset(field)), static_cast<size_t>(l.Field(field).length));
    }
    TApollo t;
    RecordBuffer rec;
};

// The expected text is given without its leading blanks; the test adds them from the length of the
// field.
struct NumberCase {
    const char* name;
    int field;
    long double value;
    const char* stored;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// N fields round to their decimals: 3.14159 becomes 3.14, and -0.001 becomes 0.00 without a sign.
// RATIO is an F field with 0 decimals and still keeps its fraction. The huge value would need 24
// digits written out, more than the 20 places of the field, but 14 characters in E notation.
const NumberCase numberCases[] = {
    {"WholeRightAligned", 1, 42, "42"},
    {"Negative", 1, -7, "-7"},
    {"DecimalsFixed", 2, 3.14159L, "3.14"},
    {"NegativeZeroLosesSign", 2, -0.001L, "0.00"},
    {"FloatShortest", 3, 0.3048L, "0.3048"},
    {"FloatTinyInENotation", 3, 6.62607015e-34L, "6.62607015E-34"},
    {"FloatHugeInENotation", 3, 6.02214076e23L, "6.02214076E+23"},
};

class NumberCases : public RecordTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberCases, StoreRightAlignedAndReadBack)
{
    const NumberCase& c = GetParam();
    rec.SetNumber(c.field, c.value);
    const std::string text = c.stored;
    const size_t width = static_cast<size_t>(mixedFields[static_cast<size_t>(c.field)].length);
    // For 42 in the five places of COUNT this expects three blanks and then the digits.
    EXPECT_EQ(stored(c.field), std::string(width - text.size(), ' ') + text);
    long double back = rec.GetNumber(c.field);
    // An F field must give back the very same value. An N field has lost what lies beyond its
    // decimals, so half a unit of the second decimal, 0.005, is allowed.
    if (mixedFields[static_cast<size_t>(c.field)].type == 'F')
        EXPECT_EQ(back, c.value);
    else
        EXPECT_NEAR(static_cast<double>(back), static_cast<double>(c.value), 0.005);
}

// GoogleTest builds the test names from these, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Fields, NumberCases, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordTest, RefusesWhatAFieldCannotHold)
{
    EXPECT_THROW(rec.SetNumber(1, 123456), EXBaseError); // 6 digits in N 5
    EXPECT_THROW(rec.SetNumber(1, 1e200L), EXBaseError); // 201 digits, never a stand-in such as "*"
    // 11 characters for a field of 10: text that does not fit is refused, not cut.
    EXPECT_THROW(rec.SetString(0, "eleven char"), EXBaseError);
    rec.SetString(0, "ten chars!     "); // trailing blanks only: fits
    EXPECT_EQ(rec.GetString(0), "ten chars!");
    try {
        rec.SetString(0, "\xe4\xb8\xad"); // a CJK character
        FAIL();
    } catch (const EXBaseError& e) {
        // The message must show the character that has no place in the code page and the name of
        // the field, so that a user can find both.
        EXPECT_NE(std::string(e.what()).find("\xe4\xb8\xad"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("NAME"), std::string::npos);
    }
    EXPECT_THROW(rec.SetString(0, "\xff"), EXBaseError); // not UTF-8
    // Text set into a numeric field must be a number as a whole; leading digits are not enough.
    EXPECT_THROW(rec.SetString(1, "12x"), EXBaseError);
    // 2023 is not a leap year, so this day does not exist.
    EXPECT_THROW(rec.SetDate(5, Date{2023, 2, 29}), EXBaseError);
    EXPECT_THROW(rec.SetNumber(3, HUGE_VALL), EXBaseError);
    // NAME is a text field, and reading it as a number is an error rather than 0.
    EXPECT_THROW(rec.GetNumber(0), EXBaseError);
}

TEST_F(RecordTest, TextIsCp1252OnDiskAndUtf8Outside)
{
    rec.SetString(0, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"); // "été €"
    // Five characters take five bytes here, against nine in UTF-8, and five blanks fill the field.
    // The length of a field thus counts bytes of the code page.
    EXPECT_EQ(stored(0), std::string("\xe9t\xe9 \x80     "));
    // GetString converts back to UTF-8 and keeps the padding.
    EXPECT_EQ(rec.GetString(0), "\xc3\xa9t\xc3\xa9 \xe2\x82\xac     ");
}

TEST_F(RecordTest, LogicalsDatesAndBlanks)
{
    EXPECT_TRUE(rec.IsBlank(4));
    // A logical that was never set reads as false; IsBlank tells that nothing was stored.
    EXPECT_FALSE(rec.GetLogical(4));
    rec.SetString(4, "y");
    EXPECT_TRUE(rec.GetLogical(4));
    rec.SetDate(5, Date{2024, 2, 29});
    EXPECT_EQ(stored(5), "20240229");
    // The extra brackets keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((rec.GetDate(5)), (Date{2024, 2, 29}));
    rec.SetBlank(5);
    EXPECT_TRUE(rec.GetDate(5).IsBlank());
    // A blank numeric field reads as 0 and still counts as blank.
    EXPECT_EQ(rec.GetNumber(1), 0);
    EXPECT_TRUE(rec.IsBlank(1));
}

TEST_F(RecordTest, AppendWritesRecordEndMarkAndCountAtOnce)
{
    rec.SetString(0, "first");
    rec.SetNumber(1, 1);
    EXPECT_EQ(t.Append(rec), 1);
    rec.SetString(0, "second");
    EXPECT_EQ(t.Append(rec), 2);
    // The file is read while t is still open, so the records must have been written by Append and
    // not wait for Close.
    const std::string bytes = readFile(t.Path());
    // The header is 32 bytes, 32 more for each field, then 1 and 263: with six fields 488 bytes.
    const size_t header = 32 + 32 * mixedFields.size() + 1 + 263;
    const size_t length = static_cast<size_t>(t.Layout().RecordLength());
    // Two records of 53 bytes and the end mark bring the file to 595 bytes.
    ASSERT_EQ(bytes.size(), header + 2 * length + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x30);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x03);
    // The record count in the header starts at byte 4, low byte first, so a count of 2 shows in
    // this byte alone.
    EXPECT_EQ(bytes[4], 2);
    // Eleven bytes: the deletion mark, blank for a live record, and the ten of NAME.
    EXPECT_EQ(bytes.substr(header + length, 11), " second    ");
    EXPECT_EQ(bytes.back(), '\x1A');

    // A replace and a delete reach the file before the call returns.
    t.Go(1);
    RecordBuffer r = t.Buffer();
    r.SetString(0, "changed");
    t.Replace(r);
    t.Delete();
    const std::string after = readFile(t.Path());
    // Delete sets the mark to an asterisk and leaves the data in place, which is why Recall can
    // bring the record back.
    EXPECT_EQ(after.substr(header, 11), "*changed   ");
    t.Recall();
    EXPECT_EQ(readFile(t.Path())[header], ' ');
}

TEST_F(RecordTest, WritesNeedACurrentRecordAndTheRightLayout)
{
    // A table without records opens at EOF, so Replace and Delete have no record to work on,
    // although rec has the right layout.
    EXPECT_TRUE(t.Eof());
    EXPECT_THROW(t.Replace(rec), EXBaseError);
    EXPECT_THROW(t.Delete(), EXBaseError);
    TApollo::CreateTable(dir.path, "other", {{"X", 'C', 3, 0}});
    TApollo o;
    o.Open(dir.path, "other");
    EXPECT_THROW(t.Append(o.BlankRecord()), EXBaseError);
    // Reading at EOF gives the blank record, as xBase does.
    EXPECT_EQ(t.GetString(0), std::string(10, ' '));
}

TEST_F(XBaseTest, BadFieldDefinitionsAreRefusedWhenCreating)
{
    // In order: no fields, an empty name, a name of 11 characters, a name that begins with a
    // digit, a type that is not accepted, a text and a number that are too long, a number whose
    // point and 4 decimals use up its 5 places, and two names that differ in case alone.
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"", 'C', 5, 0}},
        {{"TOOLONGNAME", 'C', 5, 0}},
        {{"1ST", 'C', 5, 0}},
        {{"A", 'M', 10, 0}},
        {{"A", 'C', 255, 0}},
        {{"A", 'N', 21, 0}},
        {{"A", 'N', 5, 4}},
        {{"A", 'C', 5, 0}, {"a", 'C', 5, 0}},
    };
    for (const auto& fields : bad)
        EXPECT_THROW(TApollo::CreateTable(dir.path, "bad", fields), EXBaseError);
    // A refused definition must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.dbf")));
}

TEST_F(XBaseTest, NamesMatchWithoutRegardToCase)
{
    TApollo::CreateTable(dir.path, "UNITS.DBF", findLayout("units")->fields);
    TApollo t;
    t.Open(dir.path, "units.dbf");
    // Path gives the name as it is spelled on disk, not as it was passed to Open.
    EXPECT_EQ(std::filesystem::path(t.Path()).filename(), "UNITS.DBF");
    EXPECT_EQ(t.FieldIndex("long"), 1);
    // Field indexes count from 0 and a miss is -1. Tag areas count from 1, as the next check
    // shows.
    EXPECT_EQ(t.FieldIndex("nosuch"), -1);
    EXPECT_EQ(t.TagArea("targlong"), 1);
    t.Close();
    // Creating under another case replaces the existing file.
    TApollo::CreateTable(dir.path, "Units", findLayout("UNITS.DBF")->fields);
    // On a file system that tells case apart, creating under the new spelling could leave two
    // files; one must remain.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path))
        ++files;
    EXPECT_EQ(files, 1u);
}

} // namespace
} // namespace kemto::xbase::test
