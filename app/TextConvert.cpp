#include "app/TextConvert.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace {

// Converts all of `input` into a zero-filled buffer of `capacity` bytes. On success the result is
// the whole buffer (readers stop at the first zero); on any failure it is the input unchanged.
std::string convertInto(const char* from, const char* to, const std::string& input, std::size_t inputBytes,
                        std::size_t capacity, bool* failed = nullptr) {
    if (failed != nullptr)
        *failed = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    std::string out(capacity, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = inputBytes;
    char* dst = out.data();
    std::size_t outLeft = out.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    bool ok = rc != static_cast<std::size_t>(-1) && inLeft == 0;
    // Flush any shift state so that the output is complete.
    if (ok && iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<std::size_t>(-1))
        ok = false;
    iconv_close(cd);
    if (failed != nullptr)
        *failed = !ok;
    return ok ? out : input;
}

// Walks GBK bytes until the first zero byte or the end. `onDouble(lead, trail)` is called for a byte
// of 0x80 or more that has a byte after it, `onSingle(byte)` for every other byte; either returns
// false to stop the walk, which then returns false.
template <typename Double, typename Single>
bool walkGbk(const std::string& gbk, Double onDouble, Single onSingle) {
    const std::size_t n = gbk.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte == 0)
            break;
        if (byte >= 0x80 && i + 1 < n) {
            auto trail = static_cast<unsigned char>(gbk[i + 1]);
            ++i;
            if (!onDouble(byte, trail))
                return false;
            continue;
        }
        if (!onSingle(byte))
            return false;
    }
    return true;
}

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string u2a(const std::string& text) {
    return convertInto("utf-8", "gbk", text, text.size(), 2 * (text.size() + 1));
}

std::string a2l(const std::string& text) {
    return convertInto("gbk", "UTF-16LE", text, text.size(), 2 * (text.size() + 1));
}

std::string l2u(const std::string& text) {
    const auto units = static_cast<std::size_t>(u2len(text));
    return convertInto("UTF-16LE", "utf-8", text, 2 * units, 4 * units + 1);
}

std::string u2l(const std::string& text) {
    return a2l(u2a(text));
}

int u2len(const std::string& text) {
    const std::size_t whole = text.size() / 2;
    std::size_t units = 0;
    while (units < whole && (text[2 * units] != '\0' || text[2 * units + 1] != '\0'))
        ++units;
    return static_cast<int>(units);
}

unsigned u8zhlen(const std::string& text) {
    unsigned width = 0;
    walkGbk(
        u2a(text), [&](unsigned char, unsigned char) { width += 2; return true; },
        [&](unsigned char) { width += 1; return true; });
    return width;
}

bool isNumber(const std::string& text) {
    return walkGbk(
        u2a(text), [](unsigned char, unsigned char) { return false; },
        [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool isContainInvalidChar(const std::string& text) {
    // A text that GBK cannot hold is refused: judging its raw UTF-8 bytes as GBK pairs would pass
    // characters such as emoji that the servers cannot store.
    bool failed = false;
    const std::string gbk = convertInto("utf-8", "gbk", text, text.size(), 2 * (text.size() + 1), &failed);
    if (failed)
        return true;
    const bool allAllowed = walkGbk(
        gbk,
        [](unsigned char lead, unsigned char trail) {
            const unsigned code = lead * 256u + trail;
            return (code >= 0x8140 && code <= 0xA0FE) || (code >= 0xAA40 && code <= 0xFEA0);
        },
        [](unsigned char c) { return isAsciiAlnum(c); });
    return !allAllowed;
}
