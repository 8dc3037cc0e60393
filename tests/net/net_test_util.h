// Helpers shared by the net suite: building enciphered packets and streams of them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

namespace nettest {

using Bytes = std::vector<unsigned char>;

// One enciphered packet with a payload of `payloadSize` bytes counting up from `seed`.
inline Bytes packet(int main, int sub, int payloadSize = 0, unsigned char seed = 0) {
    Bytes payload(static_cast<size_t>(payloadSize));
    for (int i = 0; i < payloadSize; ++i) payload[static_cast<size_t>(i)] = static_cast<unsigned char>(seed + i);
    Bytes out(static_cast<size_t>(payloadSize + kelp::net::kHeaderSize));
    kelp::net::buildPacket(out.data(), static_cast<int>(out.size()), main, sub, payload.data(), payloadSize);
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A header announcing `size` bytes, followed by nothing.
inline Bytes headerWithSize(unsigned size) {
    return Bytes{0, 0, static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8)};
}

inline Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// One entry of fixtures/codec-vectors.txt: a packet in plain (check code and kind 0) and on the wire.
struct CodecVector {
    std::string name;
    int main = 0;
    int sub = 0;
    Bytes plain;
    Bytes wire;
};

inline std::vector<CodecVector> loadCodecVectors() {
    std::vector<CodecVector> vectors;
    std::ifstream in(std::string(KELP_NET_FIXTURES_DIR) + "/codec-vectors.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "##") {
            vectors.emplace_back();
            std::getline(words >> std::ws, vectors.back().name);
        } else if (vectors.empty()) {
            continue;
        } else if (word == "main") {
            std::string subWord;
            words >> vectors.back().main >> subWord >> vectors.back().sub;
        } else if (word == "plain" || word == "wire") {
            std::string hex;
            words >> hex;
            (word == "plain" ? vectors.back().plain : vectors.back().wire) = fromHex(hex);
        }
    }
    return vectors;
}

}  // namespace nettest
