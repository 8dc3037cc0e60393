/*
 * Walks a captured frame from the link layer to the TCP payload. findNetworkPacket skips the link
 * header and names the network protocol; parseCapturedFrame then checks the IP and TCP headers and
 * fills the segment. Three lengths are kept apart on the way: what the capture kept, what was on
 * the wire, and what the IP header states. Their differences separate payload, link padding and
 * payload the capture cut off. The payload is not copied: the segment points into the frame.
 */
#include "tools/dump/CapturedSegment.h"

#include <arpa/inet.h>
#include <pcap/dlt.h>

#include <algorithm>

namespace kelp::dump {

std::string Endpoint::text() const {
    const bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

namespace {

constexpr int kEtherTypeIPv4 = 0x0800;
constexpr int kEtherTypeIPv6 = 0x86DD;
constexpr int kEtherTypeVlan = 0x8100;
constexpr int kProtocolTcp = 6;

uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

std::string addressText(int family, const unsigned char* bytes) {
    char text[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(family, bytes, text, sizeof text) == nullptr) return "?";
    return text;
}

// The network-layer packet of a frame: where it starts and which protocol it is (an EtherType).
struct NetworkPacket {
    std::size_t offset = 0;
    int etherType = 0;
};

// On success the offset is at most `length`, which the caller's subtractions rely on. The protocol
// may still be one the caller refuses.
bool findNetworkPacket(int linkType, const unsigned char* frame, std::size_t length, NetworkPacket& out) {
    switch (linkType) {
        case DLT_EN10MB: {
            // The type follows two 6-byte addresses. A VLAN tag takes 4 bytes and puts the next
            // type behind it, so an untagged packet starts at 14 and one with a single tag at 18.
            std::size_t offset = 12;
            if (length < offset + 2) return false;
            int type = be16(frame + offset);
            while (type == kEtherTypeVlan) {
                offset += 4;
                if (length < offset + 2) return false;
                type = be16(frame + offset);
            }
            out = {offset + 2, type};
            return true;
        }
        case DLT_NULL:
        case DLT_LOOP: {
            if (length < 4) return false;
            // The address family in the host's order (DLT_NULL) or in network order (DLT_LOOP).
            const uint32_t family = linkType == DLT_LOOP
                                        ? be32(frame)
                                        : static_cast<uint32_t>(frame[0] | (frame[1] << 8) | (frame[2] << 16) |
                                                                (static_cast<uint32_t>(frame[3]) << 24));
            // The capture may come from a host of the other byte order, so both readings are
            // tried: with DLT_NULL the bytes 00 00 00 02 read as 0x02000000 and match 2 once
            // swapped.
            const uint32_t swapped = __builtin_bswap32(family);
            const auto isFamily = [&](uint32_t f) { return family == f || swapped == f; };
            // AF_INET6 has different values on different systems, so several numbers count as
            // IPv6.
            if (isFamily(2)) out = {4, kEtherTypeIPv4};
            else if (isFamily(10) || isFamily(24) || isFamily(28) || isFamily(30)) out = {4, kEtherTypeIPv6};
            else return false;
            return true;
        }
        case DLT_RAW:
        case DLT_IPV4:
        case DLT_IPV6: {
            if (length < 1) return false;
            const int version = frame[0] >> 4;
            if (version != 4 && version != 6) return false;
            out = {0, version == 4 ? kEtherTypeIPv4 : kEtherTypeIPv6};
            return true;
        }
        case DLT_LINUX_SLL:
            if (length < 16) return false;
            out = {16, be16(frame + 14)};
            return true;
        case DLT_LINUX_SLL2:
            if (length < 20) return false;
            out = {20, be16(frame)};
            return true;
        default: return false;
    }
}

}  // namespace

// Keep this list in step with findNetworkPacket: a type listed here but not there would be
// accepted and then have its frames skipped one by one.
bool isSupportedLinkType(int linkType) {
    switch (linkType) {
        case DLT_EN10MB:
        case DLT_NULL:
        case DLT_LOOP:
        case DLT_RAW:
        case DLT_IPV4:
        case DLT_IPV6:
        case DLT_LINUX_SLL:
        case DLT_LINUX_SLL2: return true;
        default: return false;
    }
}

bool parseCapturedFrame(int linkType, const unsigned char* frame, std::size_t length, std::size_t wireLength,
                        CapturedSegment& out) {
    if (frame == nullptr) return false;
    // Keeps the wire length from falling below the kept length, so that the unsigned subtraction
    // for onWire cannot wrap.
    wireLength = std::max(wireLength, length);
    NetworkPacket network;
    if (!findNetworkPacket(linkType, frame, length, network)) return false;
    const unsigned char* ip = frame + network.offset;
    const std::size_t kept = length - network.offset;            // bytes of the IP packet we have
    const std::size_t onWire = wireLength - network.offset;      // bytes it had
    std::size_t ipHeader = 0;
    std::size_t ipTotal = 0;  // the IP packet's own length (the frame may carry padding after it)

    if (network.etherType == kEtherTypeIPv4) {
        if (kept < 20 || (ip[0] >> 4) != 4) return false;
        // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
        ipHeader = static_cast<std::size_t>(ip[0] & 0x0F) * 4;
        ipTotal = be16(ip + 2);
        // A segment the network card was to split carries 0 here: the frame tells its length.
        if (ipTotal == 0) ipTotal = onWire;
        if (ipHeader < 20 || kept < ipHeader || ipTotal < ipHeader) return false;
        // Fragments are not put back together (a loopback capture has none).
        if ((be16(ip + 6) & 0x3FFF) != 0) return false;
        if (ip[9] != kProtocolTcp) return false;
        // The addresses are written before the TCP header is checked, so after a false result
        // `out` may be partly filled.
        out.source.address = addressText(AF_INET, ip + 12);
        out.destination.address = addressText(AF_INET, ip + 16);
    } else if (network.etherType == kEtherTypeIPv6) {
        if (kept < 40 || (ip[0] >> 4) != 6) return false;
        ipHeader = 40;
        ipTotal = 40 + static_cast<std::size_t>(be16(ip + 4));
        // Extension headers are not followed (the loopback sends none).
        if (ip[6] != kProtocolTcp) return false;
        out.source.address = addressText(AF_INET6, ip + 8);
        out.destination.address = addressText(AF_INET6, ip + 24);
    } else {
        return false;
    }

    ipTotal = std::min(ipTotal, onWire);
    // Cuts link padding off: a 40-byte acknowledgement in a 60-byte Ethernet frame has 46 bytes
    // kept but 40 available, so the 6 padding bytes do not become payload.
    const std::size_t available = std::min(kept, ipTotal);
    if (available < ipHeader + 20) return false;
    const unsigned char* tcp = ip + ipHeader;
    const std::size_t tcpHeader = static_cast<std::size_t>(tcp[12] >> 4) * 4;
    if (tcpHeader < 20 || available < ipHeader + tcpHeader || ipTotal < ipHeader + tcpHeader) return false;

    out.source.port = be16(tcp);
    out.destination.port = be16(tcp + 2);
    out.sequence = be32(tcp + 4);
    const unsigned char flags = tcp[13];
    out.fin = flags & 0x01;
    out.syn = flags & 0x02;
    out.rst = flags & 0x04;
    out.ack = flags & 0x10;
    out.payload = tcp + tcpHeader;
    out.size = available - ipHeader - tcpHeader;
    // A 1500-byte packet of which 82 bytes were kept, with two 20-byte headers, gives size 82 - 40
    // = 42 and lost 1500 - 40 - 42 = 1418.
    out.lost = ipTotal - ipHeader - tcpHeader - out.size;
    return true;
}

}  // namespace kelp::dump
