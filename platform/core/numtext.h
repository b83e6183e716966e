#pragma once
// Number text: the one place where the program reads numbers from text and
// writes them as text, for every layer (table fields, data sets, the
// conversion and expression engines, the catalogue builder, the windows).
// Nothing here consults the C locale, which Qt sets: the decimal character
// is always handed in ('.' or ','; 0 where a text may hold none).
//
// What a number text is, for every reader alike:
// - blanks (spaces) before and after it are no part of it; a blank inside
//   it ends it ("1 500" is no number);
// - one optional sign, "+" or "-", in front; a second sign is refused
//   ("--1", "+-5");
// - digits with at most one decimal character, and at least one digit
//   ("5.", ".5" and "+.5" are numbers, "." is none);
// - an optional exponent: "E" or "e", an optional sign, at least one digit;
// - nothing else: no "inf", "nan", hexadecimal forms or thousands
//   characters (a caller that allows thousands characters removes them
//   first);
// - a value beyond the range of extended precision is an overflow, one
//   that is not zero but below its normal range an underflow.
//
// Written numbers never carry the sign of a zero ("-0.00" is written
// "0.00"); a value that is not finite is written "INF", "-INF" or "NAN",
// which no reader takes back.

#include <string>
#include <string_view>

namespace kemto::numtext {

enum class ReadStatus { ok, syntax, overflow, underflow };

// Reads a real; extraExponent is added to the text's own exponent. value
// is set only when the status is ok.
ReadStatus readReal(std::string_view text, char decimal, long double& value, long long extraExponent = 0);

// readReal that raises EConvertError (quoting text, with the run-time
// library's message), EOverflow or EUnderflow.
long double toReal(std::string_view text, char decimal, long long extraExponent = 0);

// Whether the text is a number whose digits are all zeros.
bool readsAsZero(std::string_view text, char decimal);

// A text of decimal digits and nothing else (no blanks, sign or decimal
// character), as the integer they form: exact up to 19 digits, the nearest
// extended value beyond. syntax for an empty text or any other character.
ReadStatus readDigits(std::string_view digits, long double& value);

// Whole numbers follow the same rules without decimal character or
// exponent; decimalOrHex also takes "0x" or "0X" and hexadecimal digits
// after the sign ("-0x1F").
enum class IntegerForm { decimal, decimalOrHex };
ReadStatus readInteger(std::string_view text, long long& value, IntegerForm form = IntegerForm::decimal);

// A whole number that fits 32 bits; otherwise EConvertError with the
// run-time library's message.
int toInt(std::string_view text);

// --- Writing -----------------------------------------------------------------

// In decimal, with "-" for a negative number and no leading zeros.
std::string integerText(long long n);

// The shortest text that reads back as exactly this value: plain digits,
// or where that is shorter one digit, the fraction, "E", a sign and at
// least two exponent digits ("1E+20", "6.62607015E-34").
std::string shortestText(long double value, char decimal = '.');

// Fixed notation with `decimals` digits (0 to 100) after the decimal
// character (none and no decimal character for 0), rounded to the nearest.
std::string fixedText(long double value, int decimals, char decimal = '.');

// Fixed notation with the shortest digits that read back as exactly this
// value, however large or small (no exponent).
std::string plainText(long double value, char decimal = '.');

// One digit, the decimal character, `decimals` digits, "E", a sign and at
// least two exponent digits ("1.9685E-03").
std::string scientificText(long double value, int decimals, char decimal = '.');

// A finite value rounded to `count` significant digits (1 to 40): exactly
// that many digits, and the decimal exponent of the first one (9.996 to
// three digits is "100" with exponent 1). Zero has "0…0" and exponent 0.
// A value that is not finite raises EOverflow (infinity) or EInvalidOp.
struct SignificantDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
SignificantDigits significantDigits(long double value, int count);

} // namespace kemto::numtext
