#include "platform/xbase/crypto.h"

#include "platform/xbase/errors.h"

#include <sodium.h>

#include <cstring>

namespace kemto::xbase::detail {

namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EXBaseError("The encryption library could not be started");
}

constexpr char kdfContext[crypto_kdf_CONTEXTBYTES + 1] = "KMTXTABL";
constexpr unsigned char magic[5] = {'K', 'M', 'T', 'X', 1};

} // namespace

TableKey::TableKey(const std::string& password, const std::array<unsigned char, 16>& salt)
{
    ensureSodium();
    unsigned char master[crypto_kdf_KEYBYTES];
    crypto_generichash(master, sizeof master, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       salt.data(), salt.size());
    crypto_kdf_derive_from_key(recordKey_.data(), recordKey_.size(), 1, kdfContext, master);
    crypto_kdf_derive_from_key(checkKey_.data(), checkKey_.size(), 2, kdfContext, master);
    sodium_memzero(master, sizeof master);
}

TableKey::~TableKey()
{
    sodium_memzero(recordKey_.data(), recordKey_.size());
    sodium_memzero(checkKey_.data(), checkKey_.size());
}

std::array<unsigned char, 16> TableKey::checkValue() const
{
    static const char label[] = "Conversion Kemto table key check";
    std::array<unsigned char, 16> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(label), sizeof label - 1,
                       checkKey_.data(), checkKey_.size());
    return out;
}

void TableKey::cryptRecord(char* record, size_t length, const std::array<unsigned char, 16>& nonce,
                           uint64_t recNo) const
{
    cryptRecord(record, record, length, nonce, recNo);
}

void TableKey::cryptRecord(const char* in, char* out, size_t length, const std::array<unsigned char, 16>& nonce,
                           uint64_t recNo) const
{
    if (length == 0)
        return;
    out[0] = in[0];
    if (length < 2)
        return;
    unsigned char n[crypto_stream_xchacha20_NONCEBYTES];
    static_assert(sizeof n == 24);
    std::memcpy(n, nonce.data(), 16);
    for (int i = 0; i < 8; ++i)
        n[16 + i] = static_cast<unsigned char>(recNo >> (8 * i));
    crypto_stream_xchacha20_xor(reinterpret_cast<unsigned char*>(out) + 1,
                                reinterpret_cast<const unsigned char*>(in) + 1, length - 1, n, recordKey_.data());
}

std::array<unsigned char, 16> randomBytes16()
{
    ensureSodium();
    std::array<unsigned char, 16> out{};
    randombytes_buf(out.data(), out.size());
    return out;
}

CryptoBlock newBlock(const std::string& password)
{
    CryptoBlock b;
    b.salt = randomBytes16();
    b.nonce = randomBytes16();
    b.check = TableKey(password, b.salt).checkValue();
    return b;
}

void writeBlock(unsigned char* area, const CryptoBlock& b)
{
    area[0] = 0x00;
    std::memcpy(area + 1, magic, sizeof magic);
    std::memcpy(area + 6, b.salt.data(), 16);
    std::memcpy(area + 22, b.nonce.data(), 16);
    std::memcpy(area + 38, b.check.data(), 16);
}

std::optional<CryptoBlock> readBlock(const unsigned char* area, size_t available)
{
    if (available < cryptoBlockSize || area[0] != 0x00 || std::memcmp(area + 1, magic, sizeof magic) != 0)
        return std::nullopt;
    CryptoBlock b;
    std::memcpy(b.salt.data(), area + 6, 16);
    std::memcpy(b.nonce.data(), area + 22, 16);
    std::memcpy(b.check.data(), area + 38, 16);
    return b;
}

bool sameCheck(const std::array<unsigned char, 16>& a, const std::array<unsigned char, 16>& b)
{
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace kemto::xbase::detail
