#pragma once
// Splitting one line of delimited text into its fields.
//
// Every separator ends a field, so "a,b," is a, b and an empty field, and an
// empty line is one empty field. With an encloser (a double or a single
// quote) a field that begins with it runs to the quote that is followed by
// the separator or the end of the line; inside it the separator is text, a
// doubled quote stands for one quote, and any other quote is kept as it
// stands. That reads spreadsheets' CSV files and every file whose fields
// are all enclosed, as in "a","b","c". A field that does not begin with the
// quote is read as it stands.

#include <string>
#include <string_view>
#include <vector>

namespace kemto::tabular {

struct TImportFormat {
    char separator = ',';
    char encloser = 0; // 0: none
};

class TLineSplitter {
public:
    explicit TLineSplitter(TImportFormat format) : format_(format) {}

    // Splits a line (its line end removed) into fields[0 .. count - 1] and
    // returns the count; the vector only grows, so its texts are reused from
    // line to line. A quoted field not closed on the line sets *unclosed to
    // its number (from 1) and holds the rest of the line.
    int Split(std::string_view line, std::vector<std::string>& fields, int* unclosed = nullptr) const;

    const TImportFormat& Format() const { return format_; }

private:
    TImportFormat format_;
};

} // namespace kemto::tabular
