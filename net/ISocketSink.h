// ISocketSink: the receiver of one socket's events (in this client, the socket engine). Every call
// comes on the main thread.
#pragma once

class ISocketSink {
public:
    virtual ~ISocketSink() = default;
    virtual void onSocketLink() = 0;
    virtual void onSocketShut() = 0;
    virtual void onSocketError(int code) = 0;
    // A received chunk; the callee may modify the bytes (they are deciphered in place).
    virtual void onSocketData(void* data, int size) = 0;
    virtual void onHeartBeat() = 0;
};

// Error codes delivered through onSocketError.
inline constexpr int kSocketErrorConnect = 1025;
inline constexpr int kSocketErrorTimeOut = 1024;
