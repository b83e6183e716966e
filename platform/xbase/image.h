#pragma once
// The in-memory image of one table file, shared by every handle open on it
// in this process: header, records (in clear), index tags. Internal to the
// engine.
//
// Other running copies of the program may hold the same file. The image
// keeps what this copy last read of each record (for an encrypted table the
// record's nonce, which changes with every write) and the header's count and
// change counter (header.h). Then:
// - an append takes the file's exclusive content lock, reads the count the
//   file holds now, takes in the records other copies appended meanwhile,
//   and writes after them: record, count, end mark;
// - a write in place takes the lock and compares the record on disk with
//   what this copy read; when another copy changed it, nothing is written,
//   the image takes in the record as it is on disk and ERecordChanged goes
//   to the caller;
// - refresh() takes in what other copies appended or changed since;
// - pack, zap and encryption write a new file and rename it over the old
//   one; a copy that meets a replaced file reads the new one whole.
// An image whose one handle opened the file exclusively needs none of this:
// it writes without the content lock, and collects appends to write them
// in batches, with the count, when it is flushed. A full batch is sealed
// and written on a thread of its own while the handle goes on appending;
// one batch at a time, in record order, and every other write, the flush
// and the header wait for it first. A write that failed there is reported
// by an append after it (which is refused) or the flush, and its records
// stay pending.

#include "platform/xbase/crypto.h"
#include "platform/xbase/expression.h"
#include "platform/xbase/fileio.h"
#include "platform/xbase/header.h"
#include "platform/xbase/record.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kemto::xbase {
class TApollo;
}

namespace kemto::xbase::detail {

struct Tag;

// A text probe is compared over its own length: the caller cuts it to the
// key width (and pads it to the width for an exact seek).
struct TextProbe {
    std::string_view key;
};
struct NumberProbe {
    long double value;
};

struct TagLess {
    using is_transparent = void;
    const Tag* tag;
    bool operator()(uint32_t a, uint32_t b) const;
    bool operator()(uint32_t a, const TextProbe& p) const;
    bool operator()(const TextProbe& p, uint32_t a) const;
    bool operator()(uint32_t a, const NumberProbe& p) const;
    bool operator()(const NumberProbe& p, uint32_t a) const;
};

// Entries are record numbers ordered by key, then by record number.
struct Tag {
    std::string name;
    Expression expression;
    char keyType = 'C';
    int keyLength = 0;    // text keys
    std::string textKeys; // keyLength bytes per record, slot 0 unused
    std::vector<long double> numberKeys;
    std::set<uint32_t, TagLess> order{TagLess{this}};
    uint32_t keyed = 0;                         // records 1..keyed are in the order
    std::shared_ptr<const RecordLayout> layout; // the expression's
    // While fill() puts a sorted order in: each record's place in it, which
    // the comparison reads instead of the keys, and the two records the
    // insertion compares, with their places.
    const uint32_t* fillRank = nullptr;
    uint32_t fillHot[2] = {0, 0};
    uint32_t fillHotRank[2] = {0, 0};

    Tag() = default;
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;

    std::string_view key(uint32_t recNo) const
    {
        return std::string_view(textKeys).substr(static_cast<size_t>(recNo) * static_cast<size_t>(keyLength),
                                                 static_cast<size_t>(keyLength));
    }
    // -1, 0, 1: the record's key against the probe over the probe's length.
    int compare(uint32_t recNo, std::string_view probe) const;
    void storeKey(uint32_t recNo, const char* record);
    // The same with an expression of the caller's (one per thread).
    void storeKey(const Expression& e, uint32_t recNo, const char* record);
    void resize(uint32_t count);
    // Keys and order of records 1..count, built whole.
    void fill(uint32_t count, const std::function<const char*(uint32_t)>& record);
    // The record's key changed: its entry moves.
    void rekey(uint32_t recNo, const char* record);
};

class TableImage {
public:
    // The one image of the file at `path` (an existing file), loaded on first
    // use and brought up to date with the file otherwise. Raises EXBaseError
    // for a file that is not a sound table.
    static std::shared_ptr<TableImage> acquire(const std::string& path);
    // Is an image of this file loaded in the process?
    static bool isLoaded(const std::string& path);
    ~TableImage();

    const std::string& path() const { return path_; }
    // Unique among the images of the process, first to last.
    uint64_t id() const { return id_; }
    const std::shared_ptr<const RecordLayout>& layout() const { return head_.layout; }
    uint32_t count() const { return count_; }
    bool encrypted() const { return head_.sealed; }
    // Records can be read: plain, or the key has been given.
    bool readable() const { return !head_.sealed || key_.has_value(); }
    Date lastUpdate() const { return head_.lastUpdate; }
    bool writable() const { return writable_; }

    // Checks a password against the key check value (EWrongPassword) and, the
    // first time, opens every record's seal and builds the tags.
    void unlock(const std::string& password);

    const char* record(uint32_t recNo) const
    {
        return records_.data() + static_cast<size_t>(recNo - 1) * static_cast<size_t>(recordLength_);
    }
    int recordLength() const { return recordLength_; }

    // The tags, brought up to the records appended since they were last used.
    const std::vector<std::unique_ptr<Tag>>& tags();

