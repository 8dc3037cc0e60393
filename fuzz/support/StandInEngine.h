// A socket engine for the client fuzzers: it connects at once, hands records to its owner the way
// the real engine does (each payload in a buffer of exactly its size; a refused record closes the
// connection) and reads every byte it is asked to send, so that a bad pointer or size shows under
// ASan. A fuzzer may look at what was sent through `onSend`.
#pragma once

#include <cstdlib>
#include <functional>

#include "net/ISocketEngine.h"
#include "room/RoomRecords.h"

namespace fuzzsupport {

// Reads every byte of the buffer; aborts on a size no packet can carry.
inline void touch(const void* data, int size) {
    if (size < 0 || size > room::kMaxFramePayload || (size > 0 && data == nullptr)) std::abort();
    const auto* bytes = static_cast<const unsigned char*>(data);
    volatile unsigned sum = 0;
    for (int i = 0; i < size; ++i) sum = sum + bytes[i];
}

class StandInEngine : public ISocketEngine {
public:
    void setSocketEngineSink(ISocketEngineSink* s) override { sink = s; }
    bool connect(const char*, int) override {
        alive = true;
        if (sink) sink->onEventTCPSocketLink();
        return true;
    }
    bool disconnect() override {
        if (!alive) return true;
        alive = false;
        if (sink) sink->onEventTCPSocketShut();
        return true;
    }
    bool send(int main, int sub, void* data, int size) override {
        touch(data, size);
        if (alive && onSend) onSend(main, sub, static_cast<const unsigned char*>(data), size);
        return alive;
    }
    bool isAlive() override { return alive; }
    void setTCPValidate(bool) override {}

    // One record; the engine closes the connection when its owner refuses it. False when refused.
    bool deliver(int main, int sub, void* data, int size) {
        if (sink->onEventTCPSocketRead(main, sub, data, size)) return true;
        disconnect();
        return false;
    }
    // The server or the network closed the connection.
    void peerClose() {
        if (!alive) return;
        alive = false;
        sink->onEventTCPSocketShut();
    }

    ISocketEngineSink* sink = nullptr;
    bool alive = false;
    std::function<void(int main, int sub, const unsigned char* data, int size)> onSend;
};

}  // namespace fuzzsupport
