#pragma once
// A tabular run without its window: every record the incoming table shows
// is converted (convertrecord.h) into one row of the report table,
// REPSINGL.dbf for the single-factor run and REPMULTI.dbf for the
// multifactor run, and one line of the delimited result file, after a
// title line.
//
// Nothing of an earlier run is touched until the new one has ended well:
// the report table is built beside its old one (~REPSINGL.dbf) and the
// result file under a temporary name beside its place (name + ".part");
// Commit puts both in place. A run that stops (a write that fails, a field
// that cannot be written safely) leaves the earlier table and file as they
// were, and no file that looks complete.
//
// The result file: E t1 S t2 S ... S tm E and CR LF per line, E the
// encloser (one character or none), S the separator text (which holds the
// enclosers around the field separator). A field holding the encloser has
// it doubled, so every line reads back into the same cells; with no
// encloser, a field holding the separator or a line break cannot be
// written so, and the run stops naming its row.

#include "platform/core/exceptions.h"
#include "tabular/engine/convertrecord.h"
#include "tabular/engine/reportcolumns.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kemto::xbase {
class TApollo;
}

namespace kemto::tabular {

class TIncomingRows;

enum class TRunKind { singleFactor, multifactor };

// The report table of a run kind: "REPSINGL.dbf" or "REPMULTI.dbf".
const char* reportTableName(TRunKind kind);
// The name it is built under beside it.
std::string reportBuildName(TRunKind kind);
// The temporary name of a result file while a run writes it.
std::string resultPartPath(const std::string& resultPath);

// What stops a run: its message is the user's.
class ERunStopped : public kemto::Exception {
public:
    using Exception::Exception;
};

struct TRunSettings {
    TRunKind kind = TRunKind::singleFactor;
    std::string programDir; // where the report table goes
    std::string password;   // of the new report table
    TReportGroups groups;
    std::vector<int> carryFields;         // incoming field numbers, at most 3
    std::vector<std::string> carryLabels; // their display labels
    int valueField = 1;
    int tokenField = 0;
    int scanMode = 4; // TScanMode: 1 token after the number, 2 token column, 4 none
    TNumberChars chars;
    TRecordFactor single; // the single-factor run's factor
    // The incoming fields' widths by field number (RECORD_NO first): the
    // report's value and carried fields are at least as wide.
    std::vector<int> incomingWidths;
    std::string resultPath;   // the report directory and file name
    std::string encloser;     // "" or one character
    std::string separator;    // the separator text
    std::string importedPath; // the imported file, never written over
};

struct TRunCounts {
    long records = 0; // rows written
    long converted = 0;
    long failed = 0;
    long reTooHigh = 0; // converted, but "R.E. too high"
};

// The message that ends a run: how many records were converted, how many
// failed and how many are "R.E. too high".
std::string runEndMessage(const TRunCounts& counts);

class TTabularRun {
public:
    explicit TTabularRun(TRunSettings settings);
    // What was built and not committed is removed.
    ~TTabularRun();
    TTabularRun(const TTabularRun&) = delete;
    TTabularRun& operator=(const TTabularRun&) = delete;

    // The columns of the run, their titles (carried ones with their
    // run-time titles) and the carried titles alone.
    const std::vector<int>& Codes() const { return codes_; }
    const std::vector<std::string>& Titles() const { return titles_; }
    const std::vector<std::string>& CarriedTitles() const { return carriedTitles_; }
    TRunKind Kind() const { return s_.kind; }

    // Whether a file is already where the result file goes. ERunStopped
    // when that is the imported file.
    bool ResultFileExists() const;

    // Called for every 101st record with the progress text's count and n.
    std::function<void(long count, long total)> progress;
    // Called once per record: the window lets messages through.
    std::function<void()> pump;

    // Builds the new report table and result file from the records (the
    // multifactor run looks tokens up in runTokens, under its tag TOKEN).
    // ERunStopped, EInOutError or a table error stop it; nothing is put in
    // place then.
    TRunCounts Run(TIncomingRows& rows, xbase::TApollo* runTokens);
    // Puts the report table (whose old one nobody holds open) and the result
    // file in place.
    void Commit();

private:
    class Builder;
    TRunSettings s_;
    std::vector<int> codes_;
    std::vector<std::string> titles_;
    std::vector<std::string> carriedTitles_;
    bool built_ = false;
    void discard();
};

} // namespace kemto::tabular
