/*
 * Reads, checks and builds the header at the front of a table file: 32 fixed bytes, a 32-byte
 * descriptor per field, the 0x0D that ends them and, in an encrypted table, the block behind it.
 * parseHeader takes the leading bytes, as many as headerReadLength gives, and returns a Header;
 * checkSize and checkHeaderSeal then test that Header against the file size and the key. newHeader
 * builds the bytes of a new table and leaves digest and seal to restamp, which also renews count
 * and date in an existing prefix. sameShape compares two prefixes apart from the parts that
 * restamping changes.
 */
#include "platform/xbase/header.h"

#include "platform/xbase/errors.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace kemto::xbase::detail {

namespace {

// Bytes that newHeader reserves after the 0x0D. An encrypted table's block is written into this
// space, so it has to fit there.
constexpr size_t backlinkSize = 263;
constexpr size_t countAt = 4;
constexpr size_t counterAt = 16;
// Digest and seal inside the block, as crypto.cpp lays it out.
constexpr size_t blockStampAt = 38, blockStampLength = 32;

[[noreturn]] void damaged(const std::string& path, const std::string& what)
{
    throw ETableDamaged("Table " + path + " is damaged: " + what);
}

std::string n(uint64_t v) { return std::to_string(v); }

} // namespace

uint32_t le32(const void* v)
{
    const auto* p = static_cast<const unsigned char*>(v);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t le16(const void* v)
{
    // Put together byte by byte, so neither alignment nor the machine's byte order matters: the
    // bytes 88 01 (hex) give 0x0188, which is 392.
    const auto* p = static_cast<const unsigned char*>(v);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void put32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

void put16(char* p, uint32_t v)
{
    // Only the low 16 bits are kept and a larger value is cut without an error, so callers pass at
    // most 65535.
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
}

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
    // 124 gives 2024, 24 gives 2024, 69 gives 2069, 70 gives 1970 and 99 gives 1999.
    int year = yy >= 100 ? 1900 + yy : (yy < 70 ? 2000 + yy : 1900 + yy);
    int month = p[1], day = p[2];
    using namespace std::chrono;
    // An impossible date, such as month 0 or 30 February, becomes an empty Date instead of an
    // error, so it does not keep the table from being read.
    if (!year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}}
             .ok())
        return {};
    return {year, month, day};
}

void putDate(char* p, const Date& d)
{
    // headerDate reads this two-digit form back unchanged for the years 1970 to 2069.
    p[0] = static_cast<char>(d.year % 100);
    p[1] = static_cast<char>(d.month);
    p[2] = static_cast<char>(d.day);
}

size_t headerReadLength(const unsigned char* first32, uint64_t size)
{
    // Enough for 255 field descriptors and the seal field's, the 0x0D and a
    // block after it.
    const size_t scan = 32 + 32 * 256 + 1 + cryptoBlockSize;
    // The header's own length is not yet checked here, so it can only raise the amount above the
    // scan length, and the file size caps both.
    const size_t want = std::max<size_t>(le16(first32 + 8), scan);
    return static_cast<size_t>(std::min<uint64_t>(size, want));
}

