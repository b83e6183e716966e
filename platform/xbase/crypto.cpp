/*
 * Seals and opens the records of an encrypted table and handles the key block in its header. A
 * TableKey turns password and salt into three keys: one encrypts records, one yields the check
 * value, one seals the header. For a new table newBlock() supplies salt and check, while digest
 * and seal stay zero until the finished header has gone through coveredHeader(). When a table is
 * opened, blockKind() must say Current before readBlock() is used, since readBlock() tests nothing
 * itself.
 */
#include "platform/xbase/crypto.h"

#include "platform/xbase/errors.h"

#include <sodium.h>

#include <cstring>

#include <pthread.h>

namespace kemto::xbase::detail {

namespace {

// A local static runs sodium_init() once even when several threads arrive together. A failed start
// is remembered, so later calls throw as well.
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EXBaseError("The encryption library could not be started");
}

constexpr char kdfContext[crypto_kdf_CONTEXTBYTES + 1] = "KMTXTABL";
constexpr unsigned char mark[4] = {'K', 'M', 'T', 'X'};
constexpr unsigned char currentFormat = 2;
constexpr unsigned char earlierFormat = 1;

// Offsets inside the block.
constexpr size_t saltAt = 6, checkAt = 22, digestAt = 38, sealAt = 54;
// Header bytes that change without the table changing: last-update date and
// the change counter other copies watch.
constexpr size_t dateAt = 1, dateLength = 3, counterAt = 16, counterLength = 4;

constexpr size_t adLength = 16 + 8 + 1;

// Nonces come from libsodium's generator a block at a time: one system call
// per block instead of one per record. A forked child drops the block it
// inherited, so that no two processes ever seal under the same nonce.
struct NoncePool {
    unsigned char bytes[170 * nonceLength];
    size_t used = sizeof bytes;
};
thread_local NoncePool noncePool;

// The fork handler runs in the child's only thread, so clearing that thread's pool is enough; the
// next freshNonce() refills it.
void dropNoncePool() { noncePool.used = sizeof noncePool.bytes; }

void freshNonce(unsigned char* out)
{
    // Registered before the first nonce is handed out. Without the handler a child would repeat
    // its parent's remaining nonces under the same key, hence the refusal to go on.
    static const bool registered = pthread_atfork(nullptr, nullptr, dropNoncePool) == 0;
    if (!registered)
        throw EXBaseError("The encryption library could not be started");
    NoncePool& p = noncePool;
    if (p.used + nonceLength > sizeof p.bytes) {
        randombytes_buf(p.bytes, sizeof p.bytes);
        p.used = 0;
    }
    std::memcpy(out, p.bytes + p.used, nonceLength);
    p.used += nonceLength;
}

static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == nonceLength);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == tagLength);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
static_assert(sealAt + 16 == cryptoBlockSize);

} // namespace

BlockKind blockKind(const unsigned char* area, size_t available)
{
    // Six bytes are needed to reach the format byte. The full block length matters only after
    // that, so an earlier-format table is recognised even in a shorter area.
    if (available < 6 || area[0] != 0x00 || std::memcmp(area + 1, mark, sizeof mark) != 0)
        return BlockKind::None;
    if (area[5] == earlierFormat)
        return BlockKind::Earlier;
    if (area[5] != currentFormat || available < cryptoBlockSize)
        return BlockKind::Unknown;
    return BlockKind::Current;
}

CryptoBlock readBlock(const unsigned char* area)
{
    CryptoBlock b;
    std::memcpy(b.salt.data(), area + saltAt, 16);
    std::memcpy(b.check.data(), area + checkAt, 16);
    std::memcpy(b.digest.data(), area + digestAt, 16);
    std::memcpy(b.seal.data(), area + sealAt, 16);
    return b;
}

void writeBlock(unsigned char* area, const CryptoBlock& b)
{
    area[0] = 0x00;
    std::memcpy(area + 1, mark, sizeof mark);
    area[5] = currentFormat;
    std::memcpy(area + saltAt, b.salt.data(), 16);
    std::memcpy(area + checkAt, b.check.data(), 16);
    std::memcpy(area + digestAt, b.digest.data(), 16);
    std::memcpy(area + sealAt, b.seal.data(), 16);
}

std::string coveredHeader(std::string_view header, size_t blockAt)
{
    // The header must reach to the end of the block, as the fills below write at fixed offsets.
    // The last fill takes digest and seal together, bytes 38 to 69 of the block, because neither
    // can cover itself.
    std::string c(header.substr(0, blockAt + cryptoBlockSize));
    std::memset(&c[dateAt], 0, dateLength);
    std::memset(&c[counterAt], 0, counterLength);
    std::memset(&c[blockAt + digestAt], 0, 32);
    return c;
}

