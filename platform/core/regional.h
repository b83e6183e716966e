#pragma once
// The program's decimal and thousands characters, shared by every window and
// by the engines' callers. They are chosen at start-up from the International
// setting and changed by the regional-settings dialog; factor texts in the
// catalogue always hold a point.

namespace kemto {

// The program's decimal character: '.' or ','.
inline char DecimalSymbol = '.';
// The program's thousands character: always the other one of '.' and ','.
inline char ThousandsSeparator = ',';
// The decimal point of the user's system locale, saved when the main window
// is created (any character the locale gives, as a code point).
inline char32_t WindowsDecimalSymbol = U'.';
// The decimal character with which the program reads and writes numbers
// that no window formats itself (the calculator's number texts, the
// temperature offset): '.' or ','.
inline char DecimalSeparator = '.';

} // namespace kemto
