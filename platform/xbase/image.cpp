#include "platform/xbase/image.h"

#include "platform/xbase/cp1252.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/layout.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kemto::xbase::detail {

namespace fs = std::filesystem;

namespace {

// Keys longer than this are cut, as FoxPro's compound tags cut them.
constexpr int maxKeyLength = 240;
constexpr size_t backlinkSize = 263;

std::map<std::string, std::weak_ptr<TableImage>>& registry()
{
    static std::map<std::string, std::weak_ptr<TableImage>> images;
    return images;
}

std::string canonicalPath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

void put16(char* p, uint32_t v)
{
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
}

std::string errnoText() { return std::strerror(errno); }

Date today()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

Date headerDate(const unsigned char* p)
{
    // The year byte is year mod 100 for some writers and year - 1900 for
    // others; both are read.
    int yy = p[0];
    int year = yy >= 100 ? 1900 + yy : (yy < 70 ? 2000 + yy : 1900 + yy);
    int month = p[1], day = p[2];
    using namespace std::chrono;
    if (!year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}}
             .ok())
        return {};
    return {year, month, day};
}

void putDate(char* p, const Date& d)
{
    p[0] = static_cast<char>(d.year % 100);
    p[1] = static_cast<char>(d.month);
    p[2] = static_cast<char>(d.day);
}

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

