#pragma once
// Layouts of the program's tables: fields with their widths and the index
// tags the xBase engine builds for them. Register them before opening tables.

namespace kemto::data {

// The catalogue: UNITS.DBF, FACTORS.DBF, LASTCOUN.DBF, SCIGENID.DBF.
// Calling it again changes nothing.
void registerCatalogueLayouts();

// The tabular conversion's token tables: the Token Library and the tokens of
// the current run, one layout and the tag TOKEN. Calling it again changes
// nothing.
inline constexpr const char* tokenLibraryTable = "TOKEN.DBF";
inline constexpr const char* runTokenTable = "RUNTOKEN.DBF";
inline constexpr int tokenKeyLength = 37;
void registerTabularLayouts();

} // namespace kemto::data
