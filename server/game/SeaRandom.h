// The random numbers of one table's sea: a 32-bit Mersenne twister seeded from the server's
// seed, the room and the table, with range helpers of our own, so that the same seed gives the
// same sea on every standard library.
#pragma once

#include <cstdint>
#include <random>

namespace kelp::server::game {

class SeaRandom {
public:
    explicit SeaRandom(uint32_t seed) : engine_(seed) {}

    // The seed of a table from its room's seed and its table id (spread so that neighbouring
    // tables do not start from neighbouring states).
    static uint32_t tableSeed(uint32_t roomSeed, uint16_t tableId) {
        uint64_t x = (uint64_t{roomSeed} << 16) ^ tableId ^ 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>(x ^ (x >> 31));
    }

    uint32_t next() { return static_cast<uint32_t>(engine_()); }
    // 0 … n−1 (0 for n ≤ 1).
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
    // lo … hi, both included.
    int between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // A real in [lo, hi).
    float real(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 engine_;
};

}  // namespace kelp::server::game
