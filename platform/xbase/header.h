#pragma once
// The table header: how the engine reads it, checks it against the file,
// and writes it. Internal to the engine.
//
// Size rule. A table file is its header, `count` records and the end mark
// 0x1A. The count, the header length and the record length are checked
// against the file's size before any record is read. Two endings besides the
// sound one are accepted, both what an append cut short leaves: no end mark
// (the process stopped after writing the count), or up to one record's worth
// of bytes that do not begin with the end mark (it stopped after writing the
// record, before the count). Such a leftover is not part of the table and
// the next append writes over it. Anything else after the last record is an
// error naming the count and what the size holds.
//
// Change counter. Bytes 16-19 (reserved for multi-user use in the dBase
// header) count the writes in place; a copy of the program reading the table
// compares them with what it saw last to learn that records changed.

#include "platform/xbase/crypto.h"
#include "platform/xbase/record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kemto::xbase::detail {

// FoxPro's own limit; a table this large is not loaded (the engine keeps
// every record in memory) and none grows past it.
constexpr uint64_t maxTableBytes = uint64_t{2} << 30;

uint32_t le32(const void* p);
uint16_t le16(const void* p);
void put32(char* p, uint32_t v);
void put16(char* p, uint32_t v);

Date headerDate(const unsigned char* p);
void putDate(char* p, const Date& d);
Date today();

struct Header {
    std::string bytes; // headerLength bytes, as in the file
    unsigned char version = 0x30;
    uint32_t count = 0;
    uint32_t headerLength = 0;
    int fileRecordLength = 0; // in the file; an encrypted table's includes the seal field
    Date lastUpdate;
    uint32_t changeCounter = 0;
    std::shared_ptr<const RecordLayout> layout; // the fields the layers above see
    bool sealed = false;
    size_t blockAt = 0; // the crypto block, right after the 0x0D
    CryptoBlock block;

    // The leading bytes that every write of the count rewrites (whole, in
    // one write): an encrypted table's up to the end of its block.
    size_t prefixLength() const { return sealed ? blockAt + cryptoBlockSize : 32; }
    uint64_t recordAt(uint32_t recNo) const
    {
        return headerLength + static_cast<uint64_t>(recNo - 1) * static_cast<uint64_t>(fileRecordLength);
    }
};

// How many leading bytes of a file of `size` bytes to read so that the
// header (and an encrypted table's block) can be parsed; first32 are the
// file's first 32 bytes.
size_t headerReadLength(const unsigned char* first32, uint64_t size);

// Parses and checks the header in `bytes` (the file's leading bytes, at least
// headerReadLength of them). An encrypted table's digest is checked before
// anything else is believed: a header that fails it raises ETableDamaged.
Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& path);

// The size rule above; raises ETableDamaged naming both figures.
// firstTrailing: the byte after the counted records, -1 when there is none.
void checkSize(const Header& header, uint64_t fileSize, int firstTrailing, const std::string& path);

// The keyed seal of an encrypted table's header (the password is known by
// then); ETableDamaged when it fails.
void checkHeaderSeal(const Header& header, const TableKey& key, const std::string& path);

// A new header (version 0x30, code page 1252) for the visible layout; with a
// block and key, an encrypted table's, its seal field added and sealed.
std::string newHeader(const RecordLayout& layout, uint32_t count, const CryptoBlock* block, const TableKey* key);
// Count, date and (for an encrypted table) digest and seal, in the bytes of
// a header prefix (prefixLength bytes at least).
void restamp(std::string& prefix, const Header& shape, uint32_t count, const TableKey* key);

// The two prefixes agree on everything but count, date, counter, digest and
// seal: the same table, written since.
bool sameShape(std::string_view a, std::string_view b, const Header& shape);

} // namespace kemto::xbase::detail