class TempFile {
public:
    explicit TempFile(const std::string& target)
    {
        fs::path t(target);
        pattern_ = (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
        fd_ = mkstemp(pattern_.data());
        if (fd_ < 0)
            throw EXBaseError("Table " + target + ": cannot write a new file beside it: " + errnoText());
        fchmod(fd_, 0644);
        target_ = target;
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!done_)
            ::unlink(pattern_.c_str());
    }
    void write(const std::string& bytes)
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
    // Data on disk first, then the rename over the old file, then the
    // directory entry.
    void commit()
    {
        if (::fsync(fd_) != 0)
            throw EXBaseError("Table " + target_ + ": cannot write its new file: " + errnoText());
        ::close(fd_);
        fd_ = -1;
        if (::rename(pattern_.c_str(), target_.c_str()) != 0)
            throw EXBaseError("Table " + target_ + ": cannot replace the file: " + errnoText());
        done_ = true;
        int dfd = ::open(fs::path(target_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }

private:
    std::string pattern_, target_;
    int fd_ = -1;
    bool done_ = false;
};

std::string standardHeader(const RecordLayout& layout, uint32_t count, bool encrypted, const CryptoBlock* block)
{
    const size_t n = layout.Fields().size();
    const size_t headerLength = 32 + 32 * n + 1 + backlinkSize;
    std::string h(headerLength, '\0');
    h[0] = static_cast<char>(0x30);
    putDate(&h[1], today());
    put32(&h[4], count);
    put16(&h[8], static_cast<uint32_t>(headerLength));
    put16(&h[10], static_cast<uint32_t>(layout.RecordLength()));
    h[15] = encrypted ? 0x01 : 0x00;
    h[29] = 0x03;
    for (size_t i = 0; i < n; ++i) {
        const FieldDef& f = layout.Fields()[i];
        char* d = &h[32 + 32 * i];
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = f.type;
        put32(d + 12, static_cast<uint32_t>(layout.Offset(static_cast<int>(i))));
        d[16] = static_cast<char>(f.length);
        d[17] = static_cast<char>(f.decimals);
    }
    h[32 + 32 * n] = 0x0D;
    if (encrypted)
        writeBlock(reinterpret_cast<unsigned char*>(&h[32 + 32 * n + 1]), *block);
    return h;
}

// Runs fn over [0, n) in slices on a few threads; exceptions come back to the
// caller. Small jobs run on the calling thread.
void parallelFor(uint32_t n, const std::function<void(uint32_t, uint32_t)>& fn, uint32_t minSlice = 8192)
{
    const uint32_t cores = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    const uint32_t slices = std::min(cores, minSlice ? std::max(1u, n / minSlice) : n);
    if (slices <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> workers;
    std::vector<std::exception_ptr> errors(slices);
    for (uint32_t s = 0; s < slices; ++s) {
        const uint32_t from = static_cast<uint32_t>(static_cast<uint64_t>(n) * s / slices);
        const uint32_t to = static_cast<uint32_t>(static_cast<uint64_t>(n) * (s + 1) / slices);
        workers.emplace_back([&, s, from, to] {
            try {
                fn(from, to);
            } catch (...) {
                errors[s] = std::current_exception();
            }
        });
    }
    for (auto& w : workers)
        w.join();
    for (auto& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace

// ------------------------------------------------------------------ tags

int Tag::compare(uint32_t recNo, std::string_view probe) const
{
    std::string_view k = key(recNo);
    int c = std::memcmp(k.data(), probe.data(), std::min(k.size(), probe.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    // A probe longer than the key (only from a caller's own padding) compares
    // the key as padded with blanks.
    for (size_t i = k.size(); i < probe.size(); ++i)
        if (probe[i] != ' ')
            return static_cast<unsigned char>(' ') < static_cast<unsigned char>(probe[i]) ? -1 : 1;
    return 0;
}

bool TagLess::operator()(uint32_t a, uint32_t b) const
{
    if (tag->keyType == 'N') {
        long double x = tag->numberKeys[a], y = tag->numberKeys[b];
        if (x != y)
            return x < y;
        return a < b;
    }
    int c = std::memcmp(tag->key(a).data(), tag->key(b).data(), static_cast<size_t>(tag->keyLength));
    return c != 0 ? c < 0 : a < b;
}

bool TagLess::operator()(uint32_t a, const TextProbe& p) const { return tag->compare(a, p.key) < 0; }

bool TagLess::operator()(const TextProbe& p, uint32_t a) const { return tag->compare(a, p.key) > 0; }

bool TagLess::operator()(uint32_t a, const NumberProbe& p) const { return tag->numberKeys[a] < p.value; }

bool TagLess::operator()(const NumberProbe& p, uint32_t a) const { return p.value < tag->numberKeys[a]; }

void Tag::resize(uint32_t count)
{
    if (keyType == 'N')
        numberKeys.resize(static_cast<size_t>(count) + 1);
    else
        textKeys.resize((static_cast<size_t>(count) + 1) * static_cast<size_t>(keyLength), ' ');
}

void Tag::storeKey(uint32_t recNo, const char* record)
{
    EvalContext ctx{record, static_cast<long>(recNo)};
    if (keyType == 'N') {
        long double v = expression.EvaluateNumber(ctx);
        // NaN has no place in an order.
        numberKeys[recNo] = std::isnan(v) ? -HUGE_VALL : v;
        return;
    }
    std::string_view k = expression.EvaluateText(ctx);
    char* dst = textKeys.data() + static_cast<size_t>(recNo) * static_cast<size_t>(keyLength);
    size_t n = std::min(k.size(), static_cast<size_t>(keyLength));
    std::memcpy(dst, k.data(), n);
    std::memset(dst + n, ' ', static_cast<size_t>(keyLength) - n);
}

// ----------------------------------------------------------------- files

std::string withExtension(const std::string& name)
{
    fs::path p(name);
    return p.has_extension() ? name : name + ".dbf";
}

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
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

void createTableFile(const std::string& path, const RecordLayout& layout)
{
    std::string file = standardHeader(layout, 0, false, nullptr);
    file += static_cast<char>(0x1A);
    TempFile tmp(path);
    tmp.write(file);
    tmp.commit();
}

// ----------------------------------------------------------------- image

std::shared_ptr<TableImage> TableImage::acquire(const std::string& path)
{
    const std::string key = canonicalPath(path);
    auto& reg = registry();
    auto it = reg.find(key);
    if (it != reg.end()) {
        if (auto live = it->second.lock())
            return live;
        reg.erase(it);
    }
    std::shared_ptr<TableImage> img(new TableImage());
    img->path_ = key;
    img->load();
    reg[key] = img;
    return img;
}

bool TableImage::isLoaded(const std::string& path)
{
    auto& reg = registry();
    auto it = reg.find(canonicalPath(path));
    return it != reg.end() && !it->second.expired();
}

TableImage::~TableImage()
{
    if (fd_ >= 0)
        ::close(fd_);
    auto& reg = registry();
    auto it = reg.find(path_);
    if (it != reg.end() && it->second.expired())
        reg.erase(it);
}

void TableImage::reopenFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    writable_ = fd_ >= 0;
    if (fd_ < 0)
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw EXBaseError("Table " + path_ + ": cannot be opened: " + errnoText());
}

void TableImage::load()
{
    reopenFile();
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw EXBaseError("Table " + path_ + ": cannot be read: " + errnoText());
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t r = ::pread(fd_, bytes.data() + off, bytes.size() - off, static_cast<off_t>(off));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw EXBaseError("Table " + path_ + ": cannot be read: " + errnoText());
        if (r == 0)
            break;
        off += static_cast<size_t>(r);
    }
    bytes.resize(off);
    parse(std::move(bytes));
    if (!encrypted_)
        validateRecords(1);
    buildTags();
}

void TableImage::parse(std::string&& bytes)
{
    const std::string where = "Table " + path_ + ": ";
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 32)
        throw EXBaseError(where + "the file is too short to hold a table header (" + std::to_string(size) + " bytes)");
    versionByte_ = b[0];
    if (versionByte_ != 0x03 && versionByte_ != 0x30 && versionByte_ != 0xF5)
        throw EXBaseError(where + "the file is not a FoxPro or dBase table (version byte " + std::to_string(b[0])
                          + ")");
    lastUpdate_ = headerDate(b + 1);
    const uint32_t count = le32(b + 4);
    headerLength_ = le16(b + 8);
    recordLength_ = le16(b + 10);
    if (headerLength_ < 32 + 32 + 1)
        throw EXBaseError(where + "the header length " + std::to_string(headerLength_) + " is too small for one field");
    if (headerLength_ > size)
        throw EXBaseError(where + "the header length " + std::to_string(headerLength_)
                          + " runs past the end of the file (" + std::to_string(size) + " bytes)");
    if (b[15] > 1)
        throw EXBaseError(where + "the encryption flag " + std::to_string(b[15]) + " is not known");
    if (b[29] != 0x00 && b[29] != 0x03)
        throw EXBaseError(where + "the code page mark " + std::to_string(b[29])
                          + " is not Windows 1252, the only code page this program reads");
    std::vector<FieldDef> fields;
    size_t pos = 32;
    bool terminated = false;
    while (pos < headerLength_) {
        if (b[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > headerLength_)
            break;
        const unsigned char* d = b + pos;
        size_t nameLength = 0;
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        FieldDef f;
        f.name.assign(reinterpret_cast<const char*>(d), std::min<size_t>(nameLength, 11));
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        const uint32_t displacement = le32(d + 12);
        const std::string which = "field descriptor " + std::to_string(fields.size() + 1);
        if (nameLength > 10)
            throw EXBaseError(where + which + " is damaged: its name is not ended");
        if (versionByte_ == 0x30 && displacement != 0) {
            uint32_t expected = 1;
            for (const FieldDef& g : fields)
                expected += static_cast<uint32_t>(g.length);
            if (displacement != expected)
                throw EXBaseError(where + which + " (" + f.name + ") is damaged: it says the field lies at "
                                  + std::to_string(displacement) + ", not " + std::to_string(expected));
        }
        fields.push_back(f);
        pos += 32;
    }
    if (!terminated)
        throw EXBaseError(where + "the field descriptors are not ended within the header length "
                          + std::to_string(headerLength_));
    if (fields.empty())
        throw EXBaseError(where + "the header describes no field");
    try {
        for (FieldDef& f : fields) {
            if (f.type == 'M' || f.type == 'G' || f.type == 'B' || f.type == 'P')
                throw EXBaseError("field " + f.name + " has the memo type " + std::string(1, f.type)
                                  + ", which this program does not read");
        }
        layout_ = std::make_shared<RecordLayout>(fields);
    } catch (const EXBaseError& e) {
        throw EXBaseError(where + "a field descriptor is damaged: " + e.what());
    }
    if (layout_->RecordLength() != recordLength_)
        throw EXBaseError(where + "the record length " + std::to_string(recordLength_)
                          + " does not match its fields, which need " + std::to_string(layout_->RecordLength()));
    const uint64_t need = headerLength_ + static_cast<uint64_t>(count) * static_cast<uint64_t>(recordLength_);
    if (need > size)
        throw EXBaseError(where + "the record count " + std::to_string(count)
                          + " runs past the end of the file: the file holds "
                          + std::to_string((size - headerLength_) / static_cast<size_t>(recordLength_)) + " records");
    encrypted_ = b[15] == 0x01;
    blockOffset_ = pos + 1;
    if (encrypted_) {
        auto block = blockOffset_ < headerLength_ ? readBlock(b + blockOffset_, headerLength_ - blockOffset_)
                                                  : std::nullopt;
        if (!block)
            throw EXBaseError(where + "the table is encrypted in a form this program does not know");
        block_ = *block;
    }
    header_.assign(bytes, 0, headerLength_);
    count_ = count;
    // The records stay where the file image put them.
    bytes.resize(headerLength_ + static_cast<size_t>(count) * static_cast<size_t>(recordLength_));
    records_ = std::move(bytes);
    base_ = headerLength_;
}

void TableImage::validateRecords(uint32_t from) const
{
    const auto& fields = layout_->Fields();
    for (uint32_t r = from; r <= count_; ++r) {
        const char* rec = record(r);
        if (rec[0] != ' ' && rec[0] != '*')
            throw EXBaseError("Table " + path_ + ": record " + std::to_string(r)
                              + " is damaged (its delete flag is not blank or *)");
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef& f = fields[i];
            std::string_view v(rec + layout_->Offset(static_cast<int>(i)), static_cast<size_t>(f.length));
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
                throw EXBaseError("Table " + path_ + ": record " + std::to_string(r) + " is damaged: field " + f.name
                                  + " holds \"" + fromCp1252(v) + "\", which is not " + kind);
        }
    }
}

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
        try {
            tag->expression = Expression::Compile(t.expression, layout_);
        } catch (const EXBaseError& e) {
            throw EXBaseError("Table " + path_ + ": the index tag " + t.name + " cannot be built: " + e.what());
        }
        const char want = tag->keyType;
        if (tag->expression.Type() != want)
            throw EXBaseError("Table " + path_ + ": the index tag " + t.name + " needs a "
                              + (want == 'N' ? "numeric" : "text") + " key expression");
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
    const uint32_t n = static_cast<uint32_t>(tags_.size());
    parallelFor(
        n,
        [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i)
                fillTag(*tags_[i]);
        },
        1);
}

void TableImage::fillTag(Tag& tag)
{
    tag.order.clear();
    tag.resize(count_);
    for (uint32_t r = 1; r <= count_; ++r)
        tag.storeKey(r, record(r));
    std::vector<uint32_t> order(count_);
    if (tag.keyType == 'C') {
        // Sort on the first eight key bytes read big-endian, which orders
        // like the bytes themselves; only ties compare whole keys.
        struct Entry {
            uint64_t prefix;
            uint32_t recNo;
        };
        std::vector<Entry> entries(count_);
        const size_t n = std::min<size_t>(8, static_cast<size_t>(tag.keyLength));
        for (uint32_t r = 1; r <= count_; ++r) {
            std::string_view k = tag.key(r);
            uint64_t p = 0;
            for (size_t i = 0; i < 8; ++i)
                p = p << 8 | (i < n ? static_cast<unsigned char>(k[i]) : 0u);
            entries[r - 1] = {p, r};
        }
        TagLess full{&tag};
        std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            return full(a.recNo, b.recNo);
        });
        for (uint32_t i = 0; i < count_; ++i)
            order[i] = entries[i].recNo;
    } else {
        for (uint32_t r = 1; r <= count_; ++r)
            order[r - 1] = r;
        std::sort(order.begin(), order.end(), TagLess{&tag});
    }
    tag.order.insert(order.begin(), order.end());
}

