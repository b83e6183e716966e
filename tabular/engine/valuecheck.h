#pragma once
// The value check: every value of the chosen value column is read as the
// run will read it (numprocessor.h); each one that does not read as a
// number is a problem line, "Row " + its row number + ":  " + its text, in
// row order. Empty values are no problems.

#include "tabular/engine/numprocessor.h"

#include <string>
#include <string_view>
#include <vector>

namespace kemto::tabular {

class TIncomingRows;

struct TValueCheck {
    std::vector<std::string> problems;
    bool allConvertible = true;
    // Without tokens, a value that is no number: the marker "Alphas precede
    // numbers in Values column." is shown.
    bool alphasFirst = false;
};

// tokenMode: the token follows the number in the value column (scan mode 1).
// An error of the table layer goes to the caller: the check has not ended.
TValueCheck checkValues(TIncomingRows& rows, int valueField, bool tokenMode, TNumberChars chars);

std::string problemLine(long row, std::string_view text);
// The row number a problem line names: the text from its 5th character up
// to the first ":", within its first 20 characters, as a whole number; 0
// when it holds none.
long problemRow(std::string_view line);

} // namespace kemto::tabular
