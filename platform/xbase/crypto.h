#pragma once
// Table passwords on libsodium. An encrypted table keeps, in the backlink
// area of its header after the leading 0x00, a block:
//   "KMTX", format version 1, salt (16), table nonce (16), key check (16).
// Key: BLAKE2b of the password keyed with the salt, split by crypto_kdf into
// a record key and a check key. Each record after its delete flag is XORed
// with XChaCha20 under the record key and the nonce table nonce || recNo
// (little-endian, the nonce's last eight bytes). Internal to the engine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kemto::xbase::detail {

constexpr size_t cryptoBlockSize = 1 + 4 + 1 + 16 + 16 + 16;

struct CryptoBlock {
    std::array<unsigned char, 16> salt{};
    std::array<unsigned char, 16> nonce{};
    std::array<unsigned char, 16> check{};
};

class TableKey {
public:
    TableKey(const std::string& password, const std::array<unsigned char, 16>& salt);
    ~TableKey();
    TableKey(const TableKey&) = default;
    TableKey& operator=(const TableKey&) = default;

    std::array<unsigned char, 16> checkValue() const;
    // XORs the record bytes after the delete flag, in place.
    void cryptRecord(char* record, size_t length, const std::array<unsigned char, 16>& nonce, uint64_t recNo) const;
    // The same from `in` into `out` (the delete flag copied as it is).
    void cryptRecord(const char* in, char* out, size_t length, const std::array<unsigned char, 16>& nonce,
                     uint64_t recNo) const;

private:
    std::array<unsigned char, 32> recordKey_{};
    std::array<unsigned char, 32> checkKey_{};
};

std::array<unsigned char, 16> randomBytes16();
// A fresh block (salt, nonce) for the key made from password; check filled in.
CryptoBlock newBlock(const std::string& password);
void writeBlock(unsigned char* backlink, const CryptoBlock& block);
// nullopt when the area holds no block of ours.
std::optional<CryptoBlock> readBlock(const unsigned char* backlink, size_t available);
bool sameCheck(const std::array<unsigned char, 16>& a, const std::array<unsigned char, 16>& b);

} // namespace kemto::xbase::detail