void TableImage::unlock(const std::string& password)
{
    if (!encrypted_)
        return;
    TableKey k(password, block_.salt);
    if (!sameCheck(k.checkValue(), block_.check))
        throw EWrongPassword("Table " + path_ + ": the password does not open this encrypted table");
    if (key_)
        return;
    const size_t length = static_cast<size_t>(recordLength_);
    std::string plain(static_cast<size_t>(count_) * length, '\0');
    parallelFor(count_, [&](uint32_t from, uint32_t to) {
        for (uint32_t r = from; r < to; ++r)
            k.cryptRecord(record(r + 1), plain.data() + static_cast<size_t>(r) * length, length, block_.nonce, r + 1);
    });
    std::swap(records_, plain);
    const size_t oldBase = base_;
    base_ = 0;
    try {
        validateRecords(1);
        key_ = k;
        fillTags();
    } catch (...) {
        std::swap(records_, plain);
        base_ = oldBase;
        key_.reset();
        for (auto& tag : tags_)
            tag->order.clear();
        throw;
    }
    ++version_;
}

void TableImage::writeAt(uint64_t offset, const void* data, size_t size)
{
    if (!writable_)
        throw EXBaseError("Table " + path_ + ": the file is read-only");
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t w = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            throw EXBaseError("Table " + path_ + ": cannot write: " + errnoText());
        done += static_cast<size_t>(w);
    }
}

