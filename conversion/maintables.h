#pragma once
// TMainTables: what the other windows may do with the main window's tables,
// and all they know of the main window. The main window implements it; a
// window that needs the tables takes a reference to it (never the main
// window's header).
//
//   - the factor editor and the tabular window close the four tables
//     before they open and give them back with openTables when they close
//     (the engine handles keep the unit-list filter across);
//   - the filter dialog applies and keeps the unit-list filter;
//   - the conversion dialog's Chain moves the unit list to the target unit.

#include "conversion/engine/unitfilter.h"

#include <string>

namespace kemto::conversion {

class TMainTables {
public:
    // Opens the four catalogue tables in the program directory (the unit
    // list, its second view for the chain test, the factors of the current
    // unit and the target unit's row); the engine handles apply their kept
    // filters again.
    virtual void openTables() = 0;
    // Closes the four tables.
    virtual void closeTables() = 0;

    // The unit-list filter the main window keeps (applied at start-up and
    // whenever the tables are given back).
    virtual const TUnitFilter& unitFilter() const = 0;
    // Applies the kept filter to both unit views again.
    virtual void applyUnitFilter() = 0;
    // Applies `filter` to both unit views and shows its gauge; the kept
    // filter stays as it was.
    virtual void applyUnitFilter(const TUnitFilter& filter) = 0;
    // Keeps `filter` and shows its gauge, without applying it.
    virtual void keepUnitFilter(const TUnitFilter& filter) = 0;

    // Chain: moves the unit list to the unit named "T" + targetName (with
    // its grids held still), puts that unit's LONG into the search box and
    // returns it ("" past the end of the list).
    virtual std::string chainSeek(const std::string& targetName) = 0;

protected:
    ~TMainTables() = default;
};

} // namespace kemto::conversion
