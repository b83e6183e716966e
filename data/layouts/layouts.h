#pragma once
// Layouts of the program's tables: fields with their widths and the index
// tags the xBase engine builds for them. Register them before opening tables.

namespace kemto::data {

// The catalogue: UNITS.DBF, FACTORS.DBF, LASTCOUN.DBF, SCIGENID.DBF.
// Calling it again changes nothing.
void registerCatalogueLayouts();

} // namespace kemto::data
