#pragma once
// TNumProcessor and the value texts of the tabular conversion: how a text of
// the value column is read, by the value check and by the run alike, and
// how a token is told and keyed.
//
// A value text is read with the blanks around it removed. Without tokens
// (plain) the whole text is the number. With the token after the number in
// the value column (token mode) the number part runs from the start up to
// the first character that cannot belong to a number: digits, the decimal
// and thousands characters, signs, blanks and an exponent ("E" or "e" right
// after a digit or the decimal character and before a digit or a signed
// digit) all belong to it, so that "12 34 ft", "1-2 ft" and "1.2.3 ft" keep
// their faults in the number part instead of hiding them in the token. The
// token is the rest, blanks around it removed.
//
// The number part is then read by the amount reader of the conversion
// (conversion/engine/amount.h), which takes the thousands characters out as
// the conversion dialog does (between groups of three digits only):
// "1,500 ft" is 1500 feet with the token "ft", "1.5E3 ft" 1500 feet, and
// "1,5" no number. A value passes the check exactly when the run reads its
// number part as a number.

#include "conversion/engine/amount.h"

#include <string>
#include <string_view>

namespace kemto::tabular {

// The program's decimal and thousands characters.
struct TNumberChars {
    char decimal = '.';
    char thousands = ',';
};

struct TValueText {
    std::string number; // the number part, without blanks around it
    std::string token;  // token mode: what follows it, without blanks around it
    conversion::TAmount amount;

    bool Empty() const { return number.empty() && token.empty(); }
    // The number part reads as a number.
    bool IsNumber() const { return !number.empty() && amount.ok(); }
};

TValueText readValueText(std::string_view text, bool tokenMode, TNumberChars chars);

class TNumProcessor {
public:
    explicit TNumProcessor(TNumberChars chars = {}) : chars_(chars) {}

    // Keeps only the letters A to Z (the import upper-cases a to z first),
    // "QK" when none is left, cut to 10 characters: an xBase field name.
    static std::string CleanTitle(std::string_view text);
    // The text without any blank.
    static std::string StripBlanks(std::string_view text);
    // The number part of a value text in token mode; the rest goes to
    // tokenText.
    std::string SplitNumber(std::string_view text);
    // Whether the text is a number the run can convert: the number part in
    // token mode, the whole text otherwise. An all-blank text passes (it
    // holds no value). Sets lastText and lastResult.
    bool CheckValue(std::string_view text, bool tokenMode);

    std::string lastText;
    std::string tokenText;
    bool lastResult = false;

private:
    TNumberChars chars_;
};

// A value of a column without tokens that the run cannot read as a number;
// false for an empty or all-blank text.
bool IsNotNumeric(std::string_view text, TNumberChars chars);

// A '+', a '-' or a digit anywhere in the text.
bool HasNumberChar(std::string_view text);

// The text without the blanks before and after it.
std::string_view trimBlanks(std::string_view text);

// The first `count` characters of a UTF-8 text (all of it when shorter):
// what a table field or a title of that many characters keeps.
std::string_view firstChars(std::string_view text, size_t count);

// --- Tokens -------------------------------------------------------------------

// The token that follows the number of a value text, padded with blanks to
// 37 characters (its first 37 when longer), its letters as written; empty
// when the text has none.
std::string parseOutTokenfromMix(std::string_view text, TNumberChars chars);

// The text holds a character other than a blank, a digit and the decimal
// character (a sign counts as such a character).
bool seeIfNonNumericAtEnd(std::string_view text, char decimal);

// A token as it is stored and looked up: blanks around it removed, the
// letters A to Z in lower case, padded with blanks to 37 characters (cut
// to its first 37).
std::string tokenKey(std::string_view token);

} // namespace kemto::tabular
