/*
 * Keeps a whole table file in memory, one image per path for the handles of this process, and
 * writes changes back to the file. acquire loads a table or refreshes a live one; an encrypted
 * table keeps its sealed bytes until unlock opens them. Handles that share the file take a content
 * lock through lockFile, which also notices a file replaced by another copy, and then bring the
 * image level with the disk. An exclusive handle gathers appends in memory, writes them in batches
 * on a background thread and leaves the header to flush. rewrite builds a new file from the image
 * and renames it into place.
 */
#include "platform/xbase/image.h"

#include "platform/xbase/apollo.h"
#include "platform/xbase/cp1252.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/layout.h"
#include "platform/xbase/parallel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kemto::xbase::detail {

namespace fs = std::filesystem;

namespace {

// The table's file for reading and writing, or for reading only when it may
// not be written (`writable` says which).
int openForWriting(const std::string& path, bool& writable)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    writable = fd >= 0;
    // A failure of the first open, whatever its cause, leads to a second try for reading only. The
    // error raised below therefore carries the reason of that second try.
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EXBaseError("Table " + path + ": cannot be opened: " + errnoText());
    return fd;
}

// Keys longer than this are cut, as FoxPro's compound tags cut them.
constexpr int maxKeyLength = 240;
// An exclusive handle's appends are written once this many bytes gather;
// what gathers while a batch is out goes with the next one, up to the
// largest.
constexpr uint64_t pendingBatch = uint64_t{4} << 20;
// Caps one background batch: with file records of 1000 bytes, 16777216 / 1000 gives at most 16777
// records. What remains waits for the next batch or for a flush, which has no such cap.
constexpr uint64_t largestBatch = uint64_t{16} << 20;
// A seal costs about a microsecond whatever the record's length, which is
// most of a bulk load's work: it gets more threads than other work.
constexpr uint32_t sealThreads = 8;
// Records behind a tag that are put in one by one; more rebuild it whole.
constexpr uint32_t tagCatchUpByOne = 4096;
constexpr size_t counterAt = 16;

// Maps a canonical path to its image. The pointers are weak, so the map keeps no table loaded by
// itself; an entry can be expired, and callers must lock it or test it before use.
std::map<std::string, std::weak_ptr<TableImage>>& registry()
{
    static std::map<std::string, std::weak_ptr<TableImage>> images;
    return images;
}

// Two spellings of a path, or a link and its target, must give the same key, or one file would get
// two images that do not see each other's changes. When the path cannot be resolved, the text is
// used as given.
std::string canonicalPath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

std::string n(uint64_t v) { return std::to_string(v); }

// Accepts what a numeric field may hold: blanks or zero bytes around an optional sign, digits with
// at most one point, and an exponent of one to five digits. An entirely blank field passes.
// "-12.50" and ".5" pass; "-", "1 2" and "1e" do not.
bool numericText(std::string_view b)
{
    size_t i = 0, n = b.size();
    auto blank = [&](size_t k) { return b[k] == ' ' || b[k] == '\0'; };
    while (i < n && blank(i))
        ++i;
    if (i == n)
        return true;
    if (b[i] == '+' || b[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < n && b[i] >= '0' && b[i] <= '9')
        ++i, ++digits;
    if (i < n && b[i] == '.') {
        ++i;
        while (i < n && b[i] >= '0' && b[i] <= '9')
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers but a
    // lone "." or sign is not.
    if (digits == 0)
        return false;
    if (i < n && (b[i] == 'e' || b[i] == 'E')) {
        ++i;
        if (i < n && (b[i] == '+' || b[i] == '-'))
            ++i;
        size_t e = 0;
        while (i < n && b[i] >= '0' && b[i] <= '9')
            ++i, ++e;
        if (e == 0 || e > 5)
            return false;
    }
    while (i < n && blank(i))
        ++i;
    return i == n;
}

// Accepts a date as eight digits, year first, or an empty date written as blanks or zeros. The
// digits form one number that is then split: 20240230 gives year 2024, month 2, day 30, which the
// calendar check refuses.
bool dateText(std::string_view b)
{
    if (b.find_first_not_of(' ') == std::string_view::npos || b == "00000000")
        return true;
    int v = 0;
    for (char c : b) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    using namespace std::chrono;
    int y = v / 10000;
    return y >= 1
           && year_month_day{year{y}, month{static_cast<unsigned>(v / 100 % 100)}, day{static_cast<unsigned>(v % 100)}}
                  .ok();
}

} // namespace

// The file as read under a shared content lock: header, records as stored.
struct TableImage::Contents {
    FileId id;
    Header head;
    // The counted records just as the file holds them, count times the file's record length,
    // without the end mark. Those of an encrypted table are still sealed here.
    std::string stored;
};

// ----------------------------------------------------------------- files

std::string withExtension(const std::string& name)
{
    // A name with a dot in its last part counts as having an extension: "orders" becomes
    // "orders.dbf", but "orders.v2" stays as it is.
    fs::path p(name);
    return p.has_extension() ? name : name + ".dbf";
}

// Tries the name as given first and only then searches the directory without regard to case, since
// a table may have been copied from a system where case does not matter. Returns an empty string
// when nothing matches.
std::string findTableFile(const std::string& dir, const std::string& name)
{
    const std::string wanted = withExtension(name);
    fs::path direct = fs::path(dir) / wanted;
    std::error_code ec;
    if (fs::is_regular_file(direct, ec))
        return direct.string();
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string key = lower(fs::path(wanted).filename().string());
    const fs::path base = (fs::path(dir) / wanted).parent_path();
    std::vector<std::string> matches;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == key && it->is_regular_file(ec))
            matches.push_back(it->path().string());
    }
    if (matches.empty())
        return {};
    // Directory order is not defined, so when several names differ only in case, sorting makes the
    // choice the same on each call.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// An empty table is just its header and the end mark. It is written under a temporary name, synced
// and then renamed, so the real name does not show a half-written table.
void createTableFile(const std::string& path, const RecordLayout& layout)
{
    std::string file = newHeader(layout, 0, nullptr, nullptr);
    file += static_cast<char>(0x1A);
    TempFile tmp(path);
    tmp.write(file);
    tmp.sync();
    tmp.renameOver();
}

// ----------------------------------------------------------------- image

