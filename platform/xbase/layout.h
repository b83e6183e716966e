#pragma once
// Table layouts: the fields of a table and the index tags the engine builds
// in memory for it. Layouts are registered by file name once per process
// (data/layouts registers the program's own); a table whose name has a
// layout gets that layout's tags when its image loads.

#include <string>
#include <string_view>
#include <vector>

namespace kemto::xbase {

// type: 'C' text, 'N' numeric, 'F' float (may hold E notation), 'L' logical,
// 'D' date (length 8). name: at most 10 characters, stored upper case.
struct FieldDef {
    std::string name;
    char type = 'C';
    int length = 1;
    int decimals = 0;
};

// keyType: 'C' text key (byte order, fixed width from the expression) or
// 'N' numeric key.
struct TagDef {
    std::string name;
    std::string expression;
    char keyType = 'C';
};

struct TableLayout {
    std::string fileName;         // e.g. "UNITS.DBF"
    std::vector<FieldDef> fields; // in file order; used when the table is created
    std::vector<TagDef> tags;     // order numbers 1, 2, ... in this order
};

// Replaces an earlier layout of the same file name.
void registerLayout(TableLayout layout);
// Without regard to case; "units", "units.dbf" and "UNITS.DBF" are one name.
const TableLayout* findLayout(std::string_view fileName);

} // namespace kemto::xbase
