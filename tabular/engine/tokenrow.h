#pragma once
// A row of the token tables, TOKEN.DBF (the Token Library) and RUNTOKEN.DBF
// (the tokens of the run), which share one layout: what a token means.

#include <string>

namespace kemto::xbase {
class RecordBuffer;
class TApollo;
} // namespace kemto::xbase

namespace kemto::tabular {

struct TTokenRow {
    std::string token; // the token key (numprocessor.h)
    std::string source, sabb, target, tabb;
    bool custom = false;
    std::string incomprec; // "Exact", "Automatic", "n Digits"
    std::string rounding;  // "Standard", "Liberal", "Best Fit", "No Rounding"
    std::string factor;    // with a point as decimal character
    long power = 0;
    std::string significan; // digits, or "E" for an exact factor

    friend bool operator==(const TTokenRow&, const TTokenRow&) = default;
};

// The row the token check writes for a token the library lacks.
TTokenRow undefinedTokenRow(const std::string& key);

// The current record of a token table (texts without trailing blanks).
TTokenRow readTokenRow(const xbase::TApollo& table);
void putTokenRow(xbase::RecordBuffer& record, const TTokenRow& row);

// The run reads one row of each token, so every row of the run-token table
// with the key of record recNo takes that record's values. Returns how many
// rows changed; the handle ends on recNo.
long spreadTokenRow(xbase::TApollo& runTokens, long recNo);

} // namespace kemto::tabular