std::shared_ptr<TableImage> TableImage::acquire(const std::string& path)
{
    const std::string key = canonicalPath(path);
    auto& reg = registry();
    auto it = reg.find(key);
    if (it != reg.end()) {
        // A live image is brought level with the disk before it is shared again. If refresh
        // throws, the caller gets no image, but the handles that already hold it keep it.
        if (auto live = it->second.lock()) {
            live->refresh();
            return live;
        }
        reg.erase(it);
    }
    static uint64_t made = 0;
    std::shared_ptr<TableImage> img(new TableImage());
    img->path_ = key;
    img->id_ = ++made;
    try {
        img->load();
    } catch (const std::bad_alloc&) {
        throw EXBaseError(img->noMemory());
    }
    // Registered only once load has succeeded, so a table that failed to load is read afresh at
    // the next try.
    reg[key] = img;
    return img;
}

// Tells whether some handle holds the table now. An expired entry counts as not loaded, and the
// file itself is not touched.
bool TableImage::isLoaded(const std::string& path)
{
    auto& reg = registry();
    auto it = reg.find(canonicalPath(path));
    return it != reg.end() && !it->second.expired();
}

TableImage::~TableImage()
{
    // The handles flush before they let go; this is for a failure on the way
    // (after a failed background write its records are pending again).
    settleBackgroundWrite();
    // A destructor must not throw, so a failed last write is dropped here. A caller that needs to
    // know whether its data reached the disk must call flush before letting go of the image.
    try {
        if (written_ < count_ || headerBehind_)
            writeHeaderNow();
    } catch (...) {
    }
    if (fd_ >= 0)
        ::close(fd_);
    auto& reg = registry();
    auto it = reg.find(path_);
    // This image's own entry has expired by now. An entry that is still alive belongs to a newer
    // image of the same path and must stay.
    if (it != reg.end() && it->second.expired())
        reg.erase(it);
}

// Opens the new descriptor before closing the old one, so when the open throws, the image keeps
// the descriptor it had.
void TableImage::openFile()
{
    bool writable = false;
    const int fd = openForWriting(path_, writable);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    writable_ = writable;
}

// Reads in stages, each checked before the next relies on it: the size limit, 32 bytes to learn
// the header's length, the header, the size rule, then the records. The caller must hold the
// content lock, or the count and the records could come from different moments.
TableImage::Contents TableImage::readContents(int fd) const
{
    Contents c;
    c.id = fileIdOf(fd, path_);
    const uint64_t size = fileSizeOf(fd, path_);
    if (size > maxTableBytes)
        throw EXBaseError("Table " + path_ + " is too large to load: its " + n(size) + " bytes are more than the 2 GB ("
                          + n(maxTableBytes) + " bytes) a table may hold");
    unsigned char first[32] = {};
    readAt(fd, 0, first, static_cast<size_t>(std::min<uint64_t>(size, 32)), path_);
    std::string bytes(size < 32 ? static_cast<size_t>(size) : headerReadLength(first, size), '\0');
    readAt(fd, 0, bytes.data(), bytes.size(), path_);
    c.head = parseHeader(bytes, size, path_);
    // The offset just past the last counted record. With a header of 97 bytes and 3 records of 20,
    // recordAt(4) is 97 + 3 * 20 = 157, so a sound file has its end mark at offset 157 and a size
    // of 158.
    const uint64_t end = c.head.recordAt(c.head.count + 1);
    unsigned char trailing = 0;
    if (end < size)
        readAt(fd, end, &trailing, 1, path_);
    checkSize(c.head, size, end < size ? trailing : -1, path_);
    // Sized only after checkSize has accepted the count, so a damaged count is reported as such
    // and does not lead to a huge allocation.
    c.stored.resize(static_cast<size_t>(end - c.head.headerLength));
    readAt(fd, c.head.headerLength, c.stored.data(), c.stored.size(), path_);
    return c;
}

void TableImage::load()
{
    openFile();
    ContentLock lock(fd_, false, path_);
    Contents c = readContents(fd_);
    // The bytes are now a private copy, so other copies of the program need not wait while records
    // are checked and tags are built.
    lock.release();
    fileId_ = c.id;
    head_ = std::move(c.head);
    count_ = head_.count;
    written_ = count_;
    recordLength_ = head_.layout->RecordLength();
    if (head_.sealed) {
        // Field values cannot be checked while sealed. unlock opens and validates these bytes, and
        // they stay in raw_ until then.
        raw_ = std::move(c.stored);
    } else {
        records_ = std::move(c.stored);
        validateRecords(records_, 1);
    }
    buildTags();
}

std::string TableImage::noMemory() const { return "Table " + path_ + ": there is not enough memory to load it"; }

std::string TableImage::sealFailed(uint32_t recNo) const
{
    return "Table " + path_ + " is damaged: record " + n(recNo)
           + " fails its seal (it was changed, or comes from another place); it is not shown";
}

// Refuses a record whose flag, number, date or logical field holds something that type cannot
// hold. Other field types are not checked. The value in the message is converted from code page
// 1252 to make it readable.
void TableImage::validateRecord(uint32_t r, const char* rec) const
{
    const RecordLayout& layout = *head_.layout;
    if (rec[0] != ' ' && rec[0] != '*')
        throw ETableDamaged("Table " + path_ + " is damaged: record " + n(r)
                            + " has a delete flag that is neither blank nor *");
    for (int i = 0; i < layout.FieldCount(); ++i) {
        const FieldDef& f = layout.Field(i);
        std::string_view v(rec + layout.Offset(i), static_cast<size_t>(f.length));
        bool ok = true;
        const char* kind = "";
        switch (f.type) {
        case 'N':
        case 'F':
            ok = numericText(v);
            kind = "a number";
            break;
        case 'D':
            ok = dateText(v);
            kind = "a date";
            break;
        case 'L':
            ok = std::string_view(" ?TtYyFfNn").find(v[0]) != std::string_view::npos;
            kind = "a logical value";
            break;
        default: break;
        }
        if (!ok)
            throw ETableDamaged("Table " + path_ + " is damaged: record " + n(r) + ": field " + f.name + " holds \""
                                + fromCp1252(v) + "\", which is not " + kind);
    }
}

