#pragma once
// Reads a text file line by line in large blocks, so a file of any size is
// read with a small, fixed amount of memory. A line ends at LF, CR LF or a
// lone CR; the line end is not part of the line. A UTF-8 byte order mark at
// the start of the file is skipped.

#include "platform/core/exceptions.h"

#include <string>
#include <string_view>

namespace kemto::tabular {

class TLineReader {
public:
    // A line longer than this is no line of delimited text (and could not
    // fill a record); reading it fails.
    static constexpr size_t maxLineBytes = 1 << 20;

    // Opens the file; EInOutError with the system's reason when it cannot.
    explicit TLineReader(const std::string& path);
    ~TLineReader();
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;

    // The next line, valid until the next call; false at the end of the
    // file. EInOutError when the file cannot be read or a line is too long.
    bool Next(std::string_view& line);
    // The number of the line last returned (from 1).
    long LineNumber() const { return lineNumber_; }

private:
    bool fill();
    std::string path_;
    int fd_ = -1;
    std::string buffer_;
    size_t begin_ = 0; // start of the unread bytes in buffer_
    size_t end_ = 0;   // end of the bytes read
    bool eof_ = false;
    bool skipLf_ = false; // the last line ended in CR: an LF that follows belongs to it
    bool first_ = true;
    long lineNumber_ = 0;
};

} // namespace kemto::tabular
