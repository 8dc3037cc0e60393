// What the kelp-dump suite shares: a sink that keeps every line, packets built on the shared codec
// from the protocol's own record writers, and captures written with libpcap's dump functions from
// TCP segments the test lays out itself.
#pragma once

#include "game/protocol/GameRecords.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"
#include "room/RoomRecords.h"
#include "tools/dump/CapturedSegment.h"
#include "tools/dump/LineSink.h"

#include <arpa/inet.h>
#include <pcap/pcap.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace dumptest {

using Bytes = std::vector<unsigned char>;
using kelp::dump::Direction;
using kelp::dump::Endpoint;
using kelp::dump::Json;

// Every line, as the decoder built it; safe to read while another thread adds.
class CollectedLines : public kelp::dump::LineSink {
public:
    void line(const Json& line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<Json> all() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The record lines (not the events).
    std::vector<Json> records() const {
        std::vector<Json> out;
        for (const Json& l : all())
            if (!l.contains("event")) out.push_back(l);
        return out;
    }
    std::vector<Json> events(const std::string& name) const {
        std::vector<Json> out;
        for (const Json& l : all())
            if (l.value("event", "") == name) out.push_back(l);
        return out;
    }
    // "name" of each record line ("UNKNOWN" for unknown ones), in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Json& l : records()) out.push_back(l.value("name", "UNKNOWN"));
        return out;
    }
    // The first record line of that name; null when none.
    Json find(const std::string& name) const {
        for (const Json& l : records())
            if (l.value("name", "") == name) return l;
        return nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Json> lines_;
};

// One enciphered packet, as the client and the server send it.
inline Bytes packet(int main, int sub, const void* payload, int size) {
    Bytes out(static_cast<size_t>(size) + kelp::net::kHeaderSize);
    kelp::net::buildPacket(out.data(), static_cast<int>(out.size()), main, sub, payload, size);
    return out;
}
template <typename Container>
Bytes packet(int main, int sub, const Container& payload) {
    return packet(main, sub, payload.data(), static_cast<int>(payload.size()));
}
inline Bytes packet(int main, int sub) { return packet(main, sub, nullptr, 0); }

// The room logon of a user, its password text `password`.
inline Bytes roomLogon(uint32_t userId, const std::string& password = "pw-text") {
    room::LogonRecord r;
    r.userId = userId;
    r.password = password;
    r.machineId = "m-1";
    return packet(room::MDM_GR_LOGON, room::SUB_GR_LOGON_USERID, room::writeLogon(r));
}

inline Bytes fire(uint32_t bullet, uint16_t chair = 0, float angle = 0.0f) {
    kelp::CMD_C_FIRE r;
    r.wChairID = chair;
    r.fAngle = angle;
    r.dwBulletID = bullet;
    return packet(kelp::MDM_GF_GAME_RECORDS, kelp::SUB_C_FIRE, kelp::WriteRecord(r));
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline constexpr uint8_t kFin = 0x01, kSyn = 0x02, kRst = 0x04, kPsh = 0x08, kAck = 0x10;

// Frames of one link type, saved as a pcap file through libpcap.
class CaptureBuilder {
public:
    explicit CaptureBuilder(int linkType = DLT_EN10MB) : linkType_(linkType) {}

    // One TCP segment; only the first `kept` bytes of its payload go into the capture.
    void tcp(double time, const Endpoint& from, const Endpoint& to, uint32_t sequence, uint8_t flags,
             const Bytes& payload, size_t kept = std::numeric_limits<size_t>::max()) {
        const bool v6 = from.address.find(':') != std::string::npos;
        Bytes tcp(20, 0);
        put16(tcp, 0, from.port);
        put16(tcp, 2, to.port);
        put32(tcp, 4, sequence);
        tcp[12] = 5 << 4;
        tcp[13] = flags;
        put16(tcp, 14, 65535);
        tcp.insert(tcp.end(), payload.begin(), payload.end());
        Bytes ip = v6 ? ipv6(from, to, tcp.size()) : ipv4(from, to, tcp.size());
        ip.insert(ip.end(), tcp.begin(), tcp.end());
        Bytes frame = link(v6);
        frame.insert(frame.end(), ip.begin(), ip.end());
        const size_t wire = frame.size();
        if (kept < payload.size()) frame.resize(wire - (payload.size() - kept));
        frames_.push_back({time, std::move(frame), wire});
    }

    bool save(const std::string& path) const {
        pcap_t* dead = pcap_open_dead_with_tstamp_precision(linkType_, 262144, PCAP_TSTAMP_PRECISION_MICRO);
        if (dead == nullptr) return false;
        pcap_dumper_t* dumper = pcap_dump_open(dead, path.c_str());
        if (dumper == nullptr) {
            pcap_close(dead);
            return false;
        }
        for (const Frame& f : frames_) {
            pcap_pkthdr header{};
            header.ts.tv_sec = static_cast<time_t>(f.time);
            header.ts.tv_usec = static_cast<suseconds_t>((f.time - static_cast<double>(header.ts.tv_sec)) * 1e6 + 0.5);
            header.caplen = static_cast<bpf_u_int32>(f.bytes.size());
            header.len = static_cast<bpf_u_int32>(f.wire);
            pcap_dump(reinterpret_cast<u_char*>(dumper), &header, f.bytes.data());
        }
        pcap_dump_close(dumper);
        pcap_close(dead);
        return true;
    }

private:
    struct Frame {
        double time;
        Bytes bytes;
        size_t wire;
    };

    static void put16(Bytes& b, size_t at, unsigned v) {
        b[at] = static_cast<unsigned char>(v >> 8);
        b[at + 1] = static_cast<unsigned char>(v);
    }
    static void put32(Bytes& b, size_t at, uint32_t v) {
        put16(b, at, v >> 16);
        put16(b, at + 2, v & 0xFFFF);
    }
    static void address(Bytes& b, size_t at, int family, const std::string& text) {
        unsigned char raw[16] = {};
        EXPECT_EQ(inet_pton(family, text.c_str(), raw), 1) << text;
        std::memcpy(b.data() + at, raw, family == AF_INET ? 4 : 16);
    }
    static Bytes ipv4(const Endpoint& from, const Endpoint& to, size_t tcpBytes) {
        Bytes ip(20, 0);
        ip[0] = 0x45;
        put16(ip, 2, static_cast<unsigned>(20 + tcpBytes));
        ip[6] = 0x40;  // don't fragment
        ip[8] = 64;
        ip[9] = 6;
        address(ip, 12, AF_INET, from.address);
        address(ip, 16, AF_INET, to.address);
        return ip;
    }
    static Bytes ipv6(const Endpoint& from, const Endpoint& to, size_t tcpBytes) {
        Bytes ip(40, 0);
        ip[0] = 0x60;
        put16(ip, 4, static_cast<unsigned>(tcpBytes));
        ip[6] = 6;
        ip[7] = 64;
        address(ip, 8, AF_INET6, from.address);
        address(ip, 24, AF_INET6, to.address);
        return ip;
    }
    Bytes link(bool v6) const {
        const unsigned etherType = v6 ? 0x86DD : 0x0800;
        switch (linkType_) {
            case DLT_EN10MB: {
                Bytes b(14, 0);
                put16(b, 12, etherType);
                return b;
            }
            case DLT_LINUX_SLL2: {
                Bytes b(20, 0);
                put16(b, 0, etherType);
                put16(b, 8, 772);  // loopback
                return b;
            }
            case DLT_NULL: {
                const uint32_t family = v6 ? AF_INET6 : AF_INET;
                Bytes b(4);
                std::memcpy(b.data(), &family, 4);
                return b;
            }
            default: return {};  // DLT_RAW
        }
    }

    int linkType_;
    std::vector<Frame> frames_;
};

// One TCP connection laid out segment by segment, with running sequence numbers per direction.
class Conversation {
public:
    Conversation(CaptureBuilder& capture, Endpoint client, Endpoint server)
        : capture_(capture), client_(std::move(client)), server_(std::move(server)) {}

    void handshake() {
        capture_.tcp(tick(), client_, server_, seq_[0]++, kSyn, {});
        capture_.tcp(tick(), server_, client_, seq_[1]++, kSyn | kAck, {});
        capture_.tcp(tick(), client_, server_, seq_[0], kAck, {});
    }
    // The next bytes of a direction in one segment; returns the segment's sequence number.
    uint32_t send(Direction d, const Bytes& bytes, size_t kept = std::numeric_limits<size_t>::max()) {
        const uint32_t at = seq(d);
        sendAt(d, at, bytes, kept);
        seq(d) += static_cast<uint32_t>(bytes.size());
        return at;
    }
    // A segment at a sequence number of the test's choosing (a retransmission, one out of order);
    // the running number does not move.
    void sendAt(Direction d, uint32_t at, const Bytes& bytes, size_t kept = std::numeric_limits<size_t>::max()) {
        const bool up = d == Direction::ClientToServer;
        capture_.tcp(tick(), up ? client_ : server_, up ? server_ : client_, at, kAck | kPsh, bytes, kept);
    }
    // Moves a direction's running number on without sending (bytes the test sends later or never).
    void skip(Direction d, size_t count) { seq(d) += static_cast<uint32_t>(count); }
    uint32_t& seq(Direction d) { return seq_[d == Direction::ClientToServer ? 0 : 1]; }
    void finish() {
        capture_.tcp(tick(), client_, server_, seq_[0]++, kFin | kAck, {});
        capture_.tcp(tick(), server_, client_, seq_[1]++, kFin | kAck, {});
    }
    void reset(Direction d) {
        const bool up = d == Direction::ClientToServer;
        capture_.tcp(tick(), up ? client_ : server_, up ? server_ : client_, seq(d), kRst, {});
    }

private:
    double tick() { return time_ += 0.001; }

    CaptureBuilder& capture_;
    Endpoint client_;
    Endpoint server_;
    // Near the top of the range, so the streams wrap around 2^32 on the way.
    uint32_t seq_[2] = {0xFFFFFF00u, 0x7FFFFFF0u};
    double time_ = 1700000000.0;
};

}  // namespace dumptest