// Checks a run of plain records placed end to end. The argument first is the table's number for
// the first of them, needed only for the error text.
void TableImage::validateRecords(const std::string& plain, uint32_t first) const
{
    const size_t length = static_cast<size_t>(recordLength_);
    for (size_t i = 0; i * length < plain.size(); ++i)
        validateRecord(first + static_cast<uint32_t>(i), plain.data() + i * length);
}

// Opens count sealed records into plain and keeps each one's nonce apart for sameOnDisk. Both
// strings are the caller's own, so a broken seal or an invalid field leaves the image untouched as
// long as the caller stores them only afterwards.
void TableImage::openRecords(const TableKey& key, const std::string& stored, uint32_t first, uint32_t count,
                             std::string& plain, std::string& nonces) const
{
    const size_t length = static_cast<size_t>(recordLength_);
    const size_t fileLength = static_cast<size_t>(head_.fileRecordLength);
    plain.assign(static_cast<size_t>(count) * length, '\0');
    nonces.assign(static_cast<size_t>(count) * nonceLength, '\0');
    parallelFor(
        count,
        [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i) {
                const char* in = stored.data() + static_cast<size_t>(i) * fileLength;
                const uint32_t recNo = first + i;
                // The record number goes into the seal, so a sound record copied to another
                // position fails here as well as a changed one.
                if (!key.open(in, length, recNo, plain.data() + static_cast<size_t>(i) * length))
                    throw ETableDamaged(sealFailed(recNo));
                // In the file the nonce comes straight after the plain-length part of the record.
                // Each index writes only its own slots, so the threads need no lock among
                // themselves.
                std::memcpy(nonces.data() + static_cast<size_t>(i) * nonceLength, in + length, nonceLength);
            }
        },
        4096);
    validateRecords(plain, first);
}

// Makes the tags that the table's known layout defines, found by file name; a table without a
// layout has none. Keys are filled in separately because an encrypted table's records cannot be
// read yet.
void TableImage::buildTags()
{
    tags_.clear();
    const TableLayout* def = findLayout(fs::path(path_).filename().string());
    if (!def)
        return;
    for (const TagDef& t : def->tags) {
        auto tag = std::make_unique<Tag>();
        tag->name = t.name;
        tag->keyType = t.keyType == 'N' ? 'N' : 'C';
        tag->layout = head_.layout;
        try {
            tag->expression = Expression::Compile(t.expression, head_.layout);
        } catch (const EXBaseError& e) {
            throw EXBaseError("Table " + path_ + ": the index tag " + t.name + " cannot be built: " + e.what());
        }
        const char want = tag->keyType;
        // A tag with the wrong key type would compare keys by the wrong rule, so the table is
        // refused here and not opened with a misleading order.
        if (tag->expression.Type() != want)
            throw EXBaseError("Table " + path_ + ": the index tag " + t.name + " needs a "
                              + (want == 'N' ? "numeric" : "text") + " key expression");
        // A text key's length is fixed when the tag is made: an expression 300 wide gives 240, and
        // one of width 0 still gives 1.
        if (want == 'C')
            tag->keyLength = std::clamp(tag->expression.Width(), 1, maxKeyLength);
        tags_.push_back(std::move(tag));
    }
    // An encrypted table names its tags at once and fills them when its
    // password is given.
    if (readable())
        fillTags();
}

void TableImage::fillTags()
{
    // Each tag has its own expression and key store, so they build side by side.
    parallelFor(
        static_cast<uint32_t>(tags_.size()),
        [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i)
                tags_[i]->fill(count_, [this](uint32_t r) { return record(r); });
        },
        1);
}

// Appends and takeIn add records without touching the tags, which keeps bulk loads fast. This
// closes the gap for each tag, from the last record it has keyed to the end of the table.
void TableImage::catchUpTags()
{
    std::vector<Tag*> whole;
    for (auto& tag : tags_) {
        if (tag->keyed >= count_)
            continue;
        const uint32_t behind = count_ - tag->keyed;
        // Both limits must be passed for a rebuild. Of 100000 records, 10000 behind is over 4096
        // but not over 12500, so they go in one by one; 20000 behind rebuilds the tag.
        if (behind > tagCatchUpByOne && behind > count_ / 8) {
            whole.push_back(tag.get());
            continue;
        }
        tag->resize(count_);
        for (uint32_t r = tag->keyed + 1; r <= count_; ++r) {
            tag->storeKey(r, record(r));
            tag->order.insert(r);
        }
        tag->keyed = count_;
    }
    if (whole.empty())
        return;
    parallelFor(
        static_cast<uint32_t>(whole.size()),
        [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i)
                whole[i]->fill(count_, [this](uint32_t r) { return record(r); });
        },
        1);
    ++version_;
}

// Appends leave the tags behind, so readers should ask here before each use and not keep an
// earlier result as current.
const std::vector<std::unique_ptr<Tag>>& TableImage::tags()
{
    if (readable())
        catchUpTags();
    return tags_;
}

// Nonzero once another copy's change to the record has been taken in, and higher at each further
// one. This copy's own writes do not raise it, and replacing the file sets it back to 0.
uint64_t TableImage::stamp(uint32_t recNo) const
{
    auto it = stamps_.find(recNo);
    return it == stamps_.end() ? 0 : it->second;
}

void TableImage::unlock(const std::string& password)
{
    if (!head_.sealed)
        return;
    TableKey k(password, head_.block.salt);
    // Tested even when the table is already open, so a second handle must also know the password.
    // Passing this test first lets a later failure of the header seal mean damage and not a wrong
    // password.
    if (!sameBytes(k.checkValue(), head_.block.check))
        throw EWrongPassword("Table " + path_
                             + ": the password does not open this encrypted table (the table itself is sound: its "
                               "header passes its check)");
    if (key_)
        return;
    checkHeaderSeal(head_, k, path_);
    // The records as stored are kept until every seal has opened and the
    // tags stand, so a failure leaves the table as it was.
    try {
        std::string plain, nonces;
        openRecords(k, raw_, 1, count_, plain, nonces);
        records_ = std::move(plain);
        nonces_ = std::move(nonces);
        // Records, nonces and key must all be in place before the tags are filled, since filling
        // reads the records of the image. The handlers below take back the key and the records if
        // that fails.
        key_ = k;
        fillTags();
    } catch (const std::bad_alloc&) {
        key_.reset();
        std::string().swap(records_);
        throw EXBaseError(noMemory());
    } catch (...) {
        key_.reset();
        std::string().swap(records_);
        throw;
    }
    // Swapping with an empty string releases the memory; clear would normally keep the capacity,
    // and the table would stay in memory twice.
    std::string().swap(raw_);
    password_ = password;
    ++version_;
}

