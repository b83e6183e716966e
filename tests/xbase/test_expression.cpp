// The xBase expression language on one record: values, = and == under
// Exact, and compile errors that name their position.

#include "xbase_fixture.h"

namespace kemto::xbase::test {
namespace {

// Builds one filled record in memory for the expression tests. No table is opened: the layout
// comes from the fixture's UNITS.DBF definition, and SetUp sets the fields that the cases below
// compare with. BASENAME and POSTED are left unset on purpose of the EMPTY() case, which needs
// them blank.
class ExpressionTest : public XBaseTest {
protected:
    void SetUp() override
    {
        XBaseTest::SetUp();
        layout = std::make_shared<RecordLayout>(findLayout("UNITS.DBF")->fields);
        rec = RecordBuffer(layout);
        // Fields are addressed by name, so the cases do not depend on the order of the fields in
        // the layout.
        auto f = [&](const char* n) { return layout->FieldIndex(n); };
        rec.SetString(f("TARGET"), "T");
        rec.SetString(f("LONG"), "meters");
        rec.SetNumber(f("UCODE"), 3);
        rec.SetLogical(f("SI"), true);
        rec.SetNumber(f("GC"), 3);
        // The day before a leap day: two days on is 1 March 2024, which the DTOS(CREATION_D + 2)
        // case expects as 20240301.
        rec.SetDate(f("CREATION_D"), Date{2024, 2, 28});
        rec.SetString(f("ABBR"), "M");
        rec.SetNumber(f("BASENUM"), -3);
    }
    // Compiles the text anew on each call and evaluates it as record 7, the number that the
    // RECNO() case expects.
    Value eval(const std::string& text) const { return Expression::Compile(text, layout).Evaluate(rec, 7); }

