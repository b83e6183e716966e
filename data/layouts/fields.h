#pragma once
// The field kinds of the program's table layouts, by their roles. Used by
// the layout files only.

#include "platform/xbase/layout.h"

namespace kemto::data::fields {

inline xbase::FieldDef text(const char* name, int width) { return {name, 'C', width, 0}; }
inline xbase::FieldDef logical(const char* name) { return {name, 'L', 1, 0}; }
inline xbase::FieldDef date(const char* name) { return {name, 'D', 8, 0}; }

// Numeric widths. No catalogue number is tiny or huge (factor digits are
// text), so whole numbers in N fields hold every value.
// Unit codes: 11 digits, the width the tabular window pads a code to when it
// seeks one.
inline xbase::FieldDef unitCode(const char* name) { return {name, 'N', 11, 0}; }
// Subject groups and data sources: 2 digits.
inline xbase::FieldDef smallNumber(const char* name) { return {name, 'N', 2, 0}; }
// Powers of ten: -999 to 9999.
inline xbase::FieldDef power(const char* name) { return {name, 'N', 4, 0}; }

} // namespace kemto::data::fields
