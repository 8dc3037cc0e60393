// What the plaza's record files share: a bounded writer over a zeroed answer of exactly its size,
// the width in UTF-16 units of a text written in full, and the check that a request was read to
// its last byte.
#pragma once

#include "net/codec/PacketAide.h"

#include <optional>
#include <string>
#include <vector>

namespace kelp::server::plaza {

class Record {
public:
    explicit Record(int size) : bytes_(static_cast<size_t>(size), 0), out_(bytes_.data(), 0, size) {}
    PacketAide& out() { return out_; }
    std::vector<unsigned char> take() { return std::move(bytes_); }

private:
    std::vector<unsigned char> bytes_;
    PacketAide out_;
};

// Number of UTF-16 units a UTF-8 text becomes (a four-byte sequence is a surrogate pair).
inline int utf16Units(const std::string& text) {
    int units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// `value` when the reader took every byte of the record and no more.
template <typename T>
std::optional<T> finished(PacketAide& in, T value) {
    if (!in.ok() || in.remaining() != 0) return std::nullopt;
    return value;
}

}  // namespace kelp::server::plaza
