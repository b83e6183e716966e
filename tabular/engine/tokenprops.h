#pragma once
// What the Token Properties dialog knows without its window: who called it
// and where its OK writes, how it shows a token's precision and rounding,
// how a custom factor is read and rewritten in scientific form, and what a
// confirmed dialog hands back (the properties written into a token row or
// the single-factor run's panels).

#include "tabular/engine/numprocessor.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kemto::tabular {

// --- Callers ------------------------------------------------------------------

// The caller names and their kinds 0 to 7: even kinds show the custom face,
// odd kinds the conventional face.
inline constexpr std::array<const char*, 8> callerNames = {
    "addtokenCustom", "addtokenQK", "tokentableCustom",    "tokentableQK",
    "onerunCustom",   "onerunQK",   "runtokentableCustom", "runtokentableQK",
};
// The kind of a caller name; nullopt for a name not among them.
std::optional<int> callerKind(std::string_view callerName);
inline bool customFace(int kind) { return kind % 2 == 0; }

// Where OK writes.
enum class TTokenTarget {
    newLibraryRow, // kinds 0, 1: a new row of TOKEN.DBF
    libraryRow,    // kinds 2, 3: the current row of TOKEN.DBF
    singleRun,     // kinds 4, 5: the single-factor run's panels
    runTokenRow,   // kinds 6, 7: the current row of RUNTOKEN.DBF (and every row of its token)
};
TTokenTarget targetOf(int kind);

// The caller name that opens a table row on its own face, or reversed on
// the other one.
std::string rowCallerName(bool runTokens, bool custom, bool reversed);

// The token context the calling button hands the dialog.
struct TTokenContext {
    std::string token; // the token key, or "All Values" for a single-factor run
    std::string fromUnit, fromAbbr, toUnit, toAbbr;
    std::string factor; // as the token tables keep it: a point as decimal character
    std::string power, significance;
    std::string precision, rounding;
    std::string callerName;
    int kind = 0;
};

// --- Precision and rounding -----------------------------------------------------

inline constexpr std::array<const char*, 4> roundingItems = {"Standard", "Liberal", "Best Fit", "No Rounding"};
// The item the rounding box shows for a rounding text: its own when it is
// one of the four, else the first.
int roundingIndex(std::string_view rounding);

// How the dialog shows a precision text: "Exact", "Automatic" (or empty),
// or a count of decimals followed by " Digits".
struct TPrecisionShown {
    bool exact = false;
    bool automatic = false;
    std::string decimals;
};
TPrecisionShown precisionShown(std::string_view precision);

// What OK makes of the precision: the text to write and the plain message
// to show first (empty: none).
struct TPrecisionWritten {
    std::string text;
    std::string message;
};
inline constexpr const char* precisionTooHighMessage = "Precision too high. Changing to max of 12.";
inline constexpr const char* precisionWrongMessage = "Something was wrong with precision number. Changing to 0.";
// INCOMPREC of a token row.
TPrecisionWritten rowPrecision(bool exact, bool automatic, std::string_view decimalsBox);
// The count of decimals of the single-factor run (written whatever the
// boxes say).
TPrecisionWritten singleRunDecimals(std::string_view decimalsBox);

// --- Custom factors -------------------------------------------------------------

// A factor in scientific form: one digit, the decimal character and the
// other significant digits (a minus sign in front when it has one), and the
// power of ten that keeps its value.
struct TScientificFactor {
    std::string mantissa; // with the decimal character asked for
    long power = 0;
    int digits = 0; // significant digits
};

enum class TFactorReading {
    ok,
    empty,      // nothing typed
    notANumber, // not a number in the program's number text
    zero,       // a number, but zero: nothing to rewrite
    outOfRange, // its power of ten does not fit the power box (-99 to 999)
};

struct TFactorResult {
    TFactorReading reading = TFactorReading::empty;
    TScientificFactor form;
};

// Reads a factor text typed with the program's characters (its thousands
// characters taken out as the amount reader takes them out) and rewrites
// it, its own exponent and extraPower folded into the power of ten. The
// mantissa is written with `writeDecimal`.
TFactorResult scientificFactor(std::string_view text, long extraPower, TNumberChars chars, char writeDecimal);

// The significant digits of a factor text: those of the number it reads as,
// else the digits it holds after its leading zeros.
int significantDigits(std::string_view text, TNumberChars chars);

// A stored factor (a point as decimal character) as the factor box shows
// it, with the program's decimal character.
std::string factorForBox(std::string_view stored, char decimal);

// --- What OK hands back ---------------------------------------------------------

struct TTokenProperties {
    std::string source, target, sabb, tabb;
    bool custom = false;
    std::string factor; // a point as decimal character
    long power = 0;
    std::string significance;
    bool exact = false, automatic = false; // the precision boxes
    std::string precision;                 // INCOMPREC, or the run's count of decimals
    std::string rounding;
};

// The custom face's entries as OK reads them. Each text with the blanks
// around it removed.
struct TCustomEntries {
    std::string fromUnit, toUnit, fromAbbr, toAbbr;
    std::string factor, power, significance;
};

inline constexpr const char* designateMessage = "You must designate a Convert From and convert to Unit. Aborting.";
inline constexpr const char* numbersMessage = "The factor, power, and or significance does\n"
                                              "not convert to the right kind of number. Aborting.";
inline constexpr const char* noValueMessage = "Either the Convert from or Convert to has no value. Aborting.";

// Checks the custom face's entries; the message that refuses them, or the
// properties (custom true, the factor rewritten in scientific form with the
// typed power folded in).
struct TCustomReading {
    std::string message; // empty: read
    TTokenProperties properties;
};
TCustomReading readCustomEntries(const TCustomEntries& entries, TNumberChars chars);

} // namespace kemto::tabular