Bytes16 headerDigest(std::string_view covered)
{
    ensureSodium();
    Bytes16 out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                       nullptr, 0);
    return out;
}

TableKey::TableKey(const std::string& password, const Bytes16& salt) : salt_(salt)
{
    ensureSodium();
    unsigned char master[crypto_kdf_KEYBYTES];
    crypto_generichash(master, sizeof master, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       salt.data(), salt.size());
    crypto_kdf_derive_from_key(recordKey_.data(), recordKey_.size(), 1, kdfContext, master);
    crypto_kdf_derive_from_key(checkKey_.data(), checkKey_.size(), 2, kdfContext, master);
    crypto_kdf_derive_from_key(headerKey_.data(), headerKey_.size(), 3, kdfContext, master);
    // The master key would yield all three keys again, so it does not stay on the stack.
    sodium_memzero(master, sizeof master);
}

TableKey::~TableKey()
{
    sodium_memzero(recordKey_.data(), recordKey_.size());
    sodium_memzero(checkKey_.data(), checkKey_.size());
    sodium_memzero(headerKey_.data(), headerKey_.size());
}

// Depends only on password and salt, so comparing it with the stored check shows a wrong password
// before any record is opened.
Bytes16 TableKey::checkValue() const
{
    static const char label[] = "Conversion Kemto table key check";
    Bytes16 out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(label), sizeof label - 1,
                       checkKey_.data(), checkKey_.size());
    return out;
}

Bytes16 TableKey::headerSeal(std::string_view covered) const
{
    Bytes16 out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(covered.data()), covered.size(),
                       headerKey_.data(), headerKey_.size());
    return out;
}

void TableKey::additionalData(unsigned char* ad, uint64_t recNo, char deleteFlag) const
{
    std::memcpy(ad, salt_.data(), 16);
    // Lowest byte first whatever the machine's byte order: record 258 gives 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i)
        ad[16 + i] = static_cast<unsigned char>(recNo >> (8 * i));
    ad[24] = static_cast<unsigned char>(deleteFlag);
}

// length counts the delete flag and must be at least 1, because length - 1 bytes are encrypted.
// The result is the flag, the encrypted fields, the nonce at length and the tag at length + 24.
void TableKey::seal(const char* plain, size_t length, uint64_t recNo, char* stored) const
{
    auto* out = reinterpret_cast<unsigned char*>(stored);
    unsigned char* nonce = out + length;
    unsigned char* tag = nonce + nonceLength;
    freshNonce(nonce);
    unsigned char ad[adLength];
    additionalData(ad, recNo, plain[0]);
    out[0] = static_cast<unsigned char>(plain[0]);
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out + 1, tag, nullptr,
                                                        reinterpret_cast<const unsigned char*>(plain) + 1, length - 1,
                                                        ad, sizeof ad, nullptr, nonce, recordKey_.data());
}

bool TableKey::open(const char* stored, size_t length, uint64_t recNo, char* plain) const
{
    const auto* in = reinterpret_cast<const unsigned char*>(stored);
    const unsigned char* nonce = in + length;
    const unsigned char* tag = nonce + nonceLength;
    unsigned char ad[adLength];
    additionalData(ad, recNo, stored[0]);
    // The flag is copied before the tag is checked, so plain counts for nothing until the result
    // is true. A flag altered in the file changes the additional data and fails the check.
    plain[0] = stored[0];
    return crypto_aead_xchacha20poly1305_ietf_decrypt_detached(reinterpret_cast<unsigned char*>(plain) + 1, nullptr,
                                                               in + 1, length - 1, tag, ad, sizeof ad, nonce,
                                                               recordKey_.data())
           == 0;
}

Bytes16 randomBytes16()
{
    ensureSodium();
    Bytes16 out{};
    randombytes_buf(out.data(), out.size());
    return out;
}

CryptoBlock newBlock(const std::string& password)
{
    CryptoBlock b;
    b.salt = randomBytes16();
    b.check = TableKey(password, b.salt).checkValue();
    return b;
}

// Compares in constant time, so the duration does not tell how many leading bytes agree.
bool sameBytes(const Bytes16& a, const Bytes16& b) { return sodium_memcmp(a.data(), b.data(), a.size()) == 0; }

} // namespace kemto::xbase::detail
