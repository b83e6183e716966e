#pragma once
// One run of the Scientific Multiplier, apart from its window: the checks of
// the boxes, the product through the significant-figure engine ("rg"), and
// the report: the product line, the accuracy lines (the rounding error of
// the value, the factor and the result), the numbers spelled out when asked,
// three empty lines and the program's full name and version. The window
// shows that report in its memo and prints it as it stands.

#include "conversion/engine/cruncher.h"
#include "conversion/engine/numstr32.h"

#include <optional>
#include <string>
#include <vector>

namespace kemto::conversion {

// What the boxes hold when OK-Run is pressed.
struct TMultiplierInput {
    std::string value;        // "Initial Value"
    bool valueExact = false;  // its exact box
    int roundMode = 0;        // 0 Standard, 1 Liberal, 2 Best Fit
    std::string factor;       // "Multiply by"
    std::string power;        // "Power of Ten"; empty counts as 0
    bool factorExact = false; // its exact box
    std::string significance; // "Significance": digits, "E" or "e"
    int answerFormat = 0;     // 0 thousands, 1 no thousands, 2 scientific, 3 blanks
    bool spelled = false;     // spell the numbers out (formats 0 and 1 only)
    char decimal = '.';       // the program's decimal character
    char thousands = ',';     // the program's thousands character
};

// A refusal before any engine exists: a plain message box, or an
// information box with an OK button.
struct TMultiplierRefusal {
    bool information = false;
    std::string message;
};

inline constexpr const char* noValueText = "You must have an input value.";
inline constexpr const char* badValueText = "something is wrong with the Input value";
inline constexpr const char* noFactorText = "You must have a factor to multiply by.";
inline constexpr const char* badFactorText =
    "Something is wrong with the factor. It can hold a sign, digits and one decimal character; its power of ten "
    "goes into Power of Ten.";
inline constexpr const char* zeroFactorText = "The factor must not be zero.";
inline constexpr const char* badSignificanceText = "Something is wrong with the Significance";
inline constexpr const char* noSignificanceText = "You must have a value for significance.";
inline constexpr const char* fractionalPowerText = "The power of ten must be a whole number.";
inline constexpr const char* calculatorText = "Use your calculator for this one.";

// The checks in their order; nullopt when the run may go ahead.
std::optional<TMultiplierRefusal> checkMultiplierInput(const TMultiplierInput& in);

struct TMultiplierResult {
    std::string answer;            // in the chosen format (the Result box)
    std::vector<std::string> memo; // the report, also what Print prints
};

// Runs the product for input that passed the checks. The engine's "R.E.
// too high" message goes to notifier; conversion and range failures of the
// engine pass to the caller.
TMultiplierResult runMultiplier(const TMultiplierInput& in, TNumString32& speller, const TCruncher::Notifier& notifier);

} // namespace kemto::conversion