    std::shared_ptr<RecordLayout> layout;
    RecordBuffer rec;
};

// One expression with the result it must give under each setting of Exact. The two differ where =
// or <> meets a right side that is shorter than the left.
struct LogicalCase {
    const char* text;
    bool exactOff;
    bool exactOn;
};

// GoogleTest finds this by the type of its argument and prints the expression in its messages;
// without it a failing case would show the raw bytes of the struct.
void PrintTo(const LogicalCase& c, std::ostream* os) { *os << c.text; }

// With Exact off, = compares as far as the right side reaches: LONG = "met" holds, but "met" =
// LONG does not, as the right side is longer. With Exact on, trailing blanks are ignored and the
// rest must agree. == counts the blanks under both settings, so the padded LONG needs TRIM to
// equal "meters". Minus between texts moves the blanks of the left side to the end, which makes
// LONG - "!" begin with "meters!".
const LogicalCase logicalCases[] = {
    {"LONG = \"met\"", true, false},
    {"LONG = \"meters\"", true, true},
    {"LONG = \"\"", true, false},
    {"\"met\" = LONG", false, false},
    {"LONG == \"meters\"", false, false},
    {"TRIM(LONG) == \"meters\"", true, true},
    {"LONG <> \"met\"", false, true},
    {"LONG # \"kel\"", true, true},
    {"LONG != \"meters\"", false, false},
    {"LONG < \"n\"", true, true},
    {"LONG >= \"meters  \"", true, true},
    {"\"ter\" $ LONG", true, true},
    {"(TARGET =\"T\") .and. SI", true, true},
    {"(TARGET =\"T\") .and. .not. SI", false, false},
    {"(TARGET =\"T\") .and. (GC = 2 .or. GC = 3)", true, true},
    {"(TARGET =\"T\").and.(GC = 8)", false, false},
    {"!SI .OR. gc = 3", true, true},
    {"UCODE = 3 .and. BASENUM < 0 .and. -BASENUM = 3", true, true},
    {"UCODE + 0.5 = 3.5 .and. UCODE - 4 = -1", true, true},
    {"UPPER(LONG) = \"METERS\" .and. LOWER(TRIM(ABBR)) == \"m\"", true, true},
    {"LOWER(ABBR) == \"m\"", false, false},
    {"PADR(TRIM(LONG), 10) == \"meters    \"", true, true},
    {"SUBSTR(LONG, 2, 3) == \"ete\" .and. LEFT(LONG, 2) == \"me\"", true, true},
    {"STR(UCODE, 5) == \"    3\" .and. STR(2.5, 6, 2) == \"  2.50\"", true, true},
    {"VAL(\"12.5abc\") = 12.5 .and. VAL(\"x\") = 0", true, true},
    {"EMPTY(BASENAME) .and. .not. EMPTY(LONG) .and. EMPTY(POSTED)", true, true},
    {"RECNO() = 7 .and. .not. DELETED()", true, true},
    {"LTRIM(\"  a\") == \"a\" .and. ALLTRIM(\"  a  \") == \"a\" .and. LEN(ALLTRIM(LONG)) = 6", true, true},
    {"DTOS(CREATION_D) == \"20240228\" .and. DTOC(CREATION_D) == \"02/28/24\"", true, true},
    {"DTOS(CREATION_D + 2) == \"20240301\" .and. CREATION_D + 2 - CREATION_D = 2", true, true},
    {"IIF(SI, \"yes\", \"no\") == \"yes\"", true, true},
    {"TARGET + LONG = \"Tmeters\" .and. LONG - \"!\" = \"meters!\"", true, true},
    {"'single' == [single] .and. .T. .and. .not. .F.", true, true},
};

class LogicalCases : public ExpressionTest, public ::testing::WithParamInterface<LogicalCase> {};

TEST_P(LogicalCases, HoldUnderBothExactSettings)
{
    const LogicalCase& c = GetParam();
    TApolloEnv::instance().Exact = false;
    Value off = eval(c.text);
    // A fatal check, because the logical member means something only for a value of type L.
    ASSERT_EQ(off.type, 'L');
    EXPECT_EQ(off.logical, c.exactOff) << c.text << " with Exact off";
    TApolloEnv::instance().Exact = true;
    EXPECT_EQ(eval(c.text).logical, c.exactOn) << c.text << " with Exact on";
}

INSTANTIATE_TEST_SUITE_P(Language, LogicalCases, ::testing::ValuesIn(logicalCases));

TEST_F(ExpressionTest, KeysHaveTheWidthsOfTheirFields)
{
    Expression targlong = Expression::Compile("TARGET+LONG", layout);
    EXPECT_EQ(targlong.Type(), 'C');
    // TARGET takes 1 character and LONG 37. The width comes from the layout at compile time,
    // before any record is read.
    EXPECT_EQ(targlong.Width(), 38);
    // The 7 characters of Tmeters and 31 blanks make up the 38 of the compiled width.
    EXPECT_EQ(eval("TARGET+LONG").text, "Tmeters" + std::string(31, ' '));
    // The second argument of PADR sets the width here, not the 37 characters of LONG.
    EXPECT_EQ(Expression::Compile("PADR(LONG, 20)", layout).Width(), 20);
    EXPECT_EQ(Expression::Compile("UCODE", layout).Type(), 'N');
}

// A text that must not compile, the position to be reported, and a piece of the message. Positions
// count from 1.
struct ErrorCase {
    const char* text;
    int position;
    const char* says;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

// A missing value is reported one past the end: "LONG = " has 7 characters, so the position is 8.
// Positions count characters and not bytes: in the case with two accented letters the @ is the
// 14th character but the 16th byte. A type conflict in a comparison points at the operator, a
// wrong argument count at the function name.
const ErrorCase errorCases[] = {
    {"LONG = ", 8, "a value is missing"},
    {"NOSUCH = 1", 1, "no field NOSUCH"},
    {"LONG = 1", 6, "compares a text value with a numeric one"},
    {"(GC = 2", 8, "\")\" expected"},
    {"GC = 2 .and.", 13, "a value is missing"},
    {"GC = 2 .and. LONG", 14, ".AND. needs a logical value"},
    {"LONG = \"abc", 8, "not closed"},
    {"FOO(1)", 1, "no function FOO()"},
    {"SUBSTR(LONG)", 1, "takes 2 to 3 arguments"},
    {"GC @ 2", 4, "unexpected \"@\""},
    {".x. = 1", 1, "does not begin"},
    {"GC = 2 GC", 8, "unexpected name GC"},
    {"LONG = \"\xe4\xb8\xad\"", 8, "code page"},
    {"\"\xc3\xa9t\xc3\xa9\" = LONG @", 14, "unexpected \"@\""},
    {"IIF(SI, 1, \"a\")", 12, "IIF()"},
    {"SI < .T.", 4, "only compared for equality"},
    {"UCODE = 1 = 2", 11, "cannot follow another"},
    {"   ", 1, "empty"},
};

class ErrorCases : public ExpressionTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorCases, NamePositionAndFault)
{
    const ErrorCase& c = GetParam();
    try {
        Expression::Compile(c.text, layout);
        // Reached when Compile accepts the text; without it such a case would pass unnoticed.
        FAIL() << c.text << " compiled";
    } catch (const EExpressionError& e) {
        EXPECT_EQ(e.position(), c.position) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        // For position 1 the message need not name the position; the check of position() above
        // covers those cases.
        if (c.position > 1) {
            EXPECT_NE(std::string(e.what()).find("position " + std::to_string(c.position)), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Language, ErrorCases, ::testing::ValuesIn(errorCases));

TEST_F(ExpressionTest, DeepNestingIsAnErrorNotACrash)
{
    // The brackets balance and the text is otherwise valid, so the depth is the one reason left to
    // refuse it.
    std::string deep(5000, '(');
    EXPECT_THROW(Expression::Compile(deep + "1" + std::string(5000, ')'), layout), EExpressionError);
    // A long chain without brackets must be refused too, here 3001 ones joined by 3000 plus signs.
    std::string longSum = "1";
    for (int i = 0; i < 3000; ++i)
        longSum += "+1";
    EXPECT_THROW(Expression::Compile(longSum, layout), EExpressionError);
}

TEST_F(ExpressionTest, QuoteLiteralReadsBackAsTheText)
{
    // The samples hold no quote, one kind and two kinds. The third contains both " and ', which
    // leaves the square brackets to enclose it. The last one has accented letters, which must come
    // back unchanged from the record.
    for (std::string text : {"plain", "it's", "say \"x\" it's", "\xc3\xa9t\xc3\xa9"}) {
        rec.SetString(layout->FieldIndex("LONG"), text);
        // TRIM takes off the padding of the field, so that == can compare the whole text.
        EXPECT_TRUE(eval("TRIM(LONG) == " + QuoteLiteral(text)).logical) << text;
    }
    // The text contains ", ' and ], so none of the three ways to write a literal can hold it, and
    // QuoteLiteral throws.
    EXPECT_THROW(QuoteLiteral("a\"b'c]d"), EXBaseError);
}

} // namespace
} // namespace kemto::xbase::test
