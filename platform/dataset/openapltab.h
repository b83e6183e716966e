#pragma once
// openAplTab: the one way a window opens a catalogue table. Steps: set the
// table's directory, open it, set the table password on its handle (after
// the open, before any record is read), select the index tag by name and,
// when a scope kind is given, limit the keys to that kind's range, go to the
// first record, refresh the table. Failures of the table layer pass to the
// caller.
//
// Scope kinds:
//   "Standard"  every key that begins with "T" (under TARGLONG: the units
//               that have factors, whatever their names begin with)
//   "aa"        every name
// The unit list's windows (TfrmMain, TfrmPrintAbort, TfrmScan) know only
// these two; the entry windows (TfrmNewFac, TfrmEditFactors) take every kind
// other than "Standard" as "aa".

#include "platform/dataset/dataset.h"

#include <string>

namespace kemto::dataset {

enum class TScopePolicy {
    UnitList, // TfrmMain, TfrmPrintAbort, TfrmScan: "aa" all names, any other kind no scope
    Entry,    // TfrmNewFac, TfrmEditFactors: every kind but "Standard" all names
};

struct TScopeBounds {
    bool set = false;
    std::string low;
    std::string high;
};

// The range a scope kind gives under a policy (set false: no scope).
TScopeBounds scopeBounds(const std::string& scopeKind, TScopePolicy policy);

// apollo must be the table's own handle (table.Apollo()). An open table is
// closed first. tagName empty: record order and no scope whatever the kind.
void openAplTab(TTable& table, xbase::TApollo& apollo, const std::string& directory, const std::string& tagName,
                const std::string& scopeKind, const std::string& password, TScopePolicy policy);

} // namespace kemto::dataset
