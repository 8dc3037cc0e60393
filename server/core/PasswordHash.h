// Salted slow hashes of the password digests that clients send (scrypt through OpenSSL).
// A stored hash carries its own cost and salt, so raising the cost later keeps old accounts valid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelp::server {

// scrypt parameters: N = 2^log2N, block size r, parallelism p.
struct HashCost {
    int log2N = 15;
    int r = 8;
    int p = 1;

    static HashCost standard() { return {15, 8, 1}; }
    // The cheapest cost scrypt accepts; for tests and for measuring everything but the hash.
    static HashCost lowest() { return {1, 1, 1}; }
};

// Encodes as "scrypt$<log2N>$<r>$<p>$<salt hex>$<key hex>". Empty on failure (out of memory).
std::string hashPassword(std::string_view secret, const HashCost& cost);

// True when `secret` matches `encoded`; a malformed encoding never matches.
bool verifyPassword(std::string_view secret, std::string_view encoded);

}  // namespace kelp::server
