#pragma once
// File access of the engine: whole reads and writes at an offset, the lock
// that orders writes between running copies of the program, and new files
// that replace old ones whole. Internal to the engine.
//
// Locks. Opening a table takes flock() on a descriptor of the handle's own,
// shared or exclusive: that is what keeps an exclusive open exclusive, across
// processes and between handles of one process alike. Writes and reads of the
// file's contents take a second kind of lock, an open-file-description lock
// (fcntl F_OFD_SETLKW) over the whole file on the table image's descriptor:
// exclusive while a copy appends or writes a record in place, shared while a
// copy reads the file. The two kinds do not interact on Linux.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kemto::xbase::detail {

std::string errnoText();

// Reads exactly size bytes; a file that ends first is an error naming it.
void readAt(int fd, uint64_t offset, void* data, size_t size, const std::string& path);
void writeAt(int fd, uint64_t offset, const void* data, size_t size, const std::string& path);
// fdatasync; raises with the system's text.
void syncData(int fd, const std::string& path);

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};
FileId fileIdOf(int fd, const std::string& path);
// nullopt when nothing is at the path.
std::optional<FileId> fileIdAt(const std::string& path);
uint64_t fileSizeOf(int fd, const std::string& path);

// The whole-file content lock (see above), released by the destructor or
// release(). Waits for other copies.
class ContentLock {
public:
    ContentLock(int fd, bool exclusive, const std::string& path);
    ~ContentLock();
    ContentLock(ContentLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ContentLock(const ContentLock&) = delete;
    ContentLock& operator=(const ContentLock&) = delete;
    ContentLock& operator=(ContentLock&&) = delete;
    void release();

private:
    int fd_;
};

// Renames `from` over `to`, then puts the folder entry on disk.
void moveOver(const std::string& from, const std::string& to);

// A new file beside `target`, written whole, synced and renamed over it; one
// that is dropped before its rename leaves nothing behind.
class TempFile {
public:
    explicit TempFile(const std::string& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    void write(const std::string& bytes);
    // Data on disk (fsync) before the rename.
    void sync();
    const std::string& path() const { return pattern_; }
    // The rename over the target, then the folder entry on disk.
    void renameOver();

private:
    std::string pattern_, target_;
    int fd_ = -1;
    bool done_ = false;
};

} // namespace kemto::xbase::detail
