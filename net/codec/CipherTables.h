// The byte-permutation cipher's two tables: the shared send table (compiled in from
// net/protocol/cipher-send-table.txt) and its inverse, the receive table, computed at compile time.
#pragma once

#include <array>

#include "net/codec/ProtocolConstants.generated.h"

namespace kelp::net {

namespace detail {

constexpr std::array<unsigned char, 256> makeSendTable() {
    std::array<unsigned char, 256> table{};
    // Evaluated at compile time, where reading past the end of a shorter source table would stop
    // the build.
    for (int i = 0; i < 256; ++i) table[i] = generated::kCipherSendTable[i];
    return table;
}

constexpr std::array<unsigned char, 256> invert(const std::array<unsigned char, 256>& table) {
    std::array<unsigned char, 256> inverse{};
    // If table[3] is 200, inverse[200] becomes 3. This undoes the table only for a permutation:
    // with a duplicate, the later index would win and some entries would stay 0.
    for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<unsigned char>(i);
    return inverse;
}

constexpr bool isPermutationWithoutFixedPoint(const std::array<unsigned char, 256>& table) {
    bool seen[256] = {};
    for (int i = 0; i < 256; ++i) {
        // 256 entries without a repeat must cover all of 0..255, so no separate check for missing
        // values is needed. An entry equal to its index would leave that byte unchanged by the
        // cipher.
        if (table[i] == i || seen[table[i]]) return false;
        seen[table[i]] = true;
    }
    return true;
}

}  // namespace detail

inline constexpr std::array<unsigned char, 256> kSendTable = detail::makeSendTable();
inline constexpr std::array<unsigned char, 256> kRecvTable = detail::invert(kSendTable);

static_assert(detail::isPermutationWithoutFixedPoint(kSendTable),
              "the cipher's send table must be a permutation of 0..255 without a fixed point");

inline constexpr const char* kValidationText = generated::kValidationText;
// Taken from the generated array, since sizeof on the pointer above would give the pointer's size;
// the 1 is the terminating null.
inline constexpr int kValidationTextLength = sizeof(generated::kValidationText) - 1;
static_assert(sizeof(generated::kValidationText) - 1 == 32, "the validation text has 32 characters");

}  // namespace kelp::net
