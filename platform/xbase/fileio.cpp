/*
 * Does positioned reads and writes, syncs, a whole-file lock and the replacement of a file by a
 * finished new one. readAt and writeAt carry their own offset, so they leave the descriptor's
 * position alone. A new file goes through TempFile's write, sync and renameOver in that order, and
 * moveOver makes the switch.
 */
#include "platform/xbase/fileio.h"

#include "platform/xbase/errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kemto::xbase::detail {

namespace fs = std::filesystem;

std::string errnoText() { return std::strerror(errno); }

void readAt(int fd, uint64_t offset, void* data, size_t size, const std::string& path)
{
    auto* p = static_cast<char*>(data);
    size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop goes on from what has arrived; a
    // call broken by a signal is repeated.
    while (done < size) {
        ssize_t r = ::pread(fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw EXBaseError("Table " + path + ": cannot be read: " + errnoText());
        if (r == 0)
            throw EXBaseError("Table " + path + ": the file ended while it was being read (it was cut short)");
        done += static_cast<size_t>(r);
    }
}

void writeAt(int fd, uint64_t offset, const void* data, size_t size, const std::string& path)
{
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t w = ::pwrite(fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (w < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since the loop would otherwise spin without progress.
        // Bytes written before the failure stay in the file.
        if (w <= 0)
            throw EXBaseError("Table " + path + ": cannot write: " + errnoText());
        done += static_cast<size_t>(w);
    }
}

void syncData(int fd, const std::string& path)
{
    if (::fdatasync(fd) != 0)
        throw EXBaseError("Table " + path + ": its writes cannot be put on disk: " + errnoText());
}

FileId fileIdOf(int fd, const std::string& path)
{
    // Asks the descriptor, not the path: once another file is renamed over the path, this still
    // identifies the open one while fileIdAt gives the new one.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EXBaseError("Table " + path + ": cannot be read: " + errnoText());
    return {st.st_dev, st.st_ino};
}

std::optional<FileId> fileIdAt(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

uint64_t fileSizeOf(int fd, const std::string& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EXBaseError("Table " + path + ": cannot be read: " + errnoText());
    return static_cast<uint64_t>(st.st_size);
}

ContentLock::ContentLock(int fd, bool exclusive, const std::string& path) : fd_(fd)
{
    // The zeroed struct matters: open-file-description locks require l_pid to be 0.
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file, however long it grows
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
        if (errno == EINTR)
            continue;
        throw EXBaseError("Table " + path + ": cannot be locked for " + (exclusive ? "writing" : "reading") + ": "
                          + errnoText());
    }
}

ContentLock::~ContentLock() { release(); }

void ContentLock::release()
{
    if (fd_ < 0)
        return;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
    // Makes a second release, or the destructor after one, do nothing. The descriptor itself stays
    // open.
    fd_ = -1;
}

TempFile::TempFile(const std::string& target) : target_(target)
{
    fs::path t(target);
    // The same folder keeps the rename within one file system. For /data/a.dbf the pattern is
    // /data/.a.dbf.XXXXXX, and mkstemp puts the real name into pattern_.
    pattern_ = (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(pattern_.data());
    if (fd_ < 0)
        throw EXBaseError("Table " + target + ": cannot write a new file beside it: " + errnoText());
    ::fchmod(fd_, 0644);
}

TempFile::~TempFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!done_)
        ::unlink(pattern_.c_str());
}

void TempFile::write(const std::string& bytes)
{
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t w = ::write(fd_, bytes.data() + off, bytes.size() - off);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            throw EXBaseError("Table " + target_ + ": cannot write its new file: " + errnoText());
        off += static_cast<size_t>(w);
    }
}

void TempFile::sync()
{
    // Without this a crash soon after the rename could leave the target's name on incomplete
    // contents.
    if (::fsync(fd_) != 0)
        throw EXBaseError("Table " + target_ + ": cannot write its new file: " + errnoText());
}

void TempFile::renameOver()
{
    ::close(fd_);
    fd_ = -1;
    moveOver(pattern_, target_);
    // Set only once the move has succeeded, so that the destructor still removes the new file when
    // moveOver throws.
    done_ = true;
}

void moveOver(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw EXBaseError("Table " + to + ": cannot replace the file: " + errnoText());
    // The replacement has already taken place here, so a folder that cannot be opened or synced
    // raises nothing.
    int dfd = ::open(fs::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace kemto::xbase::detail
