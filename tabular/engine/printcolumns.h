#pragma once
// The columns of the printed tabular report: the record number and the
// first six report columns, with their place on the landscape page (in
// inches; the first starts at 1 inch, each other where the one before it
// ends) and how much of a title and of a cell each prints.

#include <array>
#include <string>
#include <string_view>

namespace kemto::tabular {

enum class TPrintAlign { left, centre };

struct TPrintColumn {
    double width; // inches
    TPrintAlign align;
    int titleChars; // characters of the title printed
    int cellChars;  // characters of a cell printed
};

inline constexpr int printedColumns = 7;

inline constexpr std::array<TPrintColumn, printedColumns> printColumns{{
    {0.5, TPrintAlign::centre, 5, 5},
    {0.75, TPrintAlign::left, 10, 15},
    {1.33, TPrintAlign::left, 25, 22},
    {1.66, TPrintAlign::left, 25, 36},
    {1.33, TPrintAlign::left, 25, 22},
    {1.33, TPrintAlign::left, 25, 22},
    {1.66, TPrintAlign::left, 25, 28},
}};

inline constexpr double firstColumnAt = 1.0;
inline constexpr const char* recordTitle = "RecID";

// The report table must hold the record number and six columns.
inline constexpr int printableFields = printedColumns;
inline constexpr const char* tooFewFieldsText =
    "This printer only prints five fields plus the record number.\nYou need at least six fields  to print. Aborting.";

// The title and a cell of column i (0 the record number) as printed.
std::string printTitle(int column, std::string_view label);
std::string printCell(int column, std::string_view text);

} // namespace kemto::tabular
