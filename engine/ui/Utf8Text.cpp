/*
 * Decodes UTF-8 one code point at a time; counting and cutting both go through characters(), so
 * they agree on what is dropped. Its views point into the caller's bytes and last only as long as
 * those do, while prefix() and dropLast() return their own strings.
 */
#include "engine/ui/Utf8Text.h"

namespace engine::utf8 {

namespace {

// The length of the well-formed character at text[i], or 0.
std::size_t characterLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n;
    // The smallest code point that needs n bytes; it rejects overlong forms, such as E0 80 80,
    // which decodes to 0, below 0x800.
    unsigned lowest;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) { n = 2; lowest = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; lowest = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; lowest = 0x10000; }
    else return 0;
    if (i + n > text.size()) return 0;
    // Keeps the lead's payload bits: for n = 2 the mask is 0x1F, for n = 4 it is 0x07.
    unsigned code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = characterLength(text, i);
        if (n == 0) {
            // Skipping one byte, not a whole sequence, keeps what follows: C3 41 still yields "A".
            ++i;  // a stray byte
            continue;
        }
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t length(std::string_view text) { return characters(text).size(); }

std::string prefix(std::string_view text, std::size_t count) {
    std::string out;
    for (std::string_view c : characters(text)) {
        if (count-- == 0) break;
        out += c;
    }
    return out;
}

std::string dropLast(std::string_view text) {
    auto chars = characters(text);
    std::string out;
    // Adding to i instead of subtracting from size() avoids wrapping on empty text.
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) out += chars[i];
    return out;
}

}  // namespace engine::utf8
