#pragma once
// Writing user-made units and factors into the catalogue: the saves of the
// entry window (newfac1.h) apart from its boxes. Every test of a key is a
// seek of a key built from the names (padded to the field's width), and the
// science area is found by comparing descriptions in code; no expression is
// ever built from what the user typed.

#include "platform/xbase/record.h"

#include <chrono>
#include <string>

namespace kemto::dataset {
class TTable;
} // namespace kemto::dataset

namespace kemto::conversion {

inline constexpr int unitNameWidth = 37; // LONG, SOURCEUNIT, TARGETUNIT

// The name padded with blanks to 37 characters, as keys and fields hold it.
std::string paddedName(const std::string& name);

// Whether a unit of that name is in the table (open under LONGDESC): an
// exact seek of the padded name.
bool unitExists(dataset::TTable& units, const std::string& name);

// Whether a factor from source to target is in the table (open under
// SOURCETARG): an exact seek of the two padded names.
bool factorExists(dataset::TTable& factors, const std::string& source, const std::string& target);

// The science area a description names, found by walking SCIGENID.DBF.
struct TScienceArea {
    bool found = false;
    std::string code; // SCIAREACOD
    long group = 0;   // GENAREACOD
};
TScienceArea findScienceArea(dataset::TTable& areas, const std::string& description);

// The next unit code: LASTCOUN.DBF's UCODE plus one, written back. The table
// is opened exclusively for the read, the increment and the write, so two
// running copies of the program never hand out the same code; while another
// copy holds it the call waits (up to `wait`) and then raises ETableInUse
// with a message that says so. lastCoun is a closed table object for
// LASTCOUN.DBF; it is closed again afterwards.
long takeNextUnitCode(dataset::TTable& lastCoun, const std::string& directory, const std::string& password,
                      std::chrono::milliseconds wait = std::chrono::seconds(10));

// The fields of a new unit and of a new factor, as the entry window sets them.
struct TNewUnit {
    std::string name, singular, abbreviation;
    bool si = false;
    TScienceArea area;
    xbase::Date date;
    std::string time; // the system's time text, at most 11 characters
};
// Appends the unit with TARGET "N" and the code given; refuses (and leaves
// nothing behind) a value a field cannot hold.
void insertUnit(dataset::TTable& units, const TNewUnit& unit, long code);

struct TNewFactor {
    std::string source, target; // LONG of each
    long sourceCode = 0, targetCode = 0;
    std::string factor; // stored with a point
    int power = 0;
    std::string significance; // "E" or digits
    bool exact = false;
    xbase::Date date;
    std::string time;
};
void insertFactor(dataset::TTable& factors, const TNewFactor& factor);

// A unit that gains a factor is listed as a source unit: TARGET "T" on its
// current row (unless it is so already).
void markListed(dataset::TTable& unitRow);

} // namespace kemto::conversion
