#include "tabular/engine/printcolumns.h"

namespace kemto::tabular {

std::string firstChars(std::string_view utf8, int chars)
{
    size_t end = 0;
    for (int n = 0; n < chars && end < utf8.size(); ++n) {
        ++end;
        // Continuation bytes belong to the character before them.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(utf8.substr(0, end));
}

std::string printTitle(int column, std::string_view label)
{
    return column == 0 ? std::string(recordTitle)
                       : firstChars(label, printColumns[static_cast<size_t>(column)].titleChars);
}

std::string printCell(int column, std::string_view text)
{
    return firstChars(text, printColumns[static_cast<size_t>(column)].cellChars);
}

} // namespace kemto::tabular
