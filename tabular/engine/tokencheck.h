#pragma once
// The token check: the token of every incoming record (after the number in
// the value column, or in a column of its own) is looked up in the Token
// Library, and the run-token table is filled anew with one row per record
// that has a token: the library's row, or for a token the library lacks a
// row of placeholders (tokenrow.h). The Library page lists each undefined
// token once.

#include "tabular/engine/numprocessor.h"

#include <string>
#include <vector>

namespace kemto::xbase {
class TApollo;
}

namespace kemto::tabular {

class TIncomingRows;

struct TTokenCheck {
    long withToken = 0;        // records with a token
    long undefinedRecords = 0; // of those, records whose token the library lacks
    long uniqueUndefined = 0;  // the tokens the library lacks
    long noToken = 0;          // records without a token

    // The Library page's list: each undefined token once, in the order met
    // (key: its token key), and when value and token share a column, "No
    // Token Line n" for each record n without a token (key empty).
    struct Line {
        std::string text;
        std::string key;
    };
    std::vector<Line> list;

    // A text of the token column holds a sign or a digit.
    bool numbersFirst = false;

    bool AllDefined() const { return undefinedRecords == 0; }
};

// tokenField 0: no token column; the run-token table is only emptied. The
// library is looked up under its tag TOKEN; both handles are left in the
// order they had. An error of the table layer goes to the caller: the check
// has not ended (and the run-token table holds what was written so far).
TTokenCheck checkTokens(TIncomingRows& rows, int valueField, int tokenField, TNumberChars chars,
                        xbase::TApollo& library, xbase::TApollo& runTokens);

// The message of a check that found undefined tokens; decimal follows the
// column number.
std::string tokenCheckMessage(const TTokenCheck& check, int tokenField, char decimal);

} // namespace kemto::tabular