Header parseHeader(std::string_view bytes, uint64_t size, const std::string& path)
{
    const std::string where = "Table " + path + ": ";
    if (size < 32 || bytes.size() < 32)
        damaged(path, "the file is too short to hold a table header (" + n(size) + " bytes)");
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    Header h;

    // An encrypted table's block lies right after the descriptors' 0x0D. It
    // is looked for before any figure of the header is believed, so that a
    // damaged header is told as such and not as whatever its figures say.
    BlockKind kind = BlockKind::None;
    // A table has up to 255 fields of its own; an encrypted one adds its
    // seal field.
    for (size_t pos = 32; pos + 1 < bytes.size() && pos <= 32 + 32 * 256; pos += 32) {
        // Only a 0x0D where a descriptor would start counts. One without a block behind it does
        // not end the search.
        if (b[pos] != 0x0D)
            continue;
        kind = blockKind(b + pos + 1, bytes.size() - pos - 1);
        if (kind != BlockKind::None) {
            h.blockAt = pos + 1;
            break;
        }
    }
    if (kind == BlockKind::Earlier)
        throw EXBaseError(where
                          + "the table is encrypted in an earlier form of this program's tables, whose records "
                            "carry no seal; that form is no longer read, so the table must be made anew");
    // An encryption flag with no block found ends here too, so such a table is never taken for a
    // plain one.
    if (kind == BlockKind::Unknown || (kind == BlockKind::None && b[15] == 0x01))
        damaged(path, "its header is damaged, or the table is encrypted in a form this program does not know");
    if (kind == BlockKind::Current) {
        h.block = readBlock(b + h.blockAt);
        // The digest needs no key, so a changed byte is found before one is at hand; the keyed
        // seal waits for checkHeaderSeal.
        if (!sameBytes(headerDigest(coveredHeader(bytes, h.blockAt)), h.block.digest))
            damaged(path, "its header fails its check (a byte of it was changed)");
        if (b[15] != 0x01)
            damaged(path, "its header carries a seal but says the table is not encrypted");
        h.sealed = true;
    }

    h.version = b[0];
    if (h.version != 0x03 && h.version != 0x30 && h.version != 0xF5)
        throw EXBaseError(where + "the file is not a FoxPro or dBase table (version byte " + n(b[0]) + ")");
    h.lastUpdate = headerDate(b + 1);
    h.count = le32(b + countAt);
    h.headerLength = le16(b + 8);
    h.fileRecordLength = le16(b + 10);
    h.changeCounter = le32(b + counterAt);
    if (h.headerLength < 32 + 32 + 1)
        damaged(path, "the header length " + n(h.headerLength) + " is too small for one field");
    // From here on each index below headerLength lies inside bytes, which the descriptor walk
    // relies on. checkSize in turn relies on the header being no longer than the file.
    if (h.headerLength > size || h.headerLength > bytes.size())
        damaged(path,
                "the header length " + n(h.headerLength) + " runs past the end of the file (" + n(size) + " bytes)");
    if (b[15] > 1)
        throw EXBaseError(where + "the encryption flag " + n(b[15]) + " is not known");
    if (b[29] != 0x00 && b[29] != 0x03)
        throw EXBaseError(where + "the code page mark " + n(b[29])
                          + " is not Windows 1252, the only code page this program reads");
    std::vector<FieldDef> fields;
    std::vector<unsigned char> flags;
    size_t pos = 32;
    bool terminated = false;
    while (pos < h.headerLength) {
        if (b[pos] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor that would cross the header length ends the walk with terminated still
        // false, which raises the error below.
        if (pos + 32 > h.headerLength)
            break;
        const unsigned char* d = b + pos;
        size_t nameLength = 0;
        // The count reaches 11 only when none of the name's 11 bytes is zero, so the longest
        // accepted name has 10 characters.
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        FieldDef f;
        f.name.assign(reinterpret_cast<const char*>(d), std::min<size_t>(nameLength, 11));
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        const uint32_t displacement = le32(d + 12);
        const std::string which = "field descriptor " + n(fields.size() + 1);
        if (nameLength > 10)
            throw EXBaseError(where + which + " is damaged: its name is not ended");
        // Offsets start at 1 because the delete flag comes first: after fields of 10 and 8 bytes
        // the third must lie at 19. A displacement of zero is accepted as not given.
        if (h.version == 0x30 && displacement != 0) {
            uint32_t expected = 1;
            for (const FieldDef& g : fields)
                expected += static_cast<uint32_t>(g.length);
            if (displacement != expected)
                throw EXBaseError(where + which + " (" + f.name + ") is damaged: it says the field lies at "
                                  + n(displacement) + ", not " + n(expected));
        }
        fields.push_back(f);
        flags.push_back(d[18]);
        pos += 32;
    }
    if (!terminated)
        throw EXBaseError(where + "the field descriptors are not ended within the header length " + n(h.headerLength));
    if (h.sealed) {
        // The block search ran without regard to the header length; this makes sure that it and
        // the descriptor walk stopped at the same 0x0D.
        if (pos + 1 != h.blockAt)
            damaged(path, "its seal block does not follow its field descriptors");
        const bool sealField = !fields.empty() && fields.back().name == sealFieldName
                               && fields.back().type == sealFieldType
                               && fields.back().length == static_cast<int>(sealFieldLength)
                               && flags.back() == systemFieldFlags;
        if (!sealField)
            damaged(path, "its records lack the seal field an encrypted table ends them with");
        // Taken out so that the layout shows only the table's own fields, while fileRecordLength
        // still counts the seal's bytes.
        fields.pop_back();
    }
    if (fields.empty())
        throw EXBaseError(where + "the header describes no field");
    // Errors from the memo check and from building the layout do not know the file, so they are
    // raised again with its path in front.
    try {
        for (FieldDef& f : fields) {
            if (f.type == 'M' || f.type == 'G' || f.type == 'B' || f.type == 'P')
                throw EXBaseError("field " + f.name + " has the memo type " + std::string(1, f.type)
                                  + ", which this program does not read");
        }
        h.layout = std::make_shared<RecordLayout>(fields);
    } catch (const EXBaseError& e) {
        throw EXBaseError(where + "a field descriptor is damaged: " + e.what());
    }
    // RecordLength includes the delete flag: fields of 10 and 8 bytes need 19, and an encrypted
    // table adds sealFieldLength to that.
    const int need = h.layout->RecordLength() + (h.sealed ? static_cast<int>(sealFieldLength) : 0);
    if (need != h.fileRecordLength)
        throw EXBaseError(where + "the record length " + n(static_cast<uint64_t>(h.fileRecordLength))
                          + " does not match its fields, which need " + n(static_cast<uint64_t>(need)));
    h.bytes.assign(bytes.substr(0, h.headerLength));
    return h;
}

void checkSize(const Header& h, uint64_t size, int firstTrailing, const std::string& path)
{
    const uint64_t length = static_cast<uint64_t>(h.fileRecordLength);
    // Cannot wrap below zero, and length cannot be zero, because parseHeader has refused such
    // headers; this must run after it.
    const uint64_t area = size - h.headerLength;
    // Multiplied in 64 bits, since a 32-bit count times the record length can exceed 32 bits.
    const uint64_t need = static_cast<uint64_t>(h.count) * length;
    const std::string holds = "its " + n(size) + " bytes hold " + n(area / length) + " whole records of " + n(length)
                              + " bytes after the header of " + n(h.headerLength) + " bytes";
    if (need > area)
        damaged(path, "the record count " + n(h.count) + " runs past the end of the file: " + holds);
    // With 5 records of 19 bytes, need is 95. An area of 96 passes if the extra byte is 0x1A; 110
    // leaves 15 bytes and passes as a cut append unless they start with 0x1A; 115 leaves 20, more
    // than one record, and is refused.
    const uint64_t trailing = area - need;
    if (trailing == 0 || (trailing == 1 && firstTrailing == 0x1A))
        return;
    if (firstTrailing == 0x1A)
        damaged(path, n(trailing - 1) + " bytes follow the end mark after its last record (record " + n(h.count) + ")");
    if (trailing <= length)
        return; // an append cut short: the next one writes over it
    damaged(path, "the record count " + n(h.count) + " is lower than the file holds: " + holds
                      + ", and an append cut short leaves at most one record uncounted");
}

void checkHeaderSeal(const Header& h, const TableKey& key, const std::string& path)
{
    // Meant for a sealed header only: blockAt and block are filled in by parseHeader just for
    // those.
    if (!sameBytes(key.headerSeal(coveredHeader(h.bytes, h.blockAt)), h.block.seal))
        damaged(path, "its header fails its seal (its record count or layout was changed)");
}

std::string newHeader(const RecordLayout& layout, uint32_t count, const CryptoBlock* block, const TableKey* key)
{
    // The block alone decides whether the table is encrypted. A key must come with it, because
    // restamp uses the key without testing it.
    const bool sealed = block != nullptr;
    const size_t fields = layout.Fields().size() + (sealed ? 1 : 0);
    // Three fields give 32 + 96 + 1 + 263 = 392 bytes; encrypted, the seal field's descriptor
    // makes it 424.
    const size_t headerLength = 32 + 32 * fields + 1 + backlinkSize;
    const int recordLength = layout.RecordLength() + (sealed ? static_cast<int>(sealFieldLength) : 0);
    std::string h(headerLength, '\0');
    h[0] = static_cast<char>(0x30);
    putDate(&h[1], today());
    put32(&h[countAt], count);
    put16(&h[8], static_cast<uint32_t>(headerLength));
    put16(&h[10], static_cast<uint32_t>(recordLength));
    h[15] = sealed ? 0x01 : 0x00;
    h[29] = 0x03;
    auto describe = [&](size_t i, std::string_view name, char type, int offset, int length, int decimals) {
        char* d = &h[32 + 32 * i];
        // At most 10 bytes are copied into the zeroed header, so the eleventh stays zero and ends
        // the name as parseHeader demands.
        std::memcpy(d, name.data(), std::min<size_t>(name.size(), 10));
        d[11] = type;
        put32(d + 12, static_cast<uint32_t>(offset));
        d[16] = static_cast<char>(length);
        d[17] = static_cast<char>(decimals);
    };
    for (size_t i = 0; i < layout.Fields().size(); ++i) {
        const FieldDef& f = layout.Fields()[i];
        describe(i, f.name, f.type, layout.Offset(static_cast<int>(i)), f.length, f.decimals);
    }
    if (sealed) {
        // The seal field comes last, right behind the table's own fields, which is where
        // parseHeader looks for it.
        describe(fields - 1, sealFieldName, sealFieldType, layout.RecordLength(), static_cast<int>(sealFieldLength), 0);
        h[32 + 32 * (fields - 1) + 18] = static_cast<char>(systemFieldFlags);
    }
    h[32 + 32 * fields] = 0x0D;
    if (sealed) {
        // Carries just the two members that restamp reads. The block has to be in place first,
        // because restamp reads it back from the prefix.
        Header shape;
        shape.sealed = true;
        shape.blockAt = 32 + 32 * fields + 1;
        writeBlock(reinterpret_cast<unsigned char*>(&h[shape.blockAt]), *block);
        restamp(h, shape, count, key);
    }
    return h;
}

void restamp(std::string& prefix, const Header& shape, uint32_t count, const TableKey* key)
{
    // Count and date go in before the digest and seal are computed, so that both are taken over
    // the header as it will stand in the file.
    put32(&prefix[countAt], count);
    putDate(&prefix[1], today());
    if (!shape.sealed)
        return;
    auto* area = reinterpret_cast<unsigned char*>(&prefix[shape.blockAt]);
    // Read back from the prefix so that the rest of the block is carried over and only digest and
    // seal are replaced.
    CryptoBlock block = readBlock(area);
    const std::string covered = coveredHeader(prefix, shape.blockAt);
    block.digest = headerDigest(covered);
    block.seal = key->headerSeal(covered);
    writeBlock(area, block);
}

bool sameShape(std::string_view a, std::string_view b, const Header& shape)
{
    const size_t length = shape.prefixLength();
    // A prefix too short to compare counts as a different shape and is not read past its end.
    if (a.size() < length || b.size() < length)
        return false;
    auto skip = [&](size_t i) {
        // Bytes 1 to 7 hold the date and the count, 16 to 19 the change counter. With a block at
        // 161, bytes 199 to 230 hold digest and seal. All of these may differ between two states
        // of the same table.
        return (i >= 1 && i < 8) || (i >= counterAt && i < counterAt + 4)
               || (shape.sealed && i >= shape.blockAt + blockStampAt
                   && i < shape.blockAt + blockStampAt + blockStampLength);
    };
    for (size_t i = 0; i < length; ++i)
        if (!skip(i) && a[i] != b[i])
            return false;
    return true;
}

} // namespace kemto::xbase::detail
