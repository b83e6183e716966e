#pragma once
// TNumString32: writes a number, given as text, in English words.
//
// Groups of three digits with scale names up to quadrillion, no "and" inside
// the integer part, no hyphens, one blank between words. Four styles (0
// decimals read digit by digit after "point", 1 decimals as a fraction name,
// 2 dollars and cents, 3 the same with the amount in brackets) and three
// capitalisations (0 none, 1 first letter and the words dollars and cents, 2
// every word but "and" and "point"). A text it cannot spell comes back
// unchanged.

#include <string>

namespace kemto::conversion {

class TNumString32 {
public:
    TNumString32();

    // Removed from the number before it is spelled; 0: nothing removed.
    char SeparatorChar = 0;
    // Its first occurrence splits integer and fraction digits; 0: none.
    char DecimalChar = 0;

    void convertnumber(const std::string& Number, int SpellStyle, int SpellCase, std::string& Result);
    std::string convertnumber(const std::string& Number, int SpellStyle = 0, int SpellCase = 0);
};

} // namespace kemto::conversion
