#pragma once
// The conversion of one incoming record for a tabular run: the factor that
// applies to it (the single-factor run's, or the run-token row its token
// names), the wanted count of decimals given to its number, the
// significant-figure engine's answer, and one cell text per report column
// code (reportcolumns.h). A record that cannot be converted gets one
// failure text instead, the first of failureTexts that applies.
//
// Nothing of a record is cut here: the number part is read whole, however
// long, and every cell text is made whole; the report table cuts a text to
// its field, the result file keeps it whole.

#include "tabular/engine/numprocessor.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::tabular {

struct TTokenRow;

// What converts a record: read from the single-factor page's panels or from
// a run-token row.
struct TRecordFactor {
    std::string source, target; // unit long names
    std::string sabb, tabb;     // their abbreviations
    bool inputExact = false;
    bool automatic = true; // automatic precision (when not exact)
    int decimals = 0;      // the count of decimals otherwise
    std::string rounding;  // "Standard", "Liberal", "Best Fit"; anything else is no rounding
    std::string factor;    // a point as decimal character, as the token tables keep it
    std::string power;     // the power of ten as text
    std::string significance;
    // The Token Library lacks the token: the row holds "?" placeholders
    // and converts nothing.
    bool undefined = false;
};

// The factor of a run-token row: INCOMPREC "Exact", "Automatic" or a count
// of decimals in its first two characters (anything else is automatic).
TRecordFactor tokenRowFactor(const TTokenRow& row);
// The single-factor page's precision: exact, automatic, else the count of
// decimals its panel shows (automatic when it shows none).
void setRecordPrecision(TRecordFactor& f, bool exact, bool automatic, std::string_view decimalsText);

// A factor made ready for many records.
struct TPreparedFactor {
    TRecordFactor f;
    std::string precisionText; // "Exact", "Automatic", "2 digits"
    int roundMode = 3;
    std::string code;         // "rg" or the temperature pair's code
    std::string engineFactor; // the factor text with the program's decimal character
    int power = 0;
    bool powerWhole = true; // the power text reads as a whole number
    bool factorReads = true;
    bool factorExact = false;
    std::string significance; // as the engine takes it
    std::string factorCell;   // the text of code 6
};
TPreparedFactor prepareFactor(const TRecordFactor& factor, TNumberChars chars);

enum class TRecordFailure {
    none,
    allZeros,
    notLookedUp,
    undefinedToken,
    noToken,
    noData,
    valueNotNumber,
    powerNotWhole,
    factorNotNumber,
    math,
    integer,
};

// The failure texts, in the order of TRecordFailure (none has none).
inline constexpr std::array<const char*, 11> failureTexts = {
    "",
    "All Zeros in Value.",
    "Token not Looked Up.",
    "N.A.",
    "No Token.",
    "No Data in Value.",
    "Value not a number.",
    "Power not whole number.",
    "Factor not a number.",
    "Math error in Rounder.",
    "Int error rounder.",
};
// The widest of them: every report field holds at least this much.
size_t widestFailureText();

struct TRecordInput {
    std::string_view rawValue;               // the whole text of the value field
    const TValueText* value = nullptr;       // that text read (its number part)
    const TPreparedFactor* factor = nullptr; // nullptr: no row applies
    bool noToken = false;                    // a multifactor record without a token
    bool keyNotFound = false;                // its token's key is not in the run tokens
    std::vector<std::string_view> carried;   // the carried fields' texts
};

struct TRecordResult {
    TRecordFailure failure = TRecordFailure::none;
    std::vector<std::string> cells; // one per code, when converted
    bool reTooHigh = false;         // converted, but no digit of the answer is honest

    bool Converted() const { return failure == TRecordFailure::none; }
    const char* FailureText() const { return failureTexts[static_cast<size_t>(failure)]; }
};

// Converts one record for the column codes given; result is reused from
// record to record.
void convertRecord(const TRecordInput& input, const std::vector<int>& codes, TNumberChars chars, TRecordResult& result);

// The precision fix: the number part given exactly `decimals` decimals,
// cut (not rounded) or filled with zeros; an exponent stays behind them.
std::string fixDecimals(std::string_view number, int decimals, char decimal);

} // namespace kemto::tabular