void TableImage::touchHeader()
{
    Date d = today();
    if (d == lastUpdate_)
        return;
    char b[3];
    putDate(b, d);
    writeAt(1, b, 3);
    std::memcpy(&header_[1], b, 3);
    lastUpdate_ = d;
}

void TableImage::writeRecord(uint32_t recNo, std::string_view bytes)
{
    if (recNo < 1 || recNo > count_ || bytes.size() != static_cast<size_t>(recordLength_))
        throw EXBaseError("Table " + path_ + ": record " + std::to_string(recNo) + " cannot be written");
    if (!readable())
        throw EXBaseError("Table " + path_ + ": the table is encrypted and its password has not been given");
    std::string stored(bytes);
    if (encrypted_)
        key_->cryptRecord(stored.data(), stored.size(), block_.nonce, recNo);
    writeAt(headerLength_ + static_cast<uint64_t>(recNo - 1) * static_cast<uint64_t>(recordLength_), stored.data(),
            stored.size());
    char* mem = records_.data() + base_ + static_cast<size_t>(recNo - 1) * static_cast<size_t>(recordLength_);
    std::memcpy(mem, bytes.data(), bytes.size());
    for (auto& tag : tags_) {
        // The entry leaves the order under its old key and comes back under
        // the new one.
        std::string oldText;
        long double oldNumber = 0;
        if (tag->keyType == 'N')
            oldNumber = tag->numberKeys[recNo];
        else
            oldText.assign(tag->key(recNo));
        auto it = tag->order.find(recNo);
        tag->storeKey(recNo, mem);
        const bool same = tag->keyType == 'N' ? oldNumber == tag->numberKeys[recNo] : oldText == tag->key(recNo);
        if (same)
            continue;
        if (it != tag->order.end())
            tag->order.erase(it);
        tag->order.insert(recNo);
    }
    ++version_;
    touchHeader();
}

