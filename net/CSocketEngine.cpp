/*
 * Outgoing commands are built into sendBuffer and handed to the socket. Incoming chunks go from
 * onSocketData through the reassembler to unpack, which deciphers one packet, answers a heartbeat
 * itself and passes other packets to the sink. A sink may close, reconnect or delete the engine
 * during such a call, so the dispatch code checks the stack flag behind destroyedFlag and then
 * streamGeneration before it goes on. Both link events reset the reassembler, so bytes of one
 * connection never run into the next.
 */
#include "net/CSocketEngine.h"

#include <cstring>

#include "engine/base/Log.h"
#include "net/codec/QPCipher.h"

using namespace kelp::net;

ISocketEngine* ISocketEngine::create() {
    return new CSocketEngine();
}

void ISocketEngine::destory(ISocketEngine* engine) {
    delete engine;
}

CSocketEngine::CSocketEngine() : socket(false, 10000) {
    socket.setSocketSink(this);
}

CSocketEngine::~CSocketEngine() {
    // When a sink deletes the engine during dispatch, this tells the onSocketData call still on
    // the stack to leave the members alone.
    if (destroyedFlag) *destroyedFlag = true;
    // Both sinks are cleared before the close, so that closing cannot call into the owner or this
    // half-destroyed object.
    engineSink = nullptr;
    socket.setSocketSink(nullptr);
    socket.disconnect();
}

bool CSocketEngine::connect(const char* host, int port) {
    if (socket.connect(host, port) != 0) return false;
    return socket.isAlive();
}

bool CSocketEngine::disconnect() {
    socket.disconnect();
    return true;
}

bool CSocketEngine::send(int main, int sub, void* data, int size) {
    if (!socket.isAlive()) return false;
    const int packetSize = buildPacket(sendBuffer, sizeof sendBuffer, main, sub, data, size);
    if (packetSize < 0) {
        engine::logError("socket engine: payload of %d bytes not sent (main %d, sub %d)", size, main, sub);
        return false;
    }
    // A short write leaves a torn packet on the stream: as good as none for the caller.
    return socket.send(reinterpret_cast<const char*>(sendBuffer), packetSize) == packetSize;
}

void CSocketEngine::onSocketLink() {
    ++streamGeneration;
    reassembler.reset();
    // The validation packet, when asked for, goes before anything the owner sends on the link.
    if (validateEnabled) {
        QPCipher::tcpValidate(sendBuffer, 0);
        socket.send(reinterpret_cast<const char*>(sendBuffer), kValidationPacketSize);
    }
    if (engineSink) engineSink->onEventTCPSocketLink();
}

void CSocketEngine::onSocketShut() {
    ++streamGeneration;
    reassembler.reset();
    if (engineSink) engineSink->onEventTCPSocketShut();
}

void CSocketEngine::onSocketError(int code) {
    if (engineSink) engineSink->onEventTCPSocketError(code);
}

void CSocketEngine::onHeartBeat() {
    send(kHeartbeatMain, kHeartbeatSub, nullptr, 0);
}

void CSocketEngine::onSocketData(void* data, int size) {
    bool destroyed = false;
    // Dispatch can nest, so the outer call's flag is kept and put back afterwards.
    bool* outerFlag = destroyedFlag;
    destroyedFlag = &destroyed;
    const uint64_t generation = streamGeneration;
    bool refused = false;

    const auto result = reassembler.feed(static_cast<unsigned char*>(data), size, [&](unsigned char* packet, int n) {
        const bool accepted = unpack(packet, n, destroyed);
        // The stack flag is tested first, because streamGeneration is itself a member of the
        // engine that may be gone.
        if (destroyed || streamGeneration != generation) return false;
        if (!accepted) refused = true;
        return accepted;
    });

    if (destroyed) {
        // An outer dispatch on the same engine must learn of the destruction too.
        if (outerFlag) *outerFlag = true;
        return;
    }
    destroyedFlag = outerFlag;
    // The reassembler and socket may already serve a new connection, which the reset and close
    // below would damage.
    if (streamGeneration != generation) return;
    if (result == PacketReassembler::Result::BadSize) {
        engine::logError("socket engine: packet size out of range, connection closed");
        refused = true;
    }
    if (refused) {
        // The rest of the buffered stream goes with the connection.
        reassembler.reset();
        disconnect();
    }
}

bool CSocketEngine::unpack(unsigned char* packet, int size, bool& destroyed) {
    decipherPacket(packet, size);
    const int main = QPCipher::getMainCommand(packet, 0);
    const int sub = QPCipher::getSubConmmand(packet, 0);
    const int payloadSize = size - kHeaderSize;
    // The sink gets the payload at the start of an aligned buffer, not at its offset in the
    // packet.
    if (payloadSize > 0) std::memcpy(payloadBuffer, packet + kHeaderSize, static_cast<size_t>(payloadSize));

    if (main == kHeartbeatMain && sub == kHeartbeatSub) {
        socket.markAlive();
        onHeartBeat();
        return true;
    }
    // Without a sink the packet is dropped but counts as accepted, so the connection stays open.
    if (!engineSink) return true;
    const bool result = engineSink->onEventTCPSocketRead(main, sub, payloadBuffer, payloadSize);
    // Must come before the socket is touched, since the sink may have deleted the engine.
    if (destroyed) return false;
    if (main == kGameMain) socket.markAlive();
    return result;
}
