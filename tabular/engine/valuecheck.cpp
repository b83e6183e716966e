/*
 * Reads the value column row by row, collects the values that are no numbers as problem lines, and
 * turns such a line back into its row number. problemLine and problemRow must agree on the format,
 * as the text is what carries the row.
 */
#include "tabular/engine/valuecheck.h"

#include "platform/core/numtext.h"
#include "tabular/engine/incomingrows.h"

namespace kemto::tabular {

TValueCheck checkValues(TIncomingRows& rows, int valueField, bool tokenMode, TNumberChars chars)
{
    TValueCheck check;
    // Rows count from 1 and empty values count too, so the number is the row's position.
    for (long row = 1; rows.Next(); ++row) {
        const std::string text = rows.Text(valueField);
        const TValueText v = readValueText(text, tokenMode, chars);
        if (v.Empty() || v.IsNumber())
            continue;
        check.problems.push_back(problemLine(row, text));
        check.allConvertible = false;
        if (!tokenMode)
            check.alphasFirst = true;
    }
    return check;
}

std::string problemLine(long row, std::string_view text)
{
    std::string line = "Row " + numtext::integerText(row) + ":  ";
    line += text;
    return line;
}

long problemRow(std::string_view line)
{
    line = line.substr(0, 20);
    const size_t colon = line.find(':');
    if (line.size() < 5 || colon == std::string_view::npos || colon < 4)
        return 0;
    long long n = 0;
    // "Row 12:  abc" has its first colon at 6, so the 2 characters from position 4 give 12.
    if (numtext::readInteger(line.substr(4, colon - 4), n) != numtext::ReadStatus::ok || n < 1)
        return 0;
    return static_cast<long>(n);
}

} // namespace kemto::tabular
