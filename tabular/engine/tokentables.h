#pragma once
// The token tables of the tabular conversion, TOKEN.DBF (the Token
// Library) and RUNTOKEN.DBF (the tokens of the current run), live in the
// program directory beside the catalogue. A missing one is made empty and
// encrypted with the table password: an empty library loses nothing. A
// table that is there is never touched.

#include <string>

namespace kemto::tabular {

void ensureTokenTables(const std::string& dir, const std::string& password);

// The run-token table made anew, empty. Its rows are emptied whenever the
// Tabular Conversion opens and rebuilt by every token check, so one left
// damaged (a program killed in the middle of a check leaves records past its
// count) is replaced instead of keeping the window shut.
void remakeRunTokenTable(const std::string& dir, const std::string& password);

} // namespace kemto::tabular
