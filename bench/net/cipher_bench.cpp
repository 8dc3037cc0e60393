// Encipher and decipher of 16 KiB packets against a plain table-lookup loop over the same buffer:
// the cipher's abstraction should cost nothing over the bare loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "net/codec/CipherTables.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

namespace {

constexpr int kSize = kelp::net::kMaxPacketSize;

std::vector<unsigned char> makePacket() {
    std::vector<unsigned char> buf(kSize);
    for (int i = 0; i < kSize; ++i) buf[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 31 + 7);
    QPCipher::setPackInfo(buf.data(), kSize, 200, 1);
    return buf;
}

void BM_Encipher(benchmark::State& state) {
    auto buf = makePacket();
    for (auto _ : state) {
        QPCipher::encryptBuffer(buf.data(), kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_Decipher(benchmark::State& state) {
    auto buf = makePacket();
    for (auto _ : state) {
        QPCipher::decryptBuffer(buf.data(), 0, kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

// The baseline: one lookup per byte from offset 4, nothing else.
void plainLookup(benchmark::State& state, const std::array<unsigned char, 256>& table) {
    auto buf = makePacket();
    for (auto _ : state) {
        unsigned char* p = buf.data();
        for (int i = kelp::net::kMainOffset; i < kSize; ++i) p[i] = table[p[i]];
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_PlainLookupSendTable(benchmark::State& state) {
    plainLookup(state, kelp::net::kSendTable);
}

void BM_PlainLookupRecvTable(benchmark::State& state) {
    plainLookup(state, kelp::net::kRecvTable);
}

}  // namespace

BENCHMARK(BM_Encipher);
BENCHMARK(BM_PlainLookupSendTable);
BENCHMARK(BM_Decipher);
BENCHMARK(BM_PlainLookupRecvTable);
