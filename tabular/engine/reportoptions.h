#pragma once
// What a run writes besides its report table, as the report options choose
// it: the result file's directory and name, the separator text and the
// encloser of its fields, and the report groups (sets of report columns).

#include "tabular/engine/reportcolumns.h"

#include <string>

namespace kemto::tabular {

// A report has at least one group: with none chosen it is Basic.
TReportGroups atLeastBasic(TReportGroups groups);

struct TReportOptions {
    std::string fileName;
    std::string dir; // ends with '/' once it names a folder
    std::string separator = "\",\"";
    std::string encloser = "\"";
    TReportGroups groups;

    // Where the run writes.
    std::string Path() const { return dir + fileName; }
    // "Report: " and the path, the run pages' label of the result file.
    std::string Label() const { return "Report: " + Path(); }
};

// A folder as the options keep it: with its closing '/'.
std::string closedDirectory(const std::string& dir);

// The result file a chosen file gives: its name up to its first '.' with
// "kem" after it, in its folder.
struct TResultFile {
    std::string dir;
    std::string fileName;
};
TResultFile resultFileFor(const std::string& chosenPath);

} // namespace kemto::tabular
