/*
 * Turns a settings text into storable characters by zero-padding it, enciphering it and writing
 * the bytes as base64; reading undoes these steps in reverse and strips the zeros. Both directions
 * share one process-wide key, so coAesSetKey has to run before the first encode or decode, and a
 * text stored under one key cannot be read under another. A library failure comes back as an empty
 * string, not as an error.
 */
#include "app/SettingsCipher.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kBlock = 16;
std::array<unsigned char, 32> g_key{};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs AES-256-ECB without padding over a whole number of blocks; empty on a library failure.
std::string aesBlocks(const std::string& input, bool encrypt) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, g_key.data(), nullptr, encrypt ? 1 : 0) != 1)
        return {};
    // With the library's own padding on, enciphering would add a further block and deciphering
    // would reject data that does not end in such padding.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::string out(input.size() + kBlock, '\0');
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1)
        return {};
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail) != 1)
        return {};
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

std::string padToBlocks(std::string bytes) {
    const std::size_t rest = bytes.size() % kBlock;
    // A length that already fits is left alone: 16 bytes stay 16, 17 become 32, and an empty text
    // stays empty.
    if (rest != 0)
        bytes.append(kBlock - rest, '\0');
    return bytes;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

void coAesSetKey(const char* key) {
    g_key.fill(0);
    // The length is capped at 32, so a longer key is cut and a shorter one keeps zeros behind it.
    if (key != nullptr)
        std::memcpy(g_key.data(), key, strnlen(key, g_key.size()));
}

std::string coAesEncript(const std::string& plain) {
    return aesBlocks(padToBlocks(plain), true);
}

std::string coAesDecript(const std::string& cipher) {
    std::string plain = aesBlocks(padToBlocks(cipher), false);
    // The padding records no length, so zero bytes that ended the original text are stripped with
    // it, and a text of zeros alone comes back empty.
    const std::size_t end = plain.find_last_not_of('\0');
    plain.resize(end == std::string::npos ? 0 : end + 1);
    return plain;
}

std::string coBase64Encode(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus the terminating zero that
    // EVP_EncodeBlock writes: 16 bytes need 4 * 6 + 1 = 25, cut to 24 below.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::string coBase64Decode(const std::string& text) {
    // Normalise to what the library accepts: '=' counts only as trailing padding, any other
    // character outside the alphabet becomes 'A' (zero bits), and the length is completed to a
    // multiple of four.
    std::string body = text;
    std::size_t padding = 0;
    while (!body.empty() && body.back() == '=' && padding < 2) {
        body.pop_back();
        ++padding;
    }
    for (char& c : body)
        if (!isBase64Char(c))
            c = 'A';
    // A lone character carries fewer than 8 bits: it adds nothing.
    if (body.size() % 4 == 1)
        body.pop_back();
    // Worked out from the length, not from the '=' found, so missing padding is filled in: 22
    // characters get 2, 24 get none.
    padding = (4 - body.size() % 4) % 4;
    body.append(padding, '=');
    if (body.empty())
        return {};
    std::string out(3 * (body.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()));
    if (n < 0)
        return {};
    // EVP_DecodeBlock counts padding as zero bytes: 24 characters ending in two '=' report 18, and
    // taking off 2 leaves the 16 real ones.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::string encode(const std::string& text) {
    return coBase64Encode(coAesEncript(text));
}

std::string decode(const std::string& stored) {
    return coAesDecript(coBase64Decode(stored));
}
