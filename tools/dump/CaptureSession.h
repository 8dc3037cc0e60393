// The connections of a capture: segments are sorted into connections by their endpoints (the SYN
// names the client; without one a port option or the lower port names the server), each direction
// is put in order by sequence number, and the bytes go to the connection's decoder. Times are
// seconds since the capture's first segment.
#pragma once

#include "tools/dump/CapturedSegment.h"
#include "tools/dump/ConnectionDecoder.h"
#include "tools/dump/PortHints.h"
#include "tools/dump/TcpReassembly.h"

#include <map>
#include <memory>
#include <utility>

namespace kelp::dump {

class CaptureSession {
public:
    CaptureSession(PortHints hints, LineSink& sink) : hints_(std::move(hints)), sink_(sink) {}

    void segment(const CapturedSegment& segment);
    // The capture ended: every connection still open is finished and closed.
    void finish();

private:
    struct Flow {
        Endpoint client;
        Endpoint server;
        std::unique_ptr<ConnectionDecoder> decoder;
        TcpReassembly toServer;
        TcpReassembly toClient;
        bool finFromClient = false;
        bool finFromServer = false;
        bool closed = false;
    };
    using Key = std::pair<Endpoint, Endpoint>;

    Flow* flowFor(const CapturedSegment& segment, double time);
    void finishFlow(Flow& flow, double time, const std::string& reason);

    PortHints hints_;
    LineSink& sink_;
    std::map<Key, std::unique_ptr<Flow>> flows_;
    bool started_ = false;
    double firstTime_ = 0;
    double lastTime_ = 0;
    int nextId_ = 1;
};

}  // namespace kelp::dump
