#include "assets/winzip_aes.hpp"

#include "core/error.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <nettle/memxor.h>
#include <nettle/pbkdf2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace osk::winzip_aes {

namespace {

constexpr int kRounds = 1000;
constexpr std::size_t kCheckSize = 2;
constexpr std::size_t kCodeSize = 10;
constexpr std::size_t kBlock = 16;
// Counter blocks encrypted per call: enough that the cipher runs in bulk, few
// enough that they stay in the first-level cache while they are laid over
// the data.
constexpr std::size_t kBlocksPerBatch = 512;

std::atomic<std::size_t> g_keys{0};
std::atomic<std::size_t> g_bytes{0};

std::size_t key_size(int strength) { return 8 + 8 * static_cast<std::size_t>(strength); }
std::size_t salt_size(int strength) { return key_size(strength) / 2; }

const EVP_CIPHER* ecb_cipher(int strength) {
    switch (strength) {
        case 1: return EVP_aes_128_ecb();
        case 2: return EVP_aes_192_ecb();
        default: return EVP_aes_256_ecb();
    }
}

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// AES in counter mode as WinZip uses it: the counter is a 16-byte
// little-endian number that starts at 1. The cipher library's own counter
// mode counts big-endian, so that its blocks after the first are others:
// counter blocks are laid out and encrypted where they lie, a batch at a
// time, then laid over the data.
void ctr_decrypt(uint8_t* data, std::size_t n, const uint8_t* key, int strength, const std::string& where) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), ecb_cipher(strength), nullptr, key, nullptr) != 1)
        throw ArchiveError(where + ": cannot start the cipher");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    static_assert(std::endian::native == std::endian::little, "counter blocks are laid out little-endian");
    uint64_t low = 0, high = 0;
    std::vector<uint64_t> stream(2 * kBlocksPerBatch);
    auto* bytes_of_stream = reinterpret_cast<uint8_t*>(stream.data());
    for (std::size_t done = 0; done < n;) {
        const std::size_t bytes = std::min(n - done, kBlocksPerBatch * kBlock);
        const std::size_t count = (bytes + kBlock - 1) / kBlock;
        for (std::size_t b = 0; b < count; ++b) {
            if (++low == 0) ++high;
            stream[2 * b] = low;
            stream[2 * b + 1] = high;
        }
        int len = 0;
        if (EVP_EncryptUpdate(ctx.get(), bytes_of_stream, &len, bytes_of_stream, static_cast<int>(count * kBlock)) != 1)
            throw ArchiveError(where + ": the cipher failed");
        memxor(data + done, bytes_of_stream, bytes);
        done += bytes;
    }
    OPENSSL_cleanse(stream.data(), stream.size() * sizeof stream[0]);
}

}  // namespace

std::size_t head_size(int strength) { return salt_size(strength) + kCheckSize; }

Tally tally() { return {g_keys.load(), g_bytes.load()}; }

std::size_t keys_size(int strength) { return 2 * key_size(strength) + kCheckSize; }

void derive(const uint8_t* head, int strength, const std::string& password, uint8_t* keys) {
    // Nettle's derivation keeps the two HMAC states between rounds and so runs
    // at the speed of the hash; the derivation is most of opening a small member.
    pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const uint8_t*>(password.data()), kRounds, salt_size(strength),
                     head, keys_size(strength), keys);
    g_keys += 1;
}

Bytes open(const Bytes& head, Bytes body, int strength, const std::string& password, const std::string& where) {
    std::vector<uint8_t> keys(keys_size(strength));
    if (head.size() == head_size(strength) && body.size() >= kCodeSize)
        derive(head.data(), strength, password, keys.data());
    return open(head, std::move(body), strength, std::move(keys), where);
}

Bytes open(const Bytes& head, Bytes body, int strength, std::vector<uint8_t> keys, const std::string& where) {
    // AES key, then HMAC key, then the password check; wiped however the
    // opening ends.
    struct Wipe {
        std::vector<uint8_t>& keys;
        ~Wipe() { OPENSSL_cleanse(keys.data(), keys.size()); }
    } wipe{keys};
    const std::size_t klen = key_size(strength), slen = salt_size(strength);
    if (head.size() != head_size(strength) || body.size() < kCodeSize || keys.size() != keys_size(strength))
        throw ArchiveError(where + ": damaged: shorter than its seal");
    const uint8_t* check = head.data() + slen;
    uint8_t* cipher = body.data();
    const std::size_t cipher_size = body.size() - kCodeSize;
    const uint8_t* code = cipher + cipher_size;

    if (keys[2 * klen] != check[0] || keys[2 * klen + 1] != check[1]) throw ArchiveError(where + ": wrong password");

    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_size = 0;
    if (!HMAC(EVP_sha1(), keys.data() + klen, static_cast<int>(klen), cipher, cipher_size, mac, &mac_size) ||
        mac_size < kCodeSize)
        throw ArchiveError(where + ": cannot compute its authentication code");
    g_bytes += cipher_size;
    if (CRYPTO_memcmp(mac, code, kCodeSize) != 0) throw ArchiveError(where + ": damaged: wrong authentication code");

    // Decrypted where it lies; the code after it is dropped.
    ctr_decrypt(cipher, cipher_size, keys.data(), strength, where);
    body.resize(cipher_size);
    return body;
}

}  // namespace osk::winzip_aes