// ------------------------------------------------ other copies of the program

ContentLock TableImage::lockFile(bool exclusive, bool* reloaded)
{
    // The lock belongs to the open file, not to its name, so another copy may have renamed a new
    // file into place before it was granted. The name is therefore looked up again under the lock,
    // and the loop repeats until the locked file is the one that bears the name.
    for (;;) {
        ContentLock lock(fd_, exclusive, path_);
        const auto now = fileIdAt(path_);
        if (now && *now == fileId_)
            return lock;
        lock.release();
        if (!now)
            throw EXBaseError("Table " + path_ + ": the file is gone (it was removed or renamed while it was open)");
        reloadReplaced();
        if (reloaded)
            *reloaded = true;
    }
}

// Another copy wrote the file anew (pack, zap, encryption): it is read whole,
// as at the first open, and every handle starts again at its first record.
void TableImage::reloadReplaced()
{
    // Everything new is read and checked in local variables first. A failure up to the commit
    // closes the new descriptor and leaves the old image usable.
    bool writable = false;
    const int fd = openForWriting(path_, writable);
    Contents c;
    try {
        ContentLock lock(fd, false, path_);
        c = readContents(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    std::string plain, nonces;
    std::optional<TableKey> key;
    try {
        // Compiled expressions and the handles rely on the field layout, so only a file with the
        // same fields and the same encryption state can replace the current one. Comparing the
        // number of fields first keeps the index loop below within both layouts.
        if (c.head.layout->Fields().size() != head_.layout->Fields().size()
            || c.head.layout->RecordLength() != recordLength_ || c.head.sealed != head_.sealed)
            throw EXBaseError("Table " + path_
                              + " was made anew with other fields by another copy of the program; close it and open "
                                "it again");
        for (int i = 0; i < c.head.layout->FieldCount(); ++i) {
            const FieldDef& a = c.head.layout->Field(i);
            const FieldDef& b = head_.layout->Field(i);
            if (a.name != b.name || a.type != b.type || a.length != b.length || a.decimals != b.decimals)
                throw EXBaseError("Table " + path_
                                  + " was made anew with other fields by another copy of the program; close it and "
                                    "open it again");
        }
        if (c.head.sealed) {
            // The new file has its own salt, so the key is derived again from the remembered
            // password. If the password was changed as well, the check value no longer matches.
            key.emplace(password_, c.head.block.salt);
            if (!sameBytes(key->checkValue(), c.head.block.check))
                throw EWrongPassword("Table " + path_
                                     + " was written anew by another copy of the program under a password this copy "
                                       "was not given");
            checkHeaderSeal(c.head, *key, path_);
            openRecords(*key, c.stored, 1, c.head.count, plain, nonces);
        } else {
            plain = std::move(c.stored);
            validateRecords(plain, 1);
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd_);
    fd_ = fd;
    writable_ = writable;
    fileId_ = c.id;
    c.head.layout = head_.layout; // same fields: expressions compiled on it hold
    head_ = std::move(c.head);
    count_ = head_.count;
    written_ = count_;
    records_ = std::move(plain);
    nonces_ = std::move(nonces);
    if (key)
        key_ = std::move(key);
    stamps_.clear();
    fillTags();
    ++version_;
    ++generation_;
    // The loop runs over a copy of the list, so a change to the handles during a call does not
    // disturb it.
    for (TApollo* h : std::vector<TApollo*>(handles))
        TApollo::followReplacedFile(*h);
}

// Returns the leading bytes from disk only after they pass checkPrefix. For an encrypted table the
// key must already be known, because the seal is checked with it.
std::string TableImage::readPrefix()
{
    std::string prefix(head_.prefixLength(), '\0');
    readAt(fd_, 0, prefix.data(), prefix.size(), path_);
    checkPrefix(prefix);
    return prefix;
}

// The header as another copy left it: same table, sound, sealed.
void TableImage::checkPrefix(const std::string& prefix)
{
    const std::string where = "Table " + path_ + " is damaged: ";
    if (!sameShape(prefix, head_.bytes, head_))
        throw ETableDamaged(where + "its header changed while it was open (no write of the program does that)");
    if (!head_.sealed)
        return;
    const CryptoBlock block = readBlock(reinterpret_cast<const unsigned char*>(prefix.data()) + head_.blockAt);
    const std::string covered = coveredHeader(prefix, head_.blockAt);
    // The digest needs no password and finds a changed byte; the seal also needs the key, so a
    // header given a fitting digest without the key still fails.
    if (!sameBytes(headerDigest(covered), block.digest))
        throw ETableDamaged(where + "its header fails its check (a byte of it was changed)");
    if (!sameBytes(key_->headerSeal(covered), block.seal))
        throw ETableDamaged(where + "its header fails its seal (its record count or layout was changed)");
}

// Brings the image level with a file that kept its identity. The caller must hold the content lock
// and have checked the file through lockFile. When count and counter are unchanged, 32 bytes are
// all that is read.
void TableImage::syncLocked()
{
    unsigned char first[32];
    readAt(fd_, 0, first, sizeof first, path_);
    const uint32_t count = le32(first + 4);
    const uint32_t counter = le32(first + counterAt);
    if (count == head_.count && counter == head_.changeCounter)
        return;
    const std::string prefix = readPrefix();
    if (count < count_)
        throw ETableDamaged("Table " + path_ + " is damaged: its record count fell from " + n(count_) + " to "
                            + n(count) + " while it was open (no write of the program does that)");
    Header now = head_;
    now.count = count;
    const uint64_t size = fileSizeOf(fd_, path_);
    const uint64_t end = now.recordAt(count + 1);
    unsigned char trailing = 0;
    if (end < size)
        readAt(fd_, end, &trailing, 1, path_);
    checkSize(now, size, end < size ? trailing : -1, path_);
    // Only records known before are compared; new ones are read fresh by takeIn. With 10 records
    // in memory, 12 on disk and a moved counter, records 1 to 10 are compared and 11 and 12 are
    // appended.
    if (counter != head_.changeCounter)
        compareRecords(count_);
    if (count > count_)
        takeIn(count_ + 1, count);
    // The remembered header moves on last. If a record above turned out damaged, the old count or
    // counter still differs from the disk, and the next refresh looks again.
    std::memcpy(head_.bytes.data(), prefix.data(), prefix.size());
    head_.count = count;
    head_.changeCounter = counter;
    head_.lastUpdate = headerDate(first + 1);
    ++version_;
}

// Appends the file's records firstRec to last to the image, so firstRec must be count_ + 1. They
// are opened and checked before they are added, they count as written at once, and the tags pick
// them up at the next catch-up.
void TableImage::takeIn(uint32_t firstRec, uint32_t last)
{
    const uint32_t count = last - firstRec + 1;
    std::string stored(static_cast<size_t>(count) * static_cast<size_t>(head_.fileRecordLength), '\0');
    readAt(fd_, head_.recordAt(firstRec), stored.data(), stored.size(), path_);
    if (head_.sealed) {
        std::string plain, nonces;
        openRecords(*key_, stored, firstRec, count, plain, nonces);
        records_ += plain;
        nonces_ += nonces;
    } else {
        validateRecords(stored, firstRec);
        records_ += stored;
    }
    count_ = last;
    written_ = last;
}

// Each sealed write uses a fresh nonce, so comparing nonces shows whether the record was written
// again without opening it. A plain record is compared byte by byte.
bool TableImage::sameOnDisk(uint32_t recNo, const char* stored) const
{
    if (head_.sealed)
        return std::memcmp(stored + recordLength_, nonces_.data() + static_cast<size_t>(recNo - 1) * nonceLength,
                           nonceLength)
               == 0;
    return std::memcmp(stored, record(recNo), static_cast<size_t>(recordLength_)) == 0;
}

// The change counter tells that something was written in place but not which record, so all of
// them are read in one go and those that differ are adopted.
void TableImage::compareRecords(uint32_t last)
{
    if (last == 0)
        return;
    const size_t fileLength = static_cast<size_t>(head_.fileRecordLength);
    std::string stored(static_cast<size_t>(last) * fileLength, '\0');
    readAt(fd_, head_.headerLength, stored.data(), stored.size(), path_);
    for (uint32_t r = 1; r <= last; ++r) {
        const char* s = stored.data() + static_cast<size_t>(r - 1) * fileLength;
        if (!sameOnDisk(r, s))
            adopt(r, s);
    }
}

// Puts a record already present in the file into the image and moves its keys. The tags are caught
// up first so that each one holds this record before rekey changes its key. For an encrypted table
// the nonce must be that of the bytes on disk, or the next comparison would see a foreign change.
void TableImage::storeRecord(uint32_t recNo, std::string_view plain, const char* nonce)
{
    catchUpTags();
    char* mem = records_.data() + static_cast<size_t>(recNo - 1) * static_cast<size_t>(recordLength_);
    std::memcpy(mem, plain.data(), plain.size());
    if (nonce)
        std::memcpy(nonces_.data() + static_cast<size_t>(recNo - 1) * nonceLength, nonce, nonceLength);
    for (auto& tag : tags_)
        tag->rekey(recNo, mem);
}

// Another copy's write of the record, as the file holds it now.
void TableImage::adopt(uint32_t recNo, const char* storedRecord)
{
    std::string plain(static_cast<size_t>(recordLength_), '\0');
    if (head_.sealed) {
        if (!key_->open(storedRecord, plain.size(), recNo, plain.data()))
            throw ETableDamaged(sealFailed(recNo));
    } else {
        plain.assign(storedRecord, plain.size());
    }
    // Checked before anything is stored, so a damaged record on disk does not replace the sound
    // one in memory.
    validateRecord(recNo, plain.data());
    storeRecord(recNo, plain, head_.sealed ? storedRecord + recordLength_ : nullptr);
    stamps_[recNo] = ++stampCounter_;
}

// Gives the record in its file form. Sealing draws a fresh nonce, so a caller must write the very
// bytes returned and take the nonce from them; a second call would give a different one.
std::string TableImage::stored(std::string_view plain, uint32_t recNo) const
{
    if (!head_.sealed)
        return std::string(plain);
    std::string out(static_cast<size_t>(head_.fileRecordLength), '\0');
    key_->seal(plain.data(), plain.size(), recNo, out.data());
    return out;
}

void recordChanged(const std::string& path, uint32_t recNo)
{
    throw ERecordChanged("Table " + path + ", record " + n(recNo)
                         + ": the record was changed by another copy of the program. Nothing was stored; the row "
                           "now shows what is on disk.");
}

// An exclusive handle has no other writers to follow, and without a password the records cannot be
// compared. After a reload the image has just been read whole, so there is nothing left to sync.
void TableImage::refresh()
{
    if (exclusive_ || !readable())
        return;
    try {
        bool reloaded = false;
        ContentLock lock = lockFile(false, &reloaded);
        if (!reloaded)
            syncLocked();
    } catch (const std::bad_alloc&) {
        throw EXBaseError(noMemory());
    }
}

// ----------------------------------------------------------------- writing

void TableImage::checkRoom(uint32_t count) const
{
    // Counts the end mark too. With a header of 296 bytes and records of 100, 21474833 records end
    // at 2147483597 bytes and fit under 2147483648; one more would not.
    if (head_.recordAt(count + 1) + 1 > maxTableBytes)
        throw EXBaseError("Table " + path_ + " is full: " + n(count) + " records would make it larger than the 2 GB ("
                          + n(maxTableBytes) + " bytes) a table may hold");
}

// The file is touched only when the day has changed. While appended records still wait for their
// header, nothing is written, because writeHeaderNow stamps the date with the count.
void TableImage::touchDate()
{
    const Date d = today();
    if (d == head_.lastUpdate || headerBehind_)
        return;
    char b[3];
    putDate(b, d);
    writeAt(fd_, 1, b, 3, path_);
    std::memcpy(&head_.bytes[1], b, 3);
    head_.lastUpdate = d;
}

// Overwrites one record in the file, then in the image. A shared handle writes only if the disk
// still holds what the image shows; otherwise it takes in the other copy's version and throws, so
// neither change is lost unseen.
void TableImage::writeRecord(uint32_t recNo, std::string_view bytes)
{
    if (recNo < 1 || recNo > count_ || bytes.size() != static_cast<size_t>(recordLength_))
        throw EXBaseError("Table " + path_ + ": record " + n(recNo) + " cannot be written");
    if (!readable())
        throw EXBaseError("Table " + path_ + ": the table is encrypted and its password has not been given");
    if (!writable_)
        throw EXBaseError("Table " + path_ + ": the file is read-only");
    std::optional<ContentLock> lock;
    uint32_t counter = 0;
    if (exclusive_) {
        // The record may still be pending or be in the hands of the writer thread, which reads it
        // straight from the image. Everything is written first, so the bytes do not change under
        // that thread.
        writePending();
    } else {
        bool reloaded = false;
        lock.emplace(lockFile(true, &reloaded));
        // After a reload the same number may stand for another record, for instance after a pack,
        // so the caller's bytes must not be written there.
        if (reloaded || recNo > count_)
            recordChanged(path_, recNo);
        std::string onDisk(static_cast<size_t>(head_.fileRecordLength), '\0');
        readAt(fd_, head_.recordAt(recNo), onDisk.data(), onDisk.size(), path_);
        if (!sameOnDisk(recNo, onDisk.data())) {
            adopt(recNo, onDisk.data());
            ++version_;
            recordChanged(path_, recNo);
        }
        unsigned char c[4];
        readAt(fd_, counterAt, c, 4, path_);
        counter = le32(c);
    }
    const std::string out = stored(bytes, recNo);
    writeAt(fd_, head_.recordAt(recNo), out.data(), out.size(), path_);
    storeRecord(recNo, bytes, head_.sealed ? out.data() + recordLength_ : nullptr);
    if (lock) {
        char c[4];
        put32(c, counter + 1);
        // If this copy last saw 7 and the disk says 7, 8 is written and remembered. If the disk
        // says 9, 10 is written but 7 stays remembered, so the next refresh still finds the other
        // copy's two writes.
        writeAt(fd_, counterAt, c, 4, path_);
        // Up to date with every other copy's writes in place: this one is
        // the only change since. Otherwise the next refresh compares all.
        if (counter == head_.changeCounter)
            head_.changeCounter = counter + 1;
    }
    unsynced_ = true;
    ++version_;
    touchDate();
}

void TableImage::writeDeleteFlag(uint32_t recNo, bool deleted)
{
    // Checked here as well as in writeRecord, because the record is read from the image before
    // that call.
    if (recNo < 1 || recNo > count_)
        throw EXBaseError("Table " + path_ + ": record " + n(recNo) + " does not exist");
    // The flag is covered by an encrypted record's seal, so the record is
    // written whole.
    std::string bytes(record(recNo), static_cast<size_t>(recordLength_));
    bytes[0] = deleted ? '*' : ' ';
    writeRecord(recNo, bytes);
}

// Adds a record and returns its number; the delete flag is made blank whatever the caller passed.
// An exclusive handle only extends the image, while a shared one writes record, count and end mark
// under the lock before it returns.
uint32_t TableImage::appendRecord(std::string_view bytes)
{
    if (bytes.size() != static_cast<size_t>(recordLength_))
        throw EXBaseError("Table " + path_ + ": a record of the wrong length cannot be appended");
    if (!readable())
        throw EXBaseError("Table " + path_ + ": the table is encrypted and its password has not been given");
    if (!writable_)
        throw EXBaseError("Table " + path_ + ": the file is read-only");
    if (exclusive_) {
        // Into the image only: the batch is sealed and written when it is
        // large enough (beside the appends that follow), or at flush.
        const uint32_t recNo = count_ + 1;
        checkRoom(recNo);
        // Counts this record but not those already with the writer. With file records of 1000
        // bytes, the 4195th waiting one reaches 4194304 bytes and starts a batch.
        const bool full = static_cast<uint64_t>(recNo - written_ - inFlight_)
                              * static_cast<uint64_t>(head_.fileRecordLength)
                          >= pendingBatch;
        // A batch that is out is taken back once it is done, before the
        // record is taken, so that a failure there refuses this append
        // whole. The records out are read where they stand: before they
        // would move, the batch is waited for.
        if (writer_.joinable()
            && (writerDone_.load(std::memory_order_acquire) || records_.capacity() - records_.size() < bytes.size()))
            finishBackgroundWrite();
        records_.append(bytes);
        records_[records_.size() - bytes.size()] = ' ';
        count_ = recNo;
        headerBehind_ = true;
        unsynced_ = true;
        ++version_;
        if (full)
            startBackgroundWrite();
        return recNo;
    }
    std::string plain(bytes);
    plain[0] = ' ';
    // A replaced file needs no special care here: lockFile has loaded it, and the new record
    // simply goes after its last one.
    ContentLock lock = lockFile(true);
    std::string prefix = readPrefix();
    const uint32_t onDisk = le32(prefix.data() + 4);
    if (onDisk < count_)
        throw ETableDamaged("Table " + path_ + " is damaged: its record count fell from " + n(count_) + " to "
                            + n(onDisk) + " while it was open (no write of the program does that)");
    // The new number must follow the count on disk. Records that other copies appended are read in
    // first, so positions in the image keep matching record numbers.
    if (onDisk > count_)
        takeIn(count_ + 1, onDisk);
    const uint32_t recNo = onDisk + 1;
    checkRoom(recNo);
    const std::string out = stored(plain, recNo);
    const uint64_t at = head_.recordAt(recNo);
    // Record, count, then end mark: a break between them leaves the record
    // uncounted (header.h says how that opens) or the end mark missing.
    writeAt(fd_, at, out.data(), out.size(), path_);
    restamp(prefix, head_, recNo, key_ ? &*key_ : nullptr);
    writeAt(fd_, 0, prefix.data(), prefix.size(), path_);
    const char eof = 0x1A;
    writeAt(fd_, at + out.size(), &eof, 1, path_);
    // The counter stays what this copy saw last: another copy's writes in
    // place, if any, are taken in by the next refresh.
    const uint32_t seenCounter = head_.changeCounter;
    std::memcpy(head_.bytes.data(), prefix.data(), prefix.size());
    head_.changeCounter = seenCounter;
    head_.count = recNo;
    head_.lastUpdate = today();
    records_ += plain;
    if (head_.sealed)
        nonces_.append(out, static_cast<size_t>(recordLength_), nonceLength);
    count_ = recNo;
    written_ = recNo;
    unsynced_ = true;
    ++version_;
    return recNo;
}

// Makes room for more records beyond the present ones. Growing moves the buffer, and the writer
// thread holds a pointer into it, so the batch is waited for first.
void TableImage::reserve(uint32_t more)
{
    const size_t records = static_cast<size_t>(count_) + more;
    if (records_.capacity() < records * static_cast<size_t>(recordLength_))
        finishBackgroundWrite();
    records_.reserve(records * static_cast<size_t>(recordLength_));
    if (head_.sealed)
        nonces_.reserve(records * nonceLength);
}

void TableImage::setExclusive(bool exclusive)
{
    // The handle's flush has waited for its background write already; this
    // is for a failure on the way, whose records stay pending.
    if (!exclusive)
        settleBackgroundWrite();
    exclusive_ = exclusive;
}

// Writes n records from plain, starting at record first, in one contiguous write. It changes no
// member itself, only the file and the caller's buffer, which lets it run on the writer thread
// while appends go on. Counting the records as written is left to batchWritten.
void TableImage::writeBatch(uint32_t first, uint32_t n, const char* plain, std::string& out) const
{
    const size_t length = static_cast<size_t>(recordLength_);
    const uint64_t at = head_.recordAt(first);
    const char* data = plain;
    size_t bytes = static_cast<size_t>(n) * length;
    if (head_.sealed) {
        // Each record under a fresh nonce, on a few threads.
        const size_t fileLength = static_cast<size_t>(head_.fileRecordLength);
        bytes = static_cast<size_t>(n) * fileLength;
        // The buffer only grows, so later batches reuse its memory and it can be larger than the
        // current batch.
        if (out.size() < bytes)
            out.resize(bytes);
        const TableKey& key = *key_;
        char* sealed = out.data();
        parallelFor(
            n,
            [&](uint32_t a, uint32_t b) {
                for (uint32_t i = a; i < b; ++i)
                    key.seal(plain + static_cast<size_t>(i) * length, length, first + i,
                             sealed + static_cast<size_t>(i) * fileLength);
            },
            1024, sealThreads);
        data = sealed;
    }
    writeAt(fd_, at, data, bytes, path_);
    // The disk starts on the batch now, so the sync at the end waits less.
    ::sync_file_range(fd_, static_cast<off_t>(at), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
}

// Records 1 to written_ are in the file, the next inFlight_ are with the writer, and the rest up
// to count_ are pending. One writer runs at a time, so a call during a batch does nothing and the
// pending part grows meanwhile.
void TableImage::startBackgroundWrite()
{
    if (writer_.joinable() || written_ >= count_)
        return;
    const uint32_t first = written_ + 1;
    // Done before the batch goes out, so that batchWritten finds a nonce slot for each of its
    // records; it does not grow the string itself.
    keepNonceRoom();
    inFlight_ = static_cast<uint32_t>(
        std::min<uint64_t>(count_ - written_, largestBatch / static_cast<uint64_t>(head_.fileRecordLength)));
    writerDone_.store(false, std::memory_order_relaxed);
    try {
        // The thread gets a bare pointer into records_. It holds because appendRecord and reserve
        // wait for the batch before the buffer would move, and writeRecord waits before changing a
        // record.
        writer_ = std::thread([this, first, n = inFlight_, plain = record(first)] {
            try {
                writeBatch(first, n, plain, batch_);
            } catch (...) {
                // An exception leaving the thread's function would end the program, so it is kept
                // for finishBackgroundWrite to throw on the calling thread.
                writeFailure_ = std::current_exception();
            }
            // Set on success and failure alike. The release pairs with the acquire in
            // appendRecord, which uses it to collect a finished batch without blocking on a
            // running one.
            writerDone_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the batch stays pending, for the next full
        // batch or the flush.
        inFlight_ = 0;
    }
}

void TableImage::finishBackgroundWrite()
{
    if (!writer_.joinable())
        return;
    writer_.join();
    // Cleared before a failure is thrown again. Since written_ has not moved, the batch's records
    // become pending once more and a later write sends them from the image again.
    const uint32_t n = std::exchange(inFlight_, 0);
    if (writeFailure_)
        std::rethrow_exception(std::exchange(writeFailure_, nullptr));
    batchWritten(n);
}

// For places that must not fail, such as the destructor. The error is dropped, but its records
// stay pending, so the next write still includes them.
void TableImage::settleBackgroundWrite() noexcept
{
    try {
        finishBackgroundWrite();
    } catch (...) {
    }
}

void TableImage::keepNonceRoom()
{
    if (head_.sealed)
        nonces_.resize(static_cast<size_t>(count_) * nonceLength);
}

// Moves written_ on after a successful batch. With written_ at 100 and n at 50, record 101 is
// first, its nonce goes to slot 100, and written_ becomes 150.
void TableImage::batchWritten(uint32_t n)
{
    const uint32_t first = written_ + 1;
    if (head_.sealed) {
        // Each record's nonce, which the batch holds behind its fields.
        const size_t length = static_cast<size_t>(recordLength_);
        const size_t fileLength = static_cast<size_t>(head_.fileRecordLength);
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(nonces_.data() + static_cast<size_t>(first - 1 + i) * nonceLength,
                        batch_.data() + static_cast<size_t>(i) * fileLength + length, nonceLength);
    }
    written_ = first - 1 + n;
}

// Writes all that is pending on the calling thread. The background batch must end first, because
// it uses the same buffer and its result decides where the rest begins.
void TableImage::writePending()
{
    finishBackgroundWrite();
    if (written_ >= count_)
        return;
    const uint32_t n = count_ - written_;
    keepNonceRoom();
    writeBatch(written_ + 1, n, record(written_ + 1), batch_);
    batchWritten(n);
}

// An exclusive handle's appends: the records, the count, the end mark.
void TableImage::writeHeaderNow()
{
    // The records go out before the count that covers them. If a step throws, headerBehind_ stays
    // set and the next flush or the destructor tries again.
    writePending();
    if (!headerBehind_)
        return;
    std::string prefix = head_.bytes.substr(0, head_.prefixLength());
    restamp(prefix, head_, count_, key_ ? &*key_ : nullptr);
    writeAt(fd_, 0, prefix.data(), prefix.size(), path_);
    const char eof = 0x1A;
    writeAt(fd_, head_.recordAt(count_ + 1), &eof, 1, path_);
    std::memcpy(head_.bytes.data(), prefix.data(), prefix.size());
    head_.count = count_;
    head_.lastUpdate = today();
    headerBehind_ = false;
}

void TableImage::flush()
{
    writeHeaderNow();
    if (unsynced_) {
        syncData(fd_, path_);
        // Cleared only after the sync has succeeded, so a failed one is repeated at the next
        // flush.
        unsynced_ = false;
    }
}

// Makes the file anew: Encrypt keeps every record, Zap keeps none, and the remaining kind drops
// those marked deleted. Until the rename, the old file and the image's records still stand, so a
// failure before it loses nothing.
void TableImage::rewrite(Rewrite kind, const std::string& password)
{
    if (!readable())
        throw EXBaseError("Table " + path_ + ": the table is encrypted and its password has not been given");
    if (!writable_)
        throw EXBaseError("Table " + path_ + ": the file is read-only");
    // The new file holds every record of the image, also those of a
    // background write that failed.
    settleBackgroundWrite();
    // The new file is made from the image, so the image first takes in
    // whatever other copies wrote.
    std::optional<ContentLock> lock;
    if (!exclusive_) {
        bool reloaded = false;
        lock.emplace(lockFile(true, &reloaded));
        if (!reloaded)
            syncLocked();
    }
    catchUpTags();
    std::vector<uint32_t> keep;
    if (kind != Rewrite::Zap) {
        // Of records 1, 2 and 3 with 2 marked deleted, a pack keeps 1 and 3, and the old record 3
        // becomes record 2. Encryption keeps marked records, so numbers do not change there.
        for (uint32_t r = 1; r <= count_; ++r)
            if (kind == Rewrite::Encrypt || record(r)[0] != '*')
                keep.push_back(r);
    }
    const uint32_t count = static_cast<uint32_t>(keep.size());
    const bool sealed = head_.sealed || kind == Rewrite::Encrypt;
    // A new salt: no record of the old file is valid in the new one, not
    // even one that keeps its number.
    std::optional<CryptoBlock> block;
    std::optional<TableKey> key;
    const std::string& pw = kind == Rewrite::Encrypt ? password : password_;
    if (sealed) {
        block = newBlock(pw);
        key.emplace(pw, block->salt);
    }
    std::string header;
    if (sealed) {
        header = newHeader(*head_.layout, count, &*block, &*key);
    } else {
        // A plain table keeps its own header (its version and backlink).
        header = head_.bytes;
        put32(&header[4], count);
        putDate(&header[1], today());
    }
    const size_t length = static_cast<size_t>(recordLength_);
    std::string plain, nonces;
    plain.reserve(static_cast<size_t>(count) * length);
    for (uint32_t r : keep)
        plain.append(record(r), length);
    std::string file = header;
    file.reserve(header.size() + static_cast<size_t>(count) * (length + (sealed ? sealFieldLength : 0)) + 1);
    if (sealed) {
        const size_t fileLength = length + sealFieldLength;
        nonces.resize(static_cast<size_t>(count) * nonceLength);
        std::string out(fileLength, '\0');
        for (uint32_t i = 0; i < count; ++i) {
            // Sealed under the new number i + 1, not the old one in keep, because reading checks
            // the seal against the record's position in the new file.
            key->seal(plain.data() + static_cast<size_t>(i) * length, length, i + 1, out.data());
            std::memcpy(nonces.data() + static_cast<size_t>(i) * nonceLength, out.data() + length, nonceLength);
            file += out;
        }
    } else {
        file += plain;
    }
    file += static_cast<char>(0x1A);
    TempFile tmp(path_);
    tmp.write(file);
    tmp.sync();
    // Every handle's open lock moves to the new file before it takes the
    // name, so no other copy slips in between (an exclusive open stays so).
    std::vector<int> locks;
    try {
        for (TApollo* h : handles) {
            const int fd = ::open(tmp.path().c_str(), O_RDONLY | O_CLOEXEC);
            // Each handle gets its own descriptor, since such a lock belongs to one open of the
            // file, and keeps the mode it had. LOCK_NB turns a conflict into an error instead of a
            // wait.
            if (fd < 0 || ::flock(fd, TApollo::openLockMode(*h) | LOCK_NB) != 0) {
                if (fd >= 0)
                    ::close(fd);
                throw EXBaseError("Table " + path_ + ": cannot lock its new file: " + errnoText());
            }
            locks.push_back(fd);
        }
        tmp.renameOver();
    } catch (...) {
        for (int fd : locks)
            ::close(fd);
        throw;
    }
    // The locks were gathered in the order of the handles, so the same index pairs each handle
    // with its own.
    for (size_t i = 0; i < handles.size(); ++i)
        TApollo::takeOpenLock(*handles[i], locks[i]);

    Header fresh = parseHeader(file, file.size(), path_);
    // The tags' expressions were compiled on the existing layout object, so the new header shares
    // it and not the equal one just parsed.
    fresh.layout = head_.layout;
    // The content lock was taken on the old file's descriptor, which openFile is about to close,
    // so it is released first.
    if (lock)
        lock->release();
    openFile();
    fileId_ = fileIdOf(fd_, path_);
    head_ = std::move(fresh);
    count_ = count;
    records_ = std::move(plain);
    nonces_ = std::move(nonces);
    if (sealed) {
        key_ = std::move(key);
        password_ = pw;
    }
    stamps_.clear();
    written_ = count_;
    std::string().swap(batch_);
    headerBehind_ = false;
    unsynced_ = false;
    // Records may have new numbers now, so the keys are built again from the new image and not
    // carried over.
    fillTags();
    ++version_;
    ++generation_;
}

} // namespace kemto::xbase::detail
