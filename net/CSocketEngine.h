// CSocketEngine: the socket engine. Packs and enciphers outgoing commands, reassembles and
// deciphers the incoming stream, answers heartbeats, and hands every other packet to its owner.
// All of it on the main thread, in buffers it owns: nothing is allocated per packet.
#pragma once

#include <cstdint>

#include "net/CSocket.h"
#include "net/ISocketEngine.h"
#include "net/ISocketSink.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/PacketReassembler.h"

class CSocketEngine : public ISocketEngine, public ISocketSink {
public:
    CSocketEngine();
    ~CSocketEngine() override;

    void setSocketEngineSink(ISocketEngineSink* sink) override { engineSink = sink; }
    bool connect(const char* host, int port) override;
    bool disconnect() override;
    bool send(int main, int sub, void* data, int size) override;
    bool isAlive() override { return socket.isAlive(); }
    void setTCPValidate(bool send) override { validateEnabled = send; }
    void setDetectable(bool detect) override { socket.setDetectEnabled(detect); }
    void setTimeOut(int ms) override { socket.setTimeOut(ms); }
    void onBeginHeartBeat() override { socket.onBeginHeartBeat(); }

    void onSocketLink() override;
    void onSocketShut() override;
    void onSocketError(int code) override;
    // Reassembles the chunk (deciphering it in place) and dispatches each complete packet.
    void onSocketData(void* data, int size) override;
    void onHeartBeat() override;

    CSocket& getSocket() { return socket; }

private:
    // One complete packet; false when the owner refused it.
    bool unpack(unsigned char* packet, int size, bool& destroyed);

    ISocketEngineSink* engineSink = nullptr;
    CSocket socket;
    bool validateEnabled = false;
    // Counts connects and closes, so that a dispatch loop notices when its owner disconnected or
    // reconnected during a call, and stops: the rest of the chunk belonged to the old stream.
    uint64_t streamGeneration = 0;
    // Set during dispatch: the destructor marks it, so the loop never touches a destroyed engine.
    bool* destroyedFlag = nullptr;
    alignas(16) unsigned char sendBuffer[kelp::net::kMaxPacketSize];
    alignas(16) unsigned char payloadBuffer[kelp::net::kMaxPacketSize];
    kelp::net::PacketReassembler reassembler;  // the receive buffer
};
