// The token check over real token tables: keys from the same column and from
// a column of their own, one row per record in the run-token table, each
// undefined token listed once, the counts and the message, the marker flag,
// an error that ends the check; and an edit of one run-token row reaching
// every row of its token.

#include "check_fixture.h"
#include "tabular/engine/tokencheck.h"

#include <gtest/gtest.h>

namespace kemto::tabular {
namespace {

using Lines = std::vector<std::string>;

// The decimal character comes first, the thousands character second.
constexpr TNumberChars point{'.', ','};

std::string key(const std::string& token) { return tokenKey(token); }

// A library row for one foot in meters: factor 3.048 with power -1 stands for 0.3048. The
// remaining fields differ from what an undefined token gets, so a copied row can be told from a
// default one.
TTokenRow feet()
{
    TTokenRow r;
    r.token = key("ft");
    r.source = "feet";
    r.sabb = "ft";
    r.target = "meters";
    r.tabb = "m";
    r.incomprec = "2 Digits";
    r.rounding = "Liberal";
    r.factor = "3.048";
    r.power = -1;
    r.significan = "E";
    return r;
}

Lines texts(const TTokenCheck& c)
{
    Lines out;
    for (const auto& l : c.list)
        out.push_back(l.text);
    return out;
}

class TokenCheck : public test::TokenTablesFixture {};

// Keys ignore case and outer blanks, so records 2, 3, 5, 6 and 7 all name one undefined token.
// With the two spellings of ft that makes seven records with a token, and record 4 is the only one
// without.
TEST_F(TokenCheck, OneUndefinedTokenInFiveRecords)
{
    addToLibrary(feet());
    test::TextRows rows({{"1", "FT"},
                         {"2", "furlong"},
                         {"3", "Furlong"},
                         {"4", ""},
                         {"5", " furlong"},
                         {"6", "furlong "},
                         {"7", "furlong"},
                         {"8", "ft"}});
    // Columns count from 1: numbers stand in column 1, tokens in column 2.
    const TTokenCheck c = checkTokens(rows, 1, 2, point, library, runTokens);
    EXPECT_EQ(c.withToken, 7);
    EXPECT_EQ(c.undefinedRecords, 5);
    EXPECT_EQ(c.uniqueUndefined, 1);
    EXPECT_EQ(c.noToken, 1);
    EXPECT_FALSE(c.AllDefined());
    // A separate column lists no line for an empty cell.
    EXPECT_EQ(texts(c), (Lines{"furlong"}));
    EXPECT_EQ(c.list[0].key, key("furlong"));
    EXPECT_FALSE(c.numbersFirst) << "the token column is looked at, not the value column";

    // Record 4 has no token and writes no row, so from there on rows and records part: index 6
    // holds record 8, and indexes 1 to 5 hold records 2, 3, 5, 6 and 7.
    const std::vector<TTokenRow> rowsWritten = runRows();
    ASSERT_EQ(rowsWritten.size(), 7u);
    EXPECT_EQ(rowsWritten[0], feet()) << "a defined token gets the library's row";
    EXPECT_EQ(rowsWritten[6], feet());
    for (size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(rowsWritten[i], undefinedTokenRow(key("furlong"))) << "row " << i + 1;
    EXPECT_EQ(undefinedTokenRow("x").factor, "1.0");
    EXPECT_EQ(undefinedTokenRow("x").source, "?");

    EXPECT_EQ(tokenCheckMessage(c, 2, '.'), "7 records have Tokens in column 2.\n"
                                            "5 records had tokens not in the Library.\n"
                                            "1 of those were unique. \n"
                                            "1 record(s) had no Tokens.");
    // The decimal character passed in also closes the message's first sentence; the 35 characters
    // compared are that line with its line break.
    EXPECT_EQ(tokenCheckMessage(c, 2, ',').substr(0, 35), "7 records have Tokens in column 2,\n");

    // The check leaves both tables in their order; the next one starts anew.
    EXPECT_EQ(runTokens.Order(), runTokens.TagArea("TOKEN"));
    runTokens.GoTop();
    EXPECT_EQ(readTokenRow(runTokens).token, key("ft"));
    test::TextRows again(std::vector<std::vector<std::string>>(1, {"1", "ft"}));
    EXPECT_TRUE(checkTokens(again, 1, 2, point, library, runTokens).AllDefined());
    // The seven rows of the first check are gone, not added to.
    EXPECT_EQ(runRows().size(), 1u);
}

// Value and token column are the same here, so the token is what follows the number. In "1,500 ft"
// the comma belongs to the number, which leaves "ft".
TEST_F(TokenCheck, TokensAfterTheNumberInTheValueColumn)
{
    test::TextRows rows({{"12.5 Feet"}, {"-3 m"}, {"42"}, {"1,500 ft"}, {"2 FEET"}, {""}});
    const TTokenCheck c = checkTokens(rows, 1, 1, point, library, runTokens);
    // Unlike a separate column, a value column lists each record without a token, by its record
    // number. "2 FEET" adds no line because its key is already listed as "feet".
    EXPECT_EQ(texts(c), (Lines{"feet", "m", "No Token Line 3", "ft", "No Token Line 6"}));
    EXPECT_EQ(c.withToken, 4);
    EXPECT_EQ(c.noToken, 2);
    EXPECT_EQ(c.uniqueUndefined, 3);
    EXPECT_TRUE(c.list[2].key.empty()) << "a No Token Line names no token";
    // Four rows for three different tokens: a repeated token gets a row each time, while records 3
    // and 6 write none.
    const std::vector<TTokenRow> written = runRows();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].token, key("feet"));
    EXPECT_EQ(written[1].token, key("m"));
    EXPECT_EQ(written[2].token, key("ft"));
    EXPECT_EQ(written[3].token, key("feet"));
}

TEST_F(TokenCheck, WithoutATokenColumnOnlyTheRunTokensAreEmptied)
{
    // This first check leaves a row behind, so the empty table further down shows that the second
    // check cleared it.
    test::TextRows first(std::vector<std::vector<std::string>>(1, {"1", "ft"}));
    checkTokens(first, 1, 2, point, library, runTokens);
    ASSERT_EQ(runRows().size(), 1u);
    test::TextRows rows({{"1"}, {"2"}});
    // Token column 0 means there is none: nothing is counted, and the result passes as all
    // defined.
    const TTokenCheck c = checkTokens(rows, 1, 0, point, library, runTokens);
    EXPECT_TRUE(c.AllDefined());
    EXPECT_EQ(c.withToken + c.noToken, 0);
    EXPECT_TRUE(runRows().empty());
    EXPECT_FALSE(c.numbersFirst);
}

TEST_F(TokenCheck, ATokenColumnWithDigitsSetsTheMarkerFlag)
{
    // The digit in "m2" is enough to set the flag, though the cell starts with a letter.
    test::TextRows rows({{"1", "ft"}, {"2", "m2"}});
    EXPECT_TRUE(checkTokens(rows, 1, 2, point, library, runTokens).numbersFirst);
}

TEST_F(TokenCheck, AnErrorInTheMiddleEndsTheCheck)
{
    // The second argument makes the rows fail partway. The exception must reach the caller, yet
    // the index order has to be put back on the way out.
    test::TextRows rows({{"1", "ft"}, {"2", "m"}, {"3", "in"}, {"4", "yd"}}, 3);
    EXPECT_THROW(checkTokens(rows, 1, 2, point, library, runTokens), xbase::ETableDamaged);
    EXPECT_EQ(runTokens.Order(), runTokens.TagArea("TOKEN")) << "the tables are left in their order";
}

TEST_F(TokenCheck, AnEditOfOneRunTokenRowReachesEveryRowOfItsToken)
{
    test::TextRows rows({{"1", "ft"}, {"2", "m"}, {"3", "ft"}, {"4", "ft"}});
    checkTokens(rows, 1, 2, point, library, runTokens);
    // The user edits the third record's row, a duplicate the run never reads.
    runTokens.Go(3);
    // Starting from the stored row keeps its key and the fields not edited, so the row still
    // belongs to the same token as records 1 and 4.
    TTokenRow edited = readTokenRow(runTokens);
    edited.source = "feet";
    edited.tabb = "m";
    edited.factor = "3.048";
    edited.power = -1;
    xbase::RecordBuffer b = runTokens.Buffer();
    putTokenRow(b, edited);
    runTokens.Replace(b);
    // The count covers the other rows changed, records 1 and 4, and not the edited record itself.
    // The table must also be back on record 3 afterwards.
    EXPECT_EQ(spreadTokenRow(runTokens, 3), 2);
    EXPECT_EQ(runTokens.RecNo(), 3);
    const std::vector<TTokenRow> after = runRows();
    for (size_t i : {0u, 2u, 3u})
        EXPECT_EQ(after[i], edited) << "record " << i + 1;
    EXPECT_EQ(after[1], undefinedTokenRow(key("m"))) << "another token's row is left alone";
    // Rows that already match are not counted, so a second spread finds no work.
    EXPECT_EQ(spreadTokenRow(runTokens, 3), 0) << "nothing left to change";
}

} // namespace
} // namespace kemto::tabular
