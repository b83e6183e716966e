#pragma once
// The calculator's tables as its window and covariance dialog use them:
// where they lie, creating the two working tables when missing, the number
// columns of their grids (numbers shown and typed with the program's decimal
// character, stored whole), emptying the covariances and reading the rows.

#include "expression/engine/coverage.h"
#include "expression/engine/covpairs.h"
#include "platform/core/exceptions.h"
#include "platform/ui/dbgrid.h"

#include <string>
#include <vector>

namespace kemto::dataset {
class TTable;
class TField;
} // namespace kemto::dataset

namespace kemto::expression {

// A failure of the calculator's tables told to the user as it stands.
class ECalculatorTable : public Exception {
public:
    using Exception::Exception;
};

// Registers the layouts, creates varlist.DBF and COVDAT.DBF empty where they
// are missing, and checks that PCENT.DBF is there with rows
// (ECalculatorTable otherwise: the calculator cannot give coverage factors).
void prepareCalculatorTables(const std::string& dir);

// Points a table at one of the calculator's tables in dir (closed).
void setCalculatorTable(dataset::TTable& table, const std::string& dir, std::string_view name);

// A grid column of a number field: the stored number with decimalChar as
// its decimal character; a typed text is read in general number form
// ("45,6" or "1,233E-5" with the comma) and stored whole. A text that is no
// number, or a value of more digits than the field keeps, is refused.
ui::TColumn numberColumn(const char* field, const QString& title, int width, char decimalChar);

// Sets a number field, refusing (ECalculatorTable) a value the field cannot
// give back whole; the message writes the value with decimalChar.
void setNumberField(dataset::TField& field, long double value, char decimalChar = '.');

// Empties COVDAT.DBF: opened exclusively, emptied and closed.
void emptyCovariances(const std::string& dir);

struct StoredCovariance {
    expr::CovariancePair pair;
    long double covariance = 0;
    long recNo = 0;
};

// The stored rows of an open COVDAT.DBF view, from its first row in stored
// order (read again from the file first).
std::vector<StoredCovariance> readCovariances(dataset::TTable& covdat);

// The rows of an open PCENT.DBF in stored order.
std::vector<expr::CoverageTableRow> readCoverageRows(dataset::TTable& pcent);

} // namespace kemto::expression