void TableImage::writeDeleteFlag(uint32_t recNo, bool deleted)
{
    if (recNo < 1 || recNo > count_)
        throw EXBaseError("Table " + path_ + ": record " + std::to_string(recNo) + " does not exist");
    const char flag = deleted ? '*' : ' ';
    writeAt(headerLength_ + static_cast<uint64_t>(recNo - 1) * static_cast<uint64_t>(recordLength_), &flag, 1);
    records_[base_ + static_cast<size_t>(recNo - 1) * static_cast<size_t>(recordLength_)] = flag;
    ++version_;
    touchHeader();
}

uint32_t TableImage::appendRecord(std::string_view bytes)
{
    if (bytes.size() != static_cast<size_t>(recordLength_))
        throw EXBaseError("Table " + path_ + ": a record of the wrong length cannot be appended");
    if (!readable())
        throw EXBaseError("Table " + path_ + ": the table is encrypted and its password has not been given");
    const uint32_t recNo = count_ + 1;
    std::string stored(bytes);
    stored[0] = ' ';
    if (encrypted_)
        key_->cryptRecord(stored.data(), stored.size(), block_.nonce, recNo);
    const uint64_t at = headerLength_ + static_cast<uint64_t>(count_) * static_cast<uint64_t>(recordLength_);
    // Record, end mark, then the count: a break between them leaves the file
    // as it was before the append.
    writeAt(at, stored.data(), stored.size());
    const char eof = 0x1A;
    writeAt(at + stored.size(), &eof, 1);
    char cnt[4];
    put32(cnt, recNo);
    writeAt(4, cnt, 4);
    std::memcpy(&header_[4], cnt, 4);
    records_.append(bytes);
    records_[records_.size() - bytes.size()] = ' ';
    count_ = recNo;
    for (auto& tag : tags_) {
        tag->resize(count_);
        tag->storeKey(recNo, record(recNo));
        tag->order.insert(recNo);
    }
    ++version_;
    touchHeader();
    return recNo;
}

