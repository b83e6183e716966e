#pragma once
// The import of a delimited text file into the incoming table incoming.dbf:
// one character column per field of line 1 (after RECORD_NO) and one record
// per line.
//
// Two passes stream the file; neither holds it in memory. The first (Scan)
// reads the column titles line 1 offers, measures every field of every line
// and checks the file against what a table can hold: the number of columns
// and of records, the width of a field, characters the tables' code page
// lacks, text that is no text, lines whose field count differs from line
// 1's. It changes nothing. The second (Load) builds the new table beside the
// old one, encrypted, and Commit then puts it in place of incoming.dbf in
// one step, so a failure at any point leaves the earlier import as it was.
//
// Lines are read as UTF-8, a line that is not valid UTF-8 as Windows code
// page 1252; the import's messages name the line of every fault.

#include "platform/core/exceptions.h"
#include "tabular/engine/linesplitter.h"

#include <functional>
#include <string>
#include <vector>

namespace kemto::tabular {

// A file the import refuses, with the reason in the user's words.
class EImportError : public kemto::Exception {
public:
    using Exception::Exception;
};

// What a file's shape must keep within.
struct TIncomingLimits {
    static constexpr int maxColumns = 254;        // with RECORD_NO, the 255 fields of a table
    static constexpr int maxFieldChars = 254;     // the widest text field
    static constexpr long maxRecords = 9'999'999; // RECORD_NO has 7 digits
};

inline constexpr const char* incomingTable = "incoming.dbf";
// The new table is built under this name beside incoming.dbf.
inline constexpr const char* incomingBuildTable = "~incoming.dbf";

struct TRaggedLine {
    long line = 0;
    int fields = 0;
};

// What the first pass learns of a file.
struct TImportShape {
    long lines = 0;
    int columns = 0;                 // the fields of line 1
    std::vector<std::string> titles; // line 1 as column names: cleaned, unique
    std::vector<int> firstLineChars; // the length of each field of line 1
    std::vector<int> dataChars;      // the greatest length of each column on lines 2 on
    std::vector<TRaggedLine> ragged; // the first lines whose field count is not line 1's
    long raggedLines = 0;            // all of them
    bool extraFields = false;        // one of them has more fields than line 1
    static constexpr size_t raggedShown = 5;
};

// Called every 100 lines with the number of lines read.
using TImportProgress = std::function<void(long lines)>;

// "Column_3": the name of column 3 without titles from line 1.
std::string defaultColumnName(int column);
// "Alt_Col_3", "Alt_Col100": the name of a column whose title cannot serve
// (a duplicate, nothing left after cleaning, a single letter); at most 10
// characters, unlike any cleaned title.
std::string alternativeColumnName(int column);
// The column names line 1 offers: each field upper-cased and cleaned, or
// its alternative name.
std::vector<std::string> titlesFromFields(const std::vector<std::string>& fields, int count);

// The result file a run writes by default for an imported file: its name
// up to its first "." with "kem" (data.csv gives data.kem; a name without a
// "." gets ".kem"), in the file's directory (ending in "/").
std::string resultFileName(const std::string& path);
std::string resultDirectory(const std::string& path);

// The lines whose field count is not line 1's, for the user: with extra
// fields the file is refused; otherwise the text asks whether to load the
// file with the missing fields empty.
std::string raggedMessage(const TImportShape& shape);

struct TLoadChoice {
    bool titlesFromFirstLine = false;
    bool firstLineIsData = true;
    std::string password; // of the new table
};

class TIncomingImport {
public:
    TIncomingImport(std::string path, TImportFormat format);
    // A table built and not committed is removed.
    ~TIncomingImport();
    TIncomingImport(const TIncomingImport&) = delete;
    TIncomingImport& operator=(const TIncomingImport&) = delete;

    const std::string& Path() const { return path_; }

    // The first pass. EImportError, or EInOutError when the file cannot be
    // read.
    const TImportShape& Scan(const TImportProgress& progress = {});
    const TImportShape& Shape() const { return shape_; }
    // The columns' names: the titles of line 1, or "Column_1" ...
    std::vector<std::string> ColumnNames(bool titlesFromFirstLine) const;

    // The second pass: the new table in dir, beside incoming.dbf, which it
    // leaves alone. Lines with fewer fields than line 1 get the missing ones
    // empty (the caller has asked the user). A file that changed since the
    // first pass is refused.
    void Load(const std::string& dir, const TLoadChoice& choice, const TImportProgress& progress = {});
    long Records() const { return records_; }

    // Puts the new table in place of incoming.dbf (which the caller has
    // closed). ETableInUse while another program holds incoming.dbf.
    void Commit();

private:
    std::string path_;
    TImportFormat format_;
    TImportShape shape_;
    bool scanned_ = false;
    std::string dir_;
    std::string built_; // the new table's file until it is committed
    long records_ = 0;
    void discard();
};

} // namespace kemto::tabular
