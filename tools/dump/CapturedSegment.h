// A TCP segment as a capture holds it: when, between which endpoints, its sequence number and
// flags, and its payload (as far as the capture kept it). parseCapturedFrame reads one out of a
// captured frame of the link types a loopback or host capture uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

namespace kelp::dump {

struct Endpoint {
    std::string address;  // "127.0.0.1", "::1"
    uint16_t port = 0;

    // "127.0.0.1:8300", "[::1]:8300".
    std::string text() const;
    bool operator==(const Endpoint& other) const = default;
    bool operator<(const Endpoint& other) const {
        return std::tie(address, port) < std::tie(other.address, other.port);
    }
};

struct CapturedSegment {
    double time = 0;  // seconds, as the capture stamped it
    Endpoint source;
    Endpoint destination;
    uint32_t sequence = 0;
    bool syn = false;
    bool ack = false;
    bool fin = false;
    bool rst = false;
    const unsigned char* payload = nullptr;
    std::size_t size = 0;  // payload bytes the capture kept
    std::size_t lost = 0;  // payload bytes the segment had beyond those
};

// Whether frames of this link type (a pcap DLT_ value) can be read.
bool isSupportedLinkType(int linkType);

// Reads the TCP segment out of one captured frame: `length` bytes were kept, `wireLength` were on
// the wire. False for anything else (not IPv4 or IPv6, not TCP, a fragment, a header cut short).
// Every read stays inside the `length` bytes.
bool parseCapturedFrame(int linkType, const unsigned char* frame, std::size_t length, std::size_t wireLength,
                        CapturedSegment& out);

}  // namespace kelp::dump
