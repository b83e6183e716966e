/*
 * Cuts titles and cells to the character counts in printColumns; column indexes that array
 * directly and must lie within 0 to 6, and column 0 has a fixed title whatever its label.
 */
#include "tabular/engine/printcolumns.h"

#include "tabular/engine/numprocessor.h"

namespace kemto::tabular {

namespace {

std::string cut(std::string_view text, int chars) { return std::string(firstChars(text, static_cast<size_t>(chars))); }

} // namespace

std::string printTitle(int column, std::string_view label)
{
    return column == 0 ? std::string(recordTitle) : cut(label, printColumns[static_cast<size_t>(column)].titleChars);
}

std::string printCell(int column, std::string_view text)
{
    return cut(text, printColumns[static_cast<size_t>(column)].cellChars);
}

} // namespace kemto::tabular
