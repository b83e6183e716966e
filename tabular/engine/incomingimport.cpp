/*
 * Turns a delimited text file into a new table by reading it twice. Scan checks every line and
 * measures the columns into shape_; Load lays out a separate build table from those measures and
 * reads the file again to fill it; Commit puts that table in place of the incoming one. Since the
 * layout rests on the first reading, Load checks each line again and stops when the file no longer
 * agrees. built_ names a build not yet committed, which discard removes after a failure, before a
 * new load or at destruction.
 */
#include "tabular/engine/incomingimport.h"

#include "platform/core/numtext.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/codepage.h"
#include "tabular/engine/linereader.h"
#include "tabular/engine/numprocessor.h"

#include <algorithm>
#include <filesystem>

namespace kemto::tabular {

namespace {

constexpr long progressEvery = 100;

std::string lineName(long line) { return "Line " + numtext::integerText(line); }

std::string fieldsText(int n) { return numtext::integerText(n) + (n == 1 ? " field" : " fields"); }

// Text is what a line holds; control characters other than the tab mean a
// file that is no text.
void checkIsText(std::string_view raw, long line)
{
    for (char ch : raw) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass for a control
        // character, so the comparison is made unsigned.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            throw EImportError(lineName(line) + " holds the control character 0x" + hex[c >> 4] + hex[c & 15]
                               + ", which is no text: the file is not a delimited text file.");
        }
    }
}

// The line as UTF-8: as it stands when it is UTF-8, else read as cp1252.
std::string_view asUtf8(std::string_view raw, std::string& decoded)
{
    // The view returned points into raw or into decoded, so it holds only until the next line is
    // read or decoded is filled again.
    if (xbase::IsUtf8(raw))
        return raw;
    decoded = xbase::Cp1252ToUtf8(raw);
    return decoded;
}

std::string fileChanged(long line)
{
    return "The file changed while it was being imported (at line " + numtext::integerText(line)
           + "): nothing was loaded. Import it again.";
}

void upperAscii(std::string& s)
{
    // Only the bytes a to z change, which leaves the multi-byte characters of UTF-8 whole.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

} // namespace

std::string defaultColumnName(int column) { return "Column_" + numtext::integerText(column); }

std::string alternativeColumnName(int column)
{
    const std::string n = numtext::integerText(column);
    // The underscore is given up at three digits so that the name stays within the ten characters
    // of an xBase field name: Alt_Col_7, Alt_Col_12, Alt_Col123.
    return (n.size() < 3 ? "Alt_Col_" : "Alt_Col") + n;
}

// Needs at least count fields. Each title is compared with those already given, so the first of
// two equal ones keeps its name.
std::vector<std::string> titlesFromFields(const std::vector<std::string>& fields, int count)
{
    std::vector<std::string> titles;
    for (int k = 0; k < count; ++k) {
        std::string upper = fields[static_cast<size_t>(k)];
        // Upper case comes before the comparison, so "Mass" and "mass" in the first two fields
        // count as one title and the second becomes Alt_Col_2.
        upperAscii(upper);
        const std::string title = TNumProcessor::CleanTitle(upper);
        const bool taken = std::find(titles.begin(), titles.end(), title) != titles.end();
        titles.push_back(!taken && title != "QK" && title.size() > 1 ? title : alternativeColumnName(k + 1));
    }
    return titles;
}

std::string resultFileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name is cut at its first dot, not its last: "run.old.txt" gives "run.kem", and "run"
    // without a dot gives "run.kem" too.
    const size_t dot = name.find('.');
    return dot == std::string::npos ? name + ".kem" : name.substr(0, dot + 1) + "kem";
}

