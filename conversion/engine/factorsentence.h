#pragma once
// The sentence under the main window's grids ("One foot is equivalent to
// 3.048 E-1 meters."), worked out from the current unit and factor row
// apart from the window: which texts the labels and the three boxes get,
// the factor text and conversion kind handed to the conversion dialog, and
// whether the row's factor text is a number at all.

#include <optional>
#include <string>

namespace kemto::conversion {

// The fields of the current unit row and factor row the sentence reads
// (texts without trailing blanks, as the data set gives them).
struct FactorRow {
    std::string fromLong;     // LONG of the unit
    std::string fromSingular; // SINGULAR of the unit
    std::string targetUnit;   // TARGETUNIT of the factor
    std::string factor;       // FACTOR, with a point as decimal character
    long power = 0;           // POWER
    std::string signif;       // SIGNIFICAN: digits, or "E" for exact
    std::string recType;      // RECTYPE
};

enum class SentenceKind {
    angle,       // RECTYPE "D" or "G": the dialog converts degrees itself
    ordinary,    // multiply by the factor
    temperature, // an offset formula between two temperature scales
    invalid,     // the factor text is no number; nothing changes
};

struct Sentence {
    SentenceKind kind = SentenceKind::ordinary;
    // For invalid: FACTOR without its blanks and points, as the message
    // names it.
    std::string reducedFactor;
    // Texts of the labels and boxes; a label left empty keeps its text.
    std::optional<std::string> lbl1;
    std::optional<std::string> lbl2;
    std::string edFromName;
    std::string edFactor;
    std::string edTargname;
    // What the conversion dialog is handed; factorText empty keeps the
    // previous one (angle rows).
    std::optional<std::string> factorText;
    std::string kindCode;
};

// decimal and thousands: the program's characters (the settings mirror's);
// factor texts, stored with a point, are shown with the decimal character.
Sentence buildSentence(const FactorRow& row, char decimal, char thousands);

// The temperature offset as the factor box shows it: four decimals,
// thousands grouped ("-17.7778", "459.6700").
std::string formatOffset(long double value, char thousands, char decimal);

// The factor text check: FACTOR with every blank and point removed must
// read as a number.
bool factorReadsAsNumber(const std::string& reduced);
std::string reduceFactorText(const std::string& factor);

} // namespace kemto::conversion
