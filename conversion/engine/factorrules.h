#pragma once
// What a factor row may hold, for the entry of new factors and the factor
// editor alike, so that nothing unusable is ever stored: a factor is digits
// with at most one decimal character and a value above zero, a power of ten
// is a whole number from -99 to 99, and a significance is "E" or one or two
// digits. Factors are stored with a point as decimal character.

#include <optional>
#include <string>
#include <string_view>

namespace kemto::conversion {

inline constexpr int minFactorPower = -99;
inline constexpr int maxFactorPower = 99;

// The characters the factor box takes as typed: digits and the decimal
// character.
bool factorCharAllowed(char32_t c, char decimal);
// The message for any other typed character.
inline constexpr const char* factorKeyMessage = "Only numbers and decimals are valid.";

// nullopt when the text is a factor; else why not, in words for the user.
std::optional<std::string> factorProblem(std::string_view text, char decimal);

// The factor as stored: the decimal character replaced by a point.
std::string storedFactor(std::string_view text, char decimal);

// The power box's text on leaving it: empty, "+" and "-" pass (they stand
// for 0); else a sign or digit first, digits after it, and a value from -99
// to 99. nullopt when it passes, else the message.
std::optional<std::string> powerBoxProblem(std::string_view text);
// The power a passing text stands for ("", "+" and "-" give 0).
int storedPower(std::string_view text);

// A power as the editor's grid sets it: a whole number from -99 to 99,
// blanks around it allowed.
std::optional<std::string> powerFieldProblem(std::string_view text);

// The factor editor's checks of a row before it is posted, in order: the
// factor (as stored, with a point), the power, the significance.
std::optional<std::string> factorFieldProblem(std::string_view factor);
std::optional<std::string> significanceProblem(std::string_view signif);

} // namespace kemto::conversion
