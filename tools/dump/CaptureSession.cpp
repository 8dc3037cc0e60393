/*
 * Sorts TCP segments into flows and drives one decoder per flow. segment() finds or creates the
 * flow and picks the stream for the sender's direction; the stream calls back with bytes or with
 * the size of a gap, and both go on to the decoder. A flow is closed by a reset, by a FIN from
 * both ends, or by finish(). Its decoder is then gone, so the closed flag must be checked before
 * the decoder is touched.
 */
#include "tools/dump/CaptureSession.h"

#include <algorithm>
#include <vector>

namespace kelp::dump {

CaptureSession::Flow* CaptureSession::flowFor(const CapturedSegment& s, double time) {
    const Key key = s.source < s.destination ? Key{s.source, s.destination} : Key{s.destination, s.source};
    auto it = flows_.find(key);
    const bool opening = s.syn && !s.ack;
    // A closed flow gives way to a new one when a fresh SYN or payload arrives between the same
    // endpoints. A bare late acknowledgement gets the closed flow back, and segment() drops it.
    if (it != flows_.end() && !(it->second->closed && (opening || s.size > 0))) return it->second.get();
    // A segment of nothing but acknowledgements or the end of a connection not seen starts none.
    if (!s.syn && s.size == 0 && s.lost == 0) return nullptr;

    auto flow = std::make_unique<Flow>();
    bool sourceIsClient;
    if (s.syn) sourceIsClient = !s.ack;
    else if (hints_.names(s.destination.port)) sourceIsClient = true;
    else if (hints_.names(s.source.port)) sourceIsClient = false;
    else sourceIsClient = s.destination.port <= s.source.port;
    flow->client = sourceIsClient ? s.source : s.destination;
    flow->server = sourceIsClient ? s.destination : s.source;
    flow->decoder = std::make_unique<ConnectionDecoder>(nextId_++, flow->client.text(), flow->server.text(),
                                                        hints_.kindOf(flow->server.port), sink_);
    flow->decoder->open(time);
    Flow* raw = flow.get();
    flows_[key] = std::move(flow);
    return raw;
}

void CaptureSession::segment(const CapturedSegment& s) {
    if (!started_) {
        started_ = true;
        firstTime_ = s.time;
    }
    const double time = s.time - firstTime_;
    lastTime_ = time > lastTime_ ? time : lastTime_;
    Flow* flow = flowFor(s, time);
    if (flow == nullptr || flow->closed) return;

    const bool fromClient = s.source == flow->client;
    const Direction direction = fromClient ? Direction::ClientToServer : Direction::ServerToClient;
    TcpReassembly& stream = fromClient ? flow->toServer : flow->toClient;
    ConnectionDecoder& decoder = *flow->decoder;
    const auto deliver = [&](const unsigned char* data, int size) { decoder.bytes(direction, data, size, time); };
    const auto gap = [&](uint64_t missing) { decoder.gap(direction, missing, time); };

    uint32_t sequence = s.sequence;
    if (s.syn) {
        // The SYN takes one sequence number; the stream starts after it.
        stream.start(sequence + 1);
        sequence += 1;
    }
    // Payload is handed on before RST and FIN are acted on, so data carried by the last segment
    // still reaches the decoder.
    stream.segment(sequence, s.payload, s.size, deliver, gap, s.lost);

    if (s.rst) {
        finishFlow(*flow, time, "reset");
        return;
    }
    if (s.fin) (fromClient ? flow->finFromClient : flow->finFromServer) = true;
    // Both ends are done once both have sent their FIN and nothing waits for a missing segment.
    if (flow->finFromClient && flow->finFromServer && flow->toServer.waiting() == 0 && flow->toClient.waiting() == 0)
        finishFlow(*flow, time, "fin");
}

void CaptureSession::finishFlow(Flow& flow, double time, const std::string& reason) {
    ConnectionDecoder& decoder = *flow.decoder;
    for (Direction direction : {Direction::ClientToServer, Direction::ServerToClient}) {
        TcpReassembly& stream = direction == Direction::ClientToServer ? flow.toServer : flow.toClient;
        // Both streams are flushed while the decoder is still open, so their last bytes and gaps
        // are printed before the close line.
        stream.finish([&](const unsigned char* data, int size) { decoder.bytes(direction, data, size, time); },
                      [&](uint64_t missing) { decoder.gap(direction, missing, time); });
    }
    decoder.close(time, reason);
    flow.closed = true;
    // The entry stays (late acknowledgements still find it); its buffers go.
    flow.decoder.reset();
}

void CaptureSession::finish() {
    // Closed in the order they opened.
    std::vector<Flow*> open;
    for (auto& [key, flow] : flows_)
        if (!flow->closed) open.push_back(flow.get());
    // The map is ordered by endpoints, not by opening, hence the sort. Flows that are not closed
    // still have their decoder, so id() can be asked.
    std::sort(open.begin(), open.end(), [](Flow* a, Flow* b) { return a->decoder->id() < b->decoder->id(); });
    for (Flow* flow : open) finishFlow(*flow, lastTime_, "end of capture");
}

}  // namespace kelp::dump
