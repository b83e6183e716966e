#pragma once
// The in-memory image of one table file, shared by every handle open on it
// in this process: header, records (in clear), index tags. Internal to the
// engine.

#include "platform/xbase/crypto.h"
#include "platform/xbase/expression.h"
#include "platform/xbase/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
    void resize(uint32_t count);
};

class TableImage {
public:
    // The one image of the file at `path` (an existing file), loaded on first
    // use. Raises EXBaseError for a file that is not a sound table.
    static std::shared_ptr<TableImage> acquire(const std::string& path);
    // Is an image of this file loaded in the process?
    static bool isLoaded(const std::string& path);
    ~TableImage();

    const std::string& path() const { return path_; }
    const std::shared_ptr<const RecordLayout>& layout() const { return layout_; }
    uint32_t count() const { return count_; }
    bool encrypted() const { return encrypted_; }
    // Records can be read: plain, or the key has been given.
    bool readable() const { return !encrypted_ || key_.has_value(); }
    Date lastUpdate() const { return lastUpdate_; }
    bool writable() const { return writable_; }

    // Checks a password against the key check value (EWrongPassword) and, the
    // first time, decrypts the records and builds the tags.
    void unlock(const std::string& password);

    const char* record(uint32_t recNo) const
    {
        return records_.data() + base_ + static_cast<size_t>(recNo - 1) * static_cast<size_t>(recordLength_);
    }
    int recordLength() const { return recordLength_; }

    const std::vector<std::unique_ptr<Tag>>& tags() const { return tags_; }

    // Counters that tell handles what changed: any write bumps `version`;
    // pack, zap and encryption (new file, new record numbers) bump `generation`.
    uint64_t version() const { return version_; }
    uint64_t generation() const { return generation_; }

    void writeRecord(uint32_t recNo, std::string_view bytes);
    void writeDeleteFlag(uint32_t recNo, bool deleted);
    uint32_t appendRecord(std::string_view bytes);

    enum class Rewrite { Pack, Zap, Encrypt };
    void rewrite(Rewrite kind, const std::string& password = {});

    std::vector<TApollo*> handles;

private:
    TableImage() = default;
    void load();
    void parse(std::string&& bytes);
    void validateRecords(uint32_t from) const;
    void buildTags();
    void fillTag(Tag& tag);
    void fillTags();
    void reopenFile();
    void writeAt(uint64_t offset, const void* data, size_t size);
    void touchHeader();
    std::string headerBytes(uint32_t count) const;

    std::string path_;
    int fd_ = -1;
    bool writable_ = false;
    std::string header_; // header as read (or last written), headerLength bytes
    unsigned char versionByte_ = 0x30;
    uint32_t headerLength_ = 0;
    int recordLength_ = 0;
    uint32_t count_ = 0;
    Date lastUpdate_;
    std::shared_ptr<const RecordLayout> layout_;
    std::string records_; // count_ records from base_ on, in clear once readable
    size_t base_ = 0;
    bool encrypted_ = false;
    size_t blockOffset_ = 0; // where the crypto block lies in the header
    CryptoBlock block_;
    std::optional<TableKey> key_;
    std::vector<std::unique_ptr<Tag>> tags_;
    uint64_t version_ = 1;
    uint64_t generation_ = 1;
};

// The path of `name` (".dbf" added when it has no extension) in dir, matched
// without regard to case; empty when there is none.
std::string findTableFile(const std::string& dir, const std::string& name);
std::string withExtension(const std::string& name);
// Writes an empty table of the layout at path (a new file renamed over any
// old one).
void createTableFile(const std::string& path, const RecordLayout& layout);

} // namespace kemto::xbase::detail
