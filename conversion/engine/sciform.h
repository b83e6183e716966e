#pragma once
// Scientific form of a factor: one digit before the decimal character, the
// rest after it, and a power of ten (12.5 is 1.25 with power 1, 0.05 is 5.
// with power -2, 1200 is 1.2 with power 3, since trailing zeros written
// without a decimal character are ambiguous). The Scientific Multiplier
// rewrites its factor box into this form, and the entry of new factors
// offers it. The rewrite keeps the sign and the value the factor and its
// power stand for: a power already typed is folded in (12.5 with power 2
// becomes 1.25 with power 3).

#include "conversion/engine/cruncher.h"

#include <optional>
#include <string>
#include <string_view>

namespace kemto::conversion {

// A factor as its box holds it: blanks around it, an optional sign, digits
// with at most one decimal character and at least one digit.
bool isFactorNumber(std::string_view text, char decimal);

struct TScientificForm {
    std::string factor; // "1.25", "-5.", with the normaliser's decimal character
    long long power = 0;
};

// The factor's leading zeros are not counted; a text that is then shorter
// than two characters or has the decimal character second is already in
// the form, and a text of zeros or no number is left alone: nullopt for
// all of these. normaliser: an engine whose decSep is the box's decimal
// character (its stripAll does the digit work). Raises EIntOverflow when
// the folded power does not fit.
std::optional<TScientificForm> scientificForm(TCruncher& normaliser, std::string_view text, long long typedPower);

// Whether the box's text is in the form already (what the entry window
// asks about): the same test as above, without the rewrite.
bool inScientificForm(std::string_view text, char decimal);

// The significance a factor text gives: the number of its significant
// digits as the engine strips them, as decimal text ("1.25" gives "3").
std::string significanceOf(TCruncher& normaliser, std::string_view factorText);

} // namespace kemto::conversion
