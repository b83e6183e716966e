#pragma once
// The amount reader: what an amount text means before the engine takes it.
// The conversion dialog, the Scientific Multiplier and the tabular run all
// read amounts here, so one amount is read alike wherever it is typed or
// imported.
//
// The engine itself reads an amount loosely (it skips every character that
// is no digit or decimal character, so "15-00" and "1 500" would both be
// 1500, and "12,3" 123); an amount it is given must have passed this reader
// first.

#include <string>
#include <string_view>

namespace kemto::conversion {

// Why an amount was refused.
enum class TAmountRefusal {
    none,       // read: the amount is good
    notANumber, // not a number, or a thousands character out of its place
    tooLarge,   // beyond the range of extended precision
    tooSmall,   // not zero, but below the range of extended precision
};

struct TAmount {
    // The amount as the engine's loadValues takes it: the text without the
    // blanks, tabs and line ends around it (a pasted "12.3" and a line end
    // is 12.3); thousands characters stay, the engine drops them.
    std::string text;
    long double value = 0; // its value, when read
    TAmountRefusal refusal = TAmountRefusal::none;

    bool ok() const { return refusal == TAmountRefusal::none; }
};

// Reads an amount: blanks, tabs and line ends around it are no part of it;
// a thousands character may stand only between groups of three digits of
// the whole part ("1,500" and "1,234,567.8" read; "12,3", "1,2,3" and
// "1.5,0" do not, so none of them is read as another number); with the
// thousands characters taken out, the text must be a number in the
// program's number text (platform/core/numtext.h) with the decimal
// character given: one sign, digits with at most one decimal character,
// an optional exponent. thousands 0: none.
TAmount readAmount(std::string_view text, char decimal, char thousands);

// The text without the blanks, tabs and line ends around it, as readAmount
// hands it on (for the texts of an angle, which are no single number).
std::string amountText(std::string_view text);

} // namespace kemto::conversion
