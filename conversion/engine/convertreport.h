#pragma once
// One conversion of the conversion dialog, apart from its controls: the
// amount is read (amount.h), the significant-figure engine computes and
// rounds the answer, and the report is written twice, once for the memo and
// once for the printer (the printed rounding-analysis rows carry more tabs
// so their columns line up on paper, and the printout ends with the
// program's full name and version).

#include "conversion/engine/cruncher.h"
#include "conversion/engine/numstr32.h"

#include <array>
#include <string>
#include <vector>

namespace kemto::conversion {

// The memo's last line is the version; the printout's last line names the
// program too.
inline constexpr const char* printVersionPrefix = "Conversion Kemto Freeware Version ";

// What one OK converts: the amount as typed and the dialog's state.
struct TConversionRequest {
    std::string amount;      // the amount box's text, thousands characters and all
    bool inputExact = false; // E&XACT
    int roundMode = 0;       // 0 Standard, 1 Liberal, 2 Best Fit, 3 None
    int answerFormat = 0;    // 0 thousands, 1 no thousands, 2 scientific, 3 blanks
    bool analysis = false;   // report the rounding analysis
    bool spelled = false;    // spell the numbers out
    std::string fromName, toName, singular;
    std::string kind;   // "rg" or a temperature code
    std::string signif; // "E" or a number of digits
    std::string factor, factorNote;
    int power = 0;
    char decimal = '.';                    // the program's decimal character
    char thousands = ',';                  // the program's thousands character
    bool chainStep = false;                // the first OK of a chain step
    std::vector<std::string> chainHistory; // the earlier answer lines of the chain
};

enum class TConversionOutcome {
    done,              // an answer was made
    notANumber,        // "Cannot convert what you entered number to a number."
    rounderProblem,    // the engine could not read a text it needs
    parameterError,    // an integer error inside the engine
    belowAbsoluteZero, // a temperature below its scale's zero: refusal says so
    angleNotRead,      // "The input value did not convert"
};

struct TConversionResult {
    TConversionOutcome outcome = TConversionOutcome::notANumber;
    std::string answer; // in the chosen format (AnswerEdit)
    // The answer as a number the amount box reads back with the answer's
    // value and significant digits, for the next step of a chain; empty
    // when there is none ("R.E. too high").
    std::string handOn;
    bool exactAnswer = false;       // both amount (E&XACT, or a zero amount) and factor exact
    bool roundedAnswer = false;     // otherwise, unless rounding is None
    std::vector<std::string> memo;  // the report for the memo
    std::vector<std::string> print; // the report for the printer
    std::string answerLine;         // the line the chain history gets
    std::string refusal;            // why a temperature was refused
};

// The first column of the rounding-analysis rows and the heading of its
// second: the memo lays out its tab stops from their widths.
inline constexpr std::array<const char*, 6> analysisLabels{"Description",       "Entered Value",  "Entered Digits",
                                                           "Conversion Factor", "Reported Value", "Reported Digits"};
inline constexpr const char* analysisErrorHeading = "Rounding Error";

// The box texts of the failures.
inline constexpr const char* notANumberText = "Cannot convert what you entered number to a number.";
inline constexpr const char* rounderProblemText = "Rounder had problem with string to float.";
inline constexpr const char* parameterErrorText = "Combination of parameters caused an error.";
inline constexpr const char* angleNotReadText = "The input value did not convert";

// What the rounding analysis and the tabular report write for an error
// they have no figure for (a zero that is not exact).
inline constexpr const char* noErrorText = "nil";

// The report's first lines when a conversion is handed to the dialog:
// "Converting from <from> to <to>" and, for the angle kinds "D" and "G",
// the form the amount takes, with two examples.
std::vector<std::string> openingLines(const std::string& fromName, const std::string& toName, const std::string& kind);

// Runs one conversion; speller writes the spelled-out line (its characters
// are set to the request's). notifier receives the engine's "R.E. too
// high" message while the answer is made. Floating-point failures of the
// engine (overflow, underflow, division) pass to the caller. A temperature
// below the absolute zero of its scale is refused before the engine sees
// it.
TConversionResult runConversion(const TConversionRequest& request, TNumString32& speller,
                                const TCruncher::Notifier& notifier);

// Runs one conversion of an angle record (kind "D" or "G"): the answer, what
// a chain step hands on, and a report as the other conversions have it
// (the chain's earlier lines in a chain step, the answer line, the version).
TConversionResult runAngleConversion(const TConversionRequest& request);

// x in exponent form with five significant digits and a signed exponent of
// at least two digits (1.9685E-03).
std::string exponentText(long double x, char decimal);

// A relative rounding error as the reports write it: exponentText, or
// noErrorText for an unbounded one.
std::string errorText(long double re, char decimal);

} // namespace kemto::conversion
