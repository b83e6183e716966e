/*
 * Hands out lines as views into one buffer, which fill tops up from the file. Next looks for a
 * line end between begin_ and end_; when there is none it calls fill and scans the line again from
 * its start. Since fill moves the unread bytes, a view handed out earlier no longer shows its line
 * afterwards.
 */
#include "tabular/engine/linereader.h"

#include "platform/core/numtext.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kemto::tabular {

namespace {
constexpr size_t blockBytes = 1 << 20;
}

TLineReader::TLineReader(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw EInOutError("The file " + path + " cannot be opened: " + std::strerror(errno) + ".");
    // Next lets fill run with at most maxLineBytes unread, so a whole block of room remains behind
    // them. Without room, read would return 0 and pass for the end of the file.
    buffer_.resize(blockBytes + maxLineBytes);
}

TLineReader::~TLineReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Moves the unread bytes to the front and reads one more block after them.
bool TLineReader::fill()
{
    if (eof_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const size_t room = std::min(blockBytes, buffer_.size() - end_);
    for (;;) {
        const ssize_t r = ::read(fd_, buffer_.data() + end_, room);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw EInOutError("The file " + path_ + " cannot be read: " + std::strerror(errno) + ".");
        if (r == 0) {
            eof_ = true;
            return false;
        }
        end_ += static_cast<size_t>(r);
        return true;
    }
}

bool TLineReader::Next(std::string_view& line)
{
    for (;;) {
        // The byte order mark can be told only with three bytes at hand, and a read may bring
        // fewer. A shorter file leaves this loop through eof_.
        if (first_ && end_ - begin_ < 3 && !eof_) {
            fill();
            continue;
        }
        if (first_) {
            first_ = false;
            if (end_ - begin_ >= 3 && std::memcmp(buffer_.data() + begin_, "\xEF\xBB\xBF", 3) == 0)
                begin_ += 3;
        }
        // When a CR was the last byte in the buffer, its LF arrives only with the next fill; left
        // in place, it would count as an empty line.
        if (skipLf_ && begin_ < end_) {
            skipLf_ = false;
            if (buffer_[begin_] == '\n')
                ++begin_;
        }
        const char* start = buffer_.data() + begin_;
        const size_t available = end_ - begin_;
        size_t at = 0;
        while (at < available && start[at] != '\n' && start[at] != '\r')
            ++at;
        if (at < available) {
            line = std::string_view(start, at);
            if (start[at] == '\r') {
                if (at + 1 < available) {
                    if (start[at + 1] == '\n')
                        ++at;
                } else {
                    skipLf_ = true;
                }
            }
            begin_ += at + 1;
            ++lineNumber_;
            return true;
        }
        if (available > maxLineBytes)
            throw EInOutError("Line " + numtext::integerText(lineNumber_ + 1) + " of the file " + path_
                              + " is longer than " + numtext::integerText(maxLineBytes)
                              + " bytes: this is no delimited text.");
        if (!fill()) {
            // A file that ends in a line end has nothing unread here, so no empty line follows its
            // last one.
            if (begin_ == end_)
                return false;
            // The last line has no line end.
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            ++lineNumber_;
            return true;
        }
    }
}

} // namespace kemto::tabular
