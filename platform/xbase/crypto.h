#pragma once
// Sealed tables on libsodium. Internal to the engine.
//
// Header. An encrypted table sets byte 15 to 0x01 and keeps, in the backlink
// area right after its leading 0x00, a block:
//   "KMTX", format 2, salt (16), key check (16), header digest (16),
//   header seal (16).
// Digest and seal cover the header from byte 0 to the end of the block (the
// record count, the lengths, the flags and every field descriptor), with the
// last-update date (bytes 1-3), the change counter (bytes 16-19) and the
// digest and seal themselves taken as zero. The digest is plain BLAKE2b: it
// tells a damaged header from a wrong password before any key is known. The
// seal is BLAKE2b keyed with the header key: it catches a header changed on
// purpose (a count lowered to hide the last records) by whoever lacks the
// password.
//
// Records. The last field of an encrypted table is a hidden system field,
// as FoxPro keeps its _NullFlags: `_KMTSEAL`, type '0', flagged as a system
// field, 40 bytes: the record's nonce (24 random bytes, new on every write)
// and its Poly1305 tag (16). The fields are encrypted with
// XChaCha20-Poly1305 under the record key; the table's salt, the record
// number and the delete flag (kept in clear for other readers' sake) are
// bound in as additional data. So a record can be neither altered nor moved
// to another place or another table unnoticed, and no two writes share
// keystream. The layers above never see the field: the engine's record
// layout ends before it.
//
// Key: BLAKE2b of the password keyed with the salt, split by crypto_kdf into
// the record key, the check key and the header key. The password is a
// program setting, not a user secret, so a slow derivation buys nothing.
//
// Format 1 (one table nonce, records XORed with XChaCha20 and not
// authenticated) was never in a released copy; such a table is named and
// refused, not converted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kemto::xbase::detail {

constexpr size_t nonceLength = 24;
constexpr size_t tagLength = 16;
// The hidden system field that closes every record of an encrypted table.
constexpr size_t sealFieldLength = nonceLength + tagLength;
inline constexpr const char* sealFieldName = "_KMTSEAL";
constexpr char sealFieldType = '0';
constexpr unsigned char systemFieldFlags = 0x05; // system column, binary

// The block after the backlink's leading 0x00 (that byte included).
constexpr size_t cryptoBlockSize = 1 + 4 + 1 + 16 * 4;

using Bytes16 = std::array<unsigned char, 16>;

struct CryptoBlock {
    Bytes16 salt{};
    Bytes16 check{};
    Bytes16 digest{};
    Bytes16 seal{};
};

enum class BlockKind {
    None,    // no block of ours
    Earlier, // format 1, no longer read
    Unknown, // our mark, a format this build does not know
    Current,
};

BlockKind blockKind(const unsigned char* area, size_t available);
CryptoBlock readBlock(const unsigned char* area);
void writeBlock(unsigned char* area, const CryptoBlock& block);

// The header bytes that digest and seal cover: header[0, blockAt +
// cryptoBlockSize) with the date, the change counter, the digest and the
// seal zeroed. blockAt: offset of the block (the backlink's first byte).
std::string coveredHeader(std::string_view header, size_t blockAt);
Bytes16 headerDigest(std::string_view covered);

class TableKey {
public:
    TableKey(const std::string& password, const Bytes16& salt);
    ~TableKey();
    TableKey(const TableKey&) = default;
    TableKey& operator=(const TableKey&) = default;

    Bytes16 checkValue() const;
    Bytes16 headerSeal(std::string_view covered) const;

    // plain: the record as the layers above see it (delete flag first,
    // `length` bytes). stored: length + sealFieldLength bytes, the fields
    // encrypted under a fresh random nonce.
    void seal(const char* plain, size_t length, uint64_t recNo, char* stored) const;
    // The reverse; false when the record fails its seal (nothing usable is
    // left in plain then).
    bool open(const char* stored, size_t length, uint64_t recNo, char* plain) const;

private:
    void additionalData(unsigned char* ad, uint64_t recNo, char deleteFlag) const;
    Bytes16 salt_{};
    std::array<unsigned char, 32> recordKey_{};
    std::array<unsigned char, 32> checkKey_{};
    std::array<unsigned char, 32> headerKey_{};
};

Bytes16 randomBytes16();
// A fresh block (new salt) for the key made from password, check filled in.
CryptoBlock newBlock(const std::string& password);
bool sameBytes(const Bytes16& a, const Bytes16& b);

} // namespace kemto::xbase::detail
