#pragma once
// The amount reader: what an amount text means before the engine takes it.
// The conversion dialog, the Scientific Multiplier and the tabular run all
// read amounts here, so one amount is read alike wherever it is typed or
// imported.
//
// The engine itself reads an amount loosely (it skips every character that
// is no digit or decimal character, so "15-00" and "1 500" would both be
// 1500); an amount it is given must have passed this reader first.

#include <string>
#include <string_view>

namespace kemto::conversion {

// Why an amount was refused.
enum class TAmountRefusal {
    none,       // read: the amount is good
    notANumber, // not a number once its thousands characters are taken out
    tooLarge,   // beyond the range of extended precision
    tooSmall,   // not zero, but below the range of extended precision
};

struct TAmount {
    // The amount as the engine's loadValues takes it: the text without the
    // blanks around it (thousands characters stay; the engine drops them).
    std::string text;
    long double value = 0; // its value, when read
    TAmountRefusal refusal = TAmountRefusal::none;

    bool ok() const { return refusal == TAmountRefusal::none; }
};

// Reads an amount: with every thousands character taken out (wherever it
// stands, as the dialogs' hint says it is ignored), the text must be a
// number in the program's number text (platform/core/numtext.h) with the
// decimal character given: blanks around it, one sign, digits with at most
// one decimal character, an optional exponent. thousands 0: none.
TAmount readAmount(std::string_view text, char decimal, char thousands);

} // namespace kemto::conversion
