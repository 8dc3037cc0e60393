// How a game record's size is checked before it is read: exactly n bytes, at most n bytes (the
// fields a shorter record lacks read as 0), or any size. Every record is written at its full size n.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelp {

enum class SizeCheck : uint8_t {
    Exact,   // = n
    AtMost,  // ≤ n
    Any,     // every size
};

struct SizeRule {
    SizeCheck check = SizeCheck::Any;
    int size = 0;  // n; the size a writer produces

    constexpr bool Accepts(int received) const {
        if (received < 0) return false;
        switch (check) {
            case SizeCheck::Exact: return received == size;
            case SizeCheck::AtMost: return received <= size;
            case SizeCheck::Any: return true;
        }
        return false;
    }
    constexpr bool operator==(const SizeRule&) const = default;
};

inline constexpr SizeRule Exactly(int n) { return {SizeCheck::Exact, n}; }
inline constexpr SizeRule AtMost(int n) { return {SizeCheck::AtMost, n}; }
inline constexpr SizeRule AnySize() { return {SizeCheck::Any, 0}; }

// A written record: exactly its wire size, on the stack (sending a record never allocates).
template <int N>
using RecordBytes = std::array<unsigned char, static_cast<std::size_t>(N)>;

}  // namespace kelp