    // Counters that tell handles what changed: any write or record taken in
    // bumps `version`; pack, zap and encryption (new file, new record
    // numbers) bump `generation`.
    uint64_t version() const { return version_; }
    uint64_t generation() const { return generation_; }
    // Changes whenever this copy takes in another copy's write of the record.
    uint64_t stamp(uint32_t recNo) const;

    // In place, the delete flag as given; ERecordChanged (nothing written)
    // when another copy changed the record since this copy read it.
    void writeRecord(uint32_t recNo, std::string_view bytes);
    void writeDeleteFlag(uint32_t recNo, bool deleted);
    uint32_t appendRecord(std::string_view bytes);
    // Room for this many more records in the image.
    void reserve(uint32_t more);

    enum class Rewrite { Pack, Zap, Encrypt };
    void rewrite(Rewrite kind, const std::string& password = {});

    // Takes in what other copies appended or changed since this copy looked.
    void refresh();
    // Writes what is pending, then waits until the file is on disk.
    void flush();
    bool unsynced() const { return unsynced_ || written_ < count_ || headerBehind_; }

    // While the one handle of an exclusive open is on the image.
    void setExclusive(bool exclusive);

    std::vector<TApollo*> handles;

private:
    TableImage() = default;
    struct Contents;
    Contents readContents(int fd) const;
    void load();
    void openFile();
    void buildTags();
    void fillTags();
    void catchUpTags();

    // Opens the stored records [first, first + n) into plain records and
    // nonces; ETableDamaged names the first that fails its seal.
    void openRecords(const TableKey& key, const std::string& stored, uint32_t first, uint32_t n, std::string& plain,
                     std::string& nonces) const;
    std::string sealFailed(uint32_t recNo) const;
    std::string noMemory() const;
    void validateRecord(uint32_t recNo, const char* rec) const;
    void validateRecords(const std::string& plain, uint32_t first) const;

    // The content lock on the file now at the path; a file replaced by
    // another copy is read anew first (reloaded is set).
    ContentLock lockFile(bool exclusive, bool* reloaded = nullptr);
    void reloadReplaced();
    // With the lock held: the header's count and counter, other copies'
    // appends and (when the counter moved) changed records taken in.
    void syncLocked();
    std::string readPrefix();
    void checkPrefix(const std::string& prefix);
    void takeIn(uint32_t first, uint32_t last);
    void compareRecords(uint32_t last);
    void adopt(uint32_t recNo, const char* stored);
    bool sameOnDisk(uint32_t recNo, const char* stored) const;
    void storeRecord(uint32_t recNo, std::string_view plain, const char* nonce);
    // The record as the file keeps it (sealed under a fresh nonce).
    std::string stored(std::string_view plain, uint32_t recNo) const;

    void writePending();
    // Records [first, first + n), in clear at `plain`, as the file keeps
    // them, through `out`, and on their way to the disk. Reads nothing of
    // the image that changes while a batch is out, so it runs beside the
    // appends.
    void writeBatch(uint32_t first, uint32_t n, const char* plain, std::string& out) const;
    // The background write of the records gathered so far, and the wait for
    // it (raises what failed there).
    void startBackgroundWrite();
    void finishBackgroundWrite();
    // The wait without the raise: the records of a write that failed stay
    // pending.
    void settleBackgroundWrite() noexcept;
    // Room for a nonce for every record of the image, made before a batch
    // goes out; a record's nonce is there once its batch is written.
    void keepNonceRoom();
    // The next n records are on their way to the disk as batch_ holds them.
    void batchWritten(uint32_t n);
    void writeHeaderNow();
    void touchDate();
    void checkRoom(uint32_t count) const;

    std::string path_;
    uint64_t id_ = 0;
    int fd_ = -1;
    bool writable_ = false;
    FileId fileId_;
    Header head_; // as this copy last knew the file
    uint32_t count_ = 0;
    int recordLength_ = 0; // as the layers above see it
    std::string records_;  // count_ records in clear
    std::string nonces_;   // encrypted: each record's nonce as last read or written
    std::string raw_;      // encrypted, until the password is given: the records as stored
    std::optional<TableKey> key_;
    std::string password_;
    std::vector<std::unique_ptr<Tag>> tags_;
    std::unordered_map<uint32_t, uint64_t> stamps_;
    uint64_t stampCounter_ = 0;
    uint64_t version_ = 1;
    uint64_t generation_ = 1;
    bool exclusive_ = false;
    uint32_t written_ = 0;  // exclusive: records after this one are not written yet
    std::string batch_;     // exclusive: the sealed batch on its way to the file
    std::thread writer_;    // exclusive: seals and writes the records after written_
    uint32_t inFlight_ = 0; //   this many of them
    std::atomic<bool> writerDone_{false};
    std::exception_ptr writeFailure_;
    bool headerBehind_ = false; // exclusive: the count on disk lags
    bool unsynced_ = false;
};

// ERecordChanged for the record: another copy of the program wrote it.
[[noreturn]] void recordChanged(const std::string& path, uint32_t recNo);

// The path of `name` (".dbf" added when it has no extension) in dir, matched
// without regard to case; empty when there is none.
std::string findTableFile(const std::string& dir, const std::string& name);
std::string withExtension(const std::string& name);
// Writes an empty table of the layout at path (a new file renamed over any
// old one).
void createTableFile(const std::string& path, const RecordLayout& layout);

} // namespace kemto::xbase::detail
