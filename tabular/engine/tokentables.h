#pragma once
// The token tables of the tabular conversion, TOKEN.DBF (the Token
// Library) and RUNTOKEN.DBF (the tokens of the current run), live in the
// program directory beside the catalogue. A missing one is made empty and
// encrypted with the table password: an empty library loses nothing. A
// library that is there is never touched; a damaged run-token table is made
// anew, since its rows are rebuilt by every token check.

#include <string>

namespace kemto::tabular {

void ensureTokenTables(const std::string& dir, const std::string& password);

} // namespace kemto::tabular
