#pragma once
// Angle records of the catalogue are not multiplied by a factor: the
// conversion dialog turns decimal degrees into degrees, minutes and seconds
// (kind "D") and back (kind "G") itself. This file holds that arithmetic and
// the reading and writing of its texts.

#include <optional>
#include <string>
#include <string_view>

namespace kemto::conversion {

// x in fixed notation with `decimals` digits after the decimal character,
// from the 10 significant digits that x rounds to (the digits past the
// tenth are written as zeros). A zero result is written without sign.
std::string fixedText(long double x, int decimals, char decimal);

// The result of ConvertForward.
struct TDms {
    int degrees = 0;
    int minutes = 0;
    long double seconds = 0;
};

// Decimal degrees to degrees, minutes and seconds. Degrees and minutes are
// truncated towards zero, so a negative angle gives negative minutes and
// seconds (-12.5 gives -12, -30, 0). Raises EIntOverflow when the degrees do
// not fit an integer.
TDms ConvertForward(long double value);

// Degrees, minutes and seconds to decimal degrees:
// seconds/3600 + (degrees + minutes/60).
long double ConvertBackward(int degrees, int minutes, long double seconds);

// An angle converted, as the answer box shows it and as the next step of a
// chain takes it on.
struct TAngleAnswer {
    std::string answer;
    // Degrees, minutes and seconds in the form kind "G" reads
    // ("[-]<d><thou><m><thou><s.ss>"), decimal degrees as a plain number.
    std::string handOn;
};

// Kind "D": the amount text in decimal degrees to the answer
// "<d> degrees, <m> minutes, <s.ss> seconds", the seconds rounded to
// hundredths (a rounded 60.00 carries into the minutes, 60 minutes into the
// degrees). Empty when the text does not read as a number.
std::optional<TAngleAnswer> decimalToDms(std::string_view amount, char decimal, char thousands);

// Kind "G": the amount text "[-]degrees<thou>minutes<thou>seconds" to the
// answer "[-]<d.dddddd> degrees". Empty when the text has fewer than two
// thousands characters, a part does not read as a number, or a part after
// the leading sign carries a minus of its own.
std::optional<TAngleAnswer> dmsToDecimal(std::string_view amount, char decimal, char thousands);

} // namespace kemto::conversion
