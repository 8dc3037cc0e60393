// One TCP connection as kelp-dump follows it. Each direction's bytes are reassembled into packets
// (net/codec's reassembler: a packet split over segments, several in one), deciphered, checked
// and decoded on their own; every record becomes a line, and so does everything that keeps bytes
// from becoming records (a gap in the capture, a size field that cannot be framed, a packet cut
// off at the end), so nothing is dropped unseen.
#pragma once

#include "net/codec/PacketReassembler.h"
#include "tools/dump/ConnectionClassifier.h"
#include "tools/dump/LineSink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelp::dump {

class ConnectionDecoder {
public:
    // `client` and `server` are "address:port" texts for the open line; `known` comes from a port
    // option (Unknown: the records will tell).
    ConnectionDecoder(int id, std::string client, std::string server, ConnectionKind known, LineSink& sink);

    int id() const { return id_; }
    ConnectionKind kind() const { return classifier_.kind(); }

    // Prints the open line.
    void open(double time);
    // Bytes of one direction, in stream order.
    void bytes(Direction direction, const unsigned char* data, int size, double time);
    // `count` bytes of one direction are missing (lost from the capture): what was held of a packet
    // is reported, and framing starts again at the next byte.
    void gap(Direction direction, uint64_t count, double time);
    // Reports what is left unfinished in each direction, then prints the close line.
    void close(double time, const std::string& reason);

private:
    struct Stream {
        net::PacketReassembler reassembler;
        uint64_t fed = 0;        // bytes given to the reassembler
        uint64_t consumed = 0;   // bytes of the whole packets it handed out
        unsigned char recent[3] = {};  // the last bytes fed before the current chunk
        bool unframed = false;   // a bad size field was seen: the rest is not framed
        uint64_t unframedBytes = 0;
    };

    Stream& stream(Direction direction) { return direction == Direction::ClientToServer ? toServer_ : toClient_; }
    Json base(double time, const Direction* direction) const;
    void packet(Direction direction, unsigned char* packet, int size, double time);
    void badSize(Direction direction, Stream& s, const unsigned char* chunk, int size, double time);
    void reportHeld(Direction direction, Stream& s, double time);
    void remember(Stream& s, const unsigned char* chunk, int size);

    int id_;
    std::string client_;
    std::string server_;
    ConnectionClassifier classifier_;
    LineSink& sink_;
    Stream toServer_;
    Stream toClient_;
    std::vector<unsigned char> scratch_;
};

}  // namespace kelp::dump