void TableImage::rewrite(Rewrite kind, const std::string& password)
{
    if (!readable())
        throw EXBaseError("Table " + path_ + ": the table is encrypted and its password has not been given");
    std::vector<uint32_t> keep;
    if (kind != Rewrite::Zap) {
        for (uint32_t r = 1; r <= count_; ++r)
            if (kind == Rewrite::Encrypt || record(r)[0] != '*')
                keep.push_back(r);
    }
    const uint32_t n = static_cast<uint32_t>(keep.size());
    std::string header;
    bool encrypted = encrypted_;
    CryptoBlock block = block_;
    std::optional<TableKey> key = key_;
    size_t blockOffset = blockOffset_;
    if (kind == Rewrite::Encrypt) {
        encrypted = true;
        block = newBlock(password);
        key.emplace(password, block.salt);
        header = standardHeader(*layout_, n, true, &block);
        blockOffset = 32 + 32 * layout_->Fields().size() + 1;
    } else {
        header = header_;
        put32(&header[4], n);
        putDate(&header[1], today());
        if (encrypted) {
            // Records get new numbers, so they get a new nonce too: no
            // keystream of the old file is used again.
            block.nonce = randomBytes16();
            writeBlock(reinterpret_cast<unsigned char*>(&header[blockOffset]), block);
        }
    }
    std::string plain;
    plain.reserve(static_cast<size_t>(n) * static_cast<size_t>(recordLength_));
    for (uint32_t r : keep)
        plain.append(record(r), static_cast<size_t>(recordLength_));
    std::string file = header;
    file.reserve(header.size() + plain.size() + 1);
    for (uint32_t i = 0; i < n; ++i) {
        std::string rec = plain.substr(static_cast<size_t>(i) * static_cast<size_t>(recordLength_),
                                       static_cast<size_t>(recordLength_));
        if (encrypted)
            key->cryptRecord(rec.data(), rec.size(), block.nonce, i + 1);
        file += rec;
    }
    file += static_cast<char>(0x1A);
    if (!writable_)
        throw EXBaseError("Table " + path_ + ": the file is read-only");
    TempFile tmp(path_);
    tmp.write(file);
    tmp.commit();

    header_ = std::move(header);
    headerLength_ = static_cast<uint32_t>(header_.size());
    versionByte_ = static_cast<unsigned char>(header_[0]);
    lastUpdate_ = headerDate(reinterpret_cast<const unsigned char*>(header_.data()) + 1);
    records_ = std::move(plain);
    base_ = 0;
    count_ = n;
    encrypted_ = encrypted;
    block_ = block;
    key_ = std::move(key);
    blockOffset_ = blockOffset;
    reopenFile();
    buildTags();
    ++version_;
    ++generation_;
}

} // namespace kemto::xbase::detail
