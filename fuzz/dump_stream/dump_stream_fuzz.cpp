// Feeds arbitrary TCP segments and captured frames to kelp-dump's capture session: sequence-number
// reassembly, the per-direction packet reassembly and deciphering, the kind of each connection,
// every record reader of the catalog, and both line printers. Every line must print as one line,
// and its JSON form must parse (valid UTF-8, whatever the record held).
//
// Input: commands until the end.
//   [0][flags][offset low][offset high][length][bytes…]  a segment of connection (flags bits 5-6)
//       from the client (flags bit 4 clear) or the server, at the direction's base sequence number
//       plus the offset; flags bits 0-3 are FIN, SYN, RST and ACK.
//   [1][link type][length low][length high][bytes…]       a captured frame, parsed first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tools/dump/CaptureSession.h"
#include "tools/dump/LineSink.h"

#include <pcap/dlt.h>

namespace {

using namespace kelp::dump;

struct CheckedPrinter : LineSink {
    void line(const Json& line) override {
        const std::string text = textLine(line);
        const std::string json = jsonLine(line);
        if (text.find('\n') != std::string::npos || json.find('\n') != std::string::npos) std::abort();
        // Throws (and the fuzzer reports it) when the line is not valid JSON.
        (void)Json::parse(json);
    }
};

constexpr int kLinkTypes[] = {DLT_EN10MB, DLT_LINUX_SLL, DLT_LINUX_SLL2, DLT_NULL, DLT_LOOP, DLT_RAW, DLT_IPV4,
                              DLT_IPV6};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckedPrinter printer;
    PortHints hints;
    hints.room = {9300};
    CaptureSession session(hints, printer);
    const Endpoint server{"127.0.0.1", 8300};
    size_t at = 0;
    double time = 0;
    while (at < size) {
        const uint8_t command = data[at++];
        if (command == 0) {
            if (size - at < 4) break;
            const uint8_t flags = data[at];
            const unsigned offset = data[at + 1] | (data[at + 2] << 8);
            const size_t length = data[at + 3];
            at += 4;
            const size_t take = length < size - at ? length : size - at;
            const Endpoint client{"127.0.0.1", static_cast<uint16_t>(40000 + ((flags >> 5) & 3))};
            const bool fromServer = flags & 0x10;
            CapturedSegment s;
            s.time = time += 0.001;
            s.source = fromServer ? server : client;
            s.destination = fromServer ? client : server;
            // Near the top of the range, so sequence numbers wrap.
            s.sequence = (fromServer ? 0x7FFFFF00u : 0xFFFFFF00u) + offset;
            s.fin = flags & 1;
            s.syn = flags & 2;
            s.rst = flags & 4;
            s.ack = flags & 8;
            s.payload = data + at;
            s.size = take;
            session.segment(s);
            at += take;
        } else if (command == 1) {
            if (size - at < 3) break;
            const int linkType = kLinkTypes[data[at] % (sizeof kLinkTypes / sizeof kLinkTypes[0])];
            const size_t length = data[at + 1] | (data[at + 2] << 8);
            at += 3;
            const size_t take = length < size - at ? length : size - at;
            CapturedSegment s;
            if (parseCapturedFrame(linkType, data + at, take, length, s)) {
                if (s.payload != nullptr && (s.payload < data + at || s.payload + s.size > data + at + take)) std::abort();
                s.time = time += 0.001;
                session.segment(s);
            }
            at += take;
        } else {
            break;
        }
    }
    session.finish();
    return 0;
}