std::string resultDirectory(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The slash is kept, so a file name can be appended directly; a path without one gives an
    // empty directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string raggedMessage(const TImportShape& shape)
{
    std::string text = "Not every line has the " + fieldsText(shape.columns) + " of line 1:\n";
    for (const TRaggedLine& r : shape.ragged)
        text += "  line " + numtext::integerText(r.line) + ": " + fieldsText(r.fields) + "\n";
    // The list holds only the first ragged lines while the count covers them all: 8 counted and 5
    // listed give "and 3 more lines."
    const long more = shape.raggedLines - static_cast<long>(shape.ragged.size());
    if (more > 0)
        text += "  and " + numtext::integerText(more) + (more == 1 ? " more line.\n" : " more lines.\n");
    if (shape.extraFields)
        return text + "A field beyond the columns of line 1 would have no column, so nothing was loaded.";
    return text + "Load the file with the missing fields left empty?";
}

TIncomingImport::TIncomingImport(std::string path, TImportFormat format) : path_(std::move(path)), format_(format) {}

TIncomingImport::~TIncomingImport() { discard(); }

void TIncomingImport::discard()
{
    if (built_.empty())
        return;
    std::error_code ec;
    // The form with an error code does not throw, which matters because the destructor comes
    // through here.
    std::filesystem::remove(built_, ec);
    built_.clear();
}

const TImportShape& TIncomingImport::Scan(const TImportProgress& progress)
{
    shape_ = TImportShape{};
    // Stays false until the end, so a scan that throws leaves nothing Load would take as finished.
    scanned_ = false;
    TLineReader reader(path_);
    const TLineSplitter splitter(format_);
    std::vector<std::string> fields;
    std::string decoded, bad;
    std::string_view raw;
    while (reader.Next(raw)) {
        const long n = reader.LineNumber();
        if (n > TIncomingLimits::maxRecords + 1)
            throw EImportError("The file has more than " + numtext::integerText(TIncomingLimits::maxRecords + 1)
                               + " lines; a table holds at most " + numtext::integerText(TIncomingLimits::maxRecords)
                               + " records.");
        checkIsText(raw, n);
        int unclosed = 0;
        const int count = splitter.Split(asUtf8(raw, decoded), fields, &unclosed);
        if (unclosed)
            throw EImportError(lineName(n) + ": field " + numtext::integerText(unclosed) + " begins with a "
                               + std::string(1, format_.encloser) + " that is not closed on the line.");
        if (n == 1) {
            if (count > TIncomingLimits::maxColumns)
                throw EImportError("Line 1 has " + numtext::integerText(count) + " fields; a table holds at most "
                                   + numtext::integerText(TIncomingLimits::maxColumns) + " columns besides RECORD_NO.");
            shape_.columns = count;
            shape_.titles = titlesFromFields(fields, count);
            shape_.firstLineChars.assign(static_cast<size_t>(count), 0);
            shape_.dataChars.assign(static_cast<size_t>(count), 0);
        } else if (count != shape_.columns) {
            // Only the first few ragged lines are kept for the message, while raggedLines counts
            // each of them.
            if (shape_.ragged.size() < TImportShape::raggedShown)
                shape_.ragged.push_back({n, count});
            ++shape_.raggedLines;
            shape_.extraFields = shape_.extraFields || count > shape_.columns;
        }
        for (int k = 0; k < count; ++k) {
            // The length is counted in characters as the table stores them, not in UTF-8 bytes,
            // since it becomes the field width.
            const auto chars = xbase::StoredLength(fields[static_cast<size_t>(k)], &bad);
            if (!chars)
                throw EImportError(lineName(n) + ", field " + numtext::integerText(k + 1) + " holds the character \""
                                   + bad
                                   + "\", which the tables cannot hold (they keep the characters of Windows code "
                                     "page 1252).");
            const int length = static_cast<int>(*chars);
            if (n == 1) {
                shape_.firstLineChars[static_cast<size_t>(k)] = length;
                continue;
            }
            if (length > TIncomingLimits::maxFieldChars)
                throw EImportError(lineName(n) + ", field " + numtext::integerText(k + 1) + " holds "
                                   + numtext::integerText(length) + " characters; a table field holds at most "
                                   + numtext::integerText(TIncomingLimits::maxFieldChars) + ".");
            if (k < shape_.columns) {
                int& w = shape_.dataChars[static_cast<size_t>(k)];
                w = std::max(w, length);
            }
        }
        if (progress && n % progressEvery == 0)
            progress(n);
    }
    shape_.lines = reader.LineNumber();
    if (shape_.lines == 0)
        throw EImportError("The file " + path_ + " is empty: it holds no lines to import.");
    scanned_ = true;
    return shape_;
}

std::vector<std::string> TIncomingImport::ColumnNames(bool titlesFromFirstLine) const
{
    if (titlesFromFirstLine)
        return shape_.titles;
    std::vector<std::string> names;
    for (int k = 1; k <= shape_.columns; ++k)
        names.push_back(defaultColumnName(k));
    return names;
}

// Builds the table beside the current one, which stays untouched until Commit. Short lines are
// accepted here and filled with empty fields, so any question to the user has to be asked before
// this call.
void TIncomingImport::Load(const std::string& dir, const TLoadChoice& choice, const TImportProgress& progress)
{
    if (!scanned_)
        Scan();
    if (shape_.extraFields)
        throw EImportError(raggedMessage(shape_));
    const bool firstIsData = choice.firstLineIsData && !choice.titlesFromFirstLine;
    const long records = shape_.lines - (firstIsData ? 0 : 1);
    if (records > TIncomingLimits::maxRecords)
        throw EImportError("The file has " + numtext::integerText(records) + " records; a table holds at most "
                           + numtext::integerText(TIncomingLimits::maxRecords) + ".");

    // The layout, checked whole before anything is created.
    const std::vector<std::string> names = ColumnNames(choice.titlesFromFirstLine);
    std::vector<xbase::FieldDef> defs{{"RECORD_NO", 'N', 7, 0}};
    for (int k = 0; k < shape_.columns; ++k) {
        int chars = shape_.dataChars[static_cast<size_t>(k)];
        if (firstIsData) {
            const int first = shape_.firstLineChars[static_cast<size_t>(k)];
            if (first > TIncomingLimits::maxFieldChars)
                throw EImportError("Line 1, field " + numtext::integerText(k + 1) + " holds "
                                   + numtext::integerText(first) + " characters; a table field holds at most "
                                   + numtext::integerText(TIncomingLimits::maxFieldChars) + ".");
            chars = std::max(chars, first);
        }
        // Two characters of room are added up to the limit: a longest text of 10 gives a width of
        // 12, and a column with no text at all still gets 2.
        defs.push_back({names[static_cast<size_t>(k)], 'C', std::min(chars + 2, TIncomingLimits::maxFieldChars), 0});
    }
    try {
        // The layout object is made only for the checks in its constructor and is then dropped.
        xbase::RecordLayout check(defs);
    } catch (const xbase::EXBaseError& e) {
        throw EImportError(std::string("The file's columns do not fit a table: ") + e.what());
    }

    // A build left by an earlier Load that was not committed goes before its name is used again.
    discard();
    dir_ = dir;
    records_ = 0;
    try {
        xbase::TApollo::CreateTable(dir, incomingBuildTable, defs);
        xbase::TApollo table;
        table.Open(dir, incomingBuildTable, true);
        // Noted right after opening, so that a later failure in this block finds the file to
        // remove.
        built_ = table.Path();
        // The password and encryption are set before the first record is appended.
        table.SetPassword(choice.password);
        table.Encrypt();

        TLineReader reader(path_);
        const TLineSplitter splitter(format_);
        std::vector<std::string> fields;
        std::string decoded;
        std::string_view raw;
        // The handle is exclusive: its appends go to the file in batches,
        // sealed side by side, and the count at the close.
        xbase::RecordBuffer r = table.BlankRecord();
        while (reader.Next(raw)) {
            const long n = reader.LineNumber();
            if (progress && n % progressEvery == 0)
                progress(n);
            if (n == 1 && !firstIsData)
                continue;
            checkIsText(raw, n);
            int unclosed = 0;
            const int count = splitter.Split(asUtf8(raw, decoded), fields, &unclosed);
            // A short line is accepted only if the scan met ragged lines too; otherwise it shows
            // that the file is not the one that was measured.
            if (unclosed || count > shape_.columns || (count < shape_.columns && shape_.raggedLines == 0)
                || n > shape_.lines)
                throw EImportError(fileChanged(n));
            r.SetNumber(0, static_cast<long double>(firstIsData ? n : n - 1));
            try {
                // The one buffer serves all records, so missing fields are set to empty as well;
                // otherwise they would keep the text of the line before.
                for (int k = 0; k < shape_.columns; ++k)
                    r.SetString(k + 1,
                                k < count ? std::string_view(fields[static_cast<size_t>(k)]) : std::string_view());
            } catch (const xbase::EXBaseError&) {
                throw EImportError(fileChanged(n));
            }
            table.Append(r);
        }
        // The loop catches a file that grew; this catches one that became shorter.
        if (reader.LineNumber() != shape_.lines)
            throw EImportError(fileChanged(reader.LineNumber()));
        records_ = table.RecCount();
        table.Close();
    } catch (const xbase::EXBaseError& e) {
        // The table object is already destroyed when a handler runs, so the file is removed after
        // its handle is gone.
        discard();
        throw EImportError(std::string("The new incoming table cannot be written: ") + e.what());
    } catch (...) {
        discard();
        throw;
    }
}

void TIncomingImport::Commit()
{
    if (built_.empty())
        throw EImportError("There is no new incoming table to put in place.");
    // The path is forgotten only after the replacement succeeded. If it throws, built_ still names
    // the build and discard can remove it; after success a second Commit is refused.
    xbase::TApollo::ReplaceTable(dir_, incomingBuildTable, incomingTable);
    built_.clear();
}

} // namespace kemto::tabular
