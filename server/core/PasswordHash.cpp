/*
 * Turns a secret into a text that carries the scrypt cost, salt and key, and later checks a secret
 * against such a text. Both directions meet in deriveKey(): hashing feeds it a fresh random salt,
 * verifying feeds it the cost and salt parsed from the stored text. A cost must pass validCost()
 * first, because deriveKey() shifts by it and sizes memory from it. No state is kept between
 * calls.
 */
#include "server/core/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace kelp::server {
namespace {

// Sizes for new hashes; verifyPassword() takes both lengths from the stored text instead.
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
constexpr int kMaxLog2N = 20;
constexpr int kMaxBlock = 32;
constexpr int kMaxParallel = 16;

std::string toHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// Lower case only, matching what toHex() writes; an upper-case digit gives -1 and so fails the
// whole text.
int hexNibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool fromHex(std::string_view text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexNibble(text[i]);
        int lo = hexNibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    return true;
}

bool validCost(const HashCost& cost) {
    return cost.log2N >= 1 && cost.log2N <= kMaxLog2N && cost.r >= 1 && cost.r <= kMaxBlock &&
           cost.p >= 1 && cost.p <= kMaxParallel;
}

bool deriveKey(std::string_view secret, const unsigned char* salt, size_t saltSize,
               const HashCost& cost, unsigned char* key, size_t keySize) {
    // At the standard cost N is 1 << 15 = 32768, and the limit below comes to 1024 * 32771 +
    // 1048576 = 34606080 bytes.
    uint64_t n = uint64_t{1} << cost.log2N;
    // scrypt needs 128 * r * (N + p) bytes; leave headroom over OpenSSL's 32 MiB default.
    uint64_t maxMemory = 128ull * cost.r * (n + cost.p + 2) + (1u << 20);
    return EVP_PBE_scrypt(secret.data(), secret.size(), salt, saltSize, n, cost.r, cost.p,
                          maxMemory, key, keySize) == 1;
}

// The number must fill the whole field: "15" parses, while "15x" and an empty field fail.
bool parseInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits "a$b$c" into exactly `count` fields.
bool splitFields(std::string_view text, std::string_view* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        size_t cut = i + 1 == count ? std::string_view::npos : text.find('$');
        if (i + 1 < count && cut == std::string_view::npos) return false;
        fields[i] = text.substr(0, cut);
        if (cut != std::string_view::npos) text.remove_prefix(cut + 1);
    }
    // The last field takes all the remaining text, so a separator left in it means too many
    // fields.
    return fields[count - 1].find('$') == std::string_view::npos;
}

}  // namespace

std::string hashPassword(std::string_view secret, const HashCost& cost) {
    if (!validCost(cost)) return {};
    unsigned char salt[kSaltBytes];
    unsigned char key[kKeyBytes];
    if (RAND_bytes(salt, sizeof salt) != 1) return {};
    if (!deriveKey(secret, salt, sizeof salt, cost, key, sizeof key)) return {};
    std::string out = "scrypt$" + std::to_string(cost.log2N) + "$" + std::to_string(cost.r) + "$" +
                      std::to_string(cost.p) + "$" + toHex(salt, sizeof salt) + "$" +
                      toHex(key, sizeof key);
    OPENSSL_cleanse(key, sizeof key);
    return out;
}

bool verifyPassword(std::string_view secret, std::string_view encoded) {
    std::string_view fields[6];
    if (!splitFields(encoded, fields, 6) || fields[0] != "scrypt") return false;
    HashCost cost;
    if (!parseInt(fields[1], cost.log2N) || !parseInt(fields[2], cost.r) ||
        !parseInt(fields[3], cost.p) || !validCost(cost))
        return false;
    std::vector<unsigned char> salt, expected;
    // An empty key would compare equal for every secret, and one over 64 bytes would not fit the
    // buffer below.
    if (!fromHex(fields[4], salt) || !fromHex(fields[5], expected) || expected.empty() ||
        expected.size() > 64)
        return false;
    unsigned char key[64];
    if (!deriveKey(secret, salt.data(), salt.size(), cost, key, expected.size())) return false;
    // Compares in constant time, so the duration does not tell how many leading bytes matched.
    bool same = CRYPTO_memcmp(key, expected.data(), expected.size()) == 0;
    OPENSSL_cleanse(key, sizeof key);
    return same;
}

}  // namespace kelp::server
