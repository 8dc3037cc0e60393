// ISocketEngine: a framed, ciphered TCP connection that delivers (main, sub, payload) to its owner,
// an ISocketEngineSink, always on the main thread. Instances come from ISocketEngine::create() and
// go back through ISocketEngine::destory().
#pragma once

class ISocketEngineSink {
public:
    virtual ~ISocketEngineSink() = default;
    virtual void onEventTCPSocketLink() = 0;
    virtual void onEventTCPSocketShut() = 0;
    // 1025 connection failure, 1024 time-out.
    virtual void onEventTCPSocketError(int code) = 0;
    // One packet; the payload is valid only during the call. Returning false closes the connection.
    virtual bool onEventTCPSocketRead(int main, int sub, void* data, int size) = 0;
};

class ISocketEngine {
public:
    static ISocketEngine* create();
    static void destory(ISocketEngine* engine);

    virtual ~ISocketEngine() = default;
    virtual void setSocketEngineSink(ISocketEngineSink* sink) = 0;
    virtual bool connect(const char* host, int port) = 0;
    virtual bool disconnect() = 0;
    // Packs, enciphers and sends one packet; false when it was not sent whole: not connected, a
    // payload above 16 376 bytes, or the socket's send failed.
    virtual bool send(int main, int sub, void* data, int size) = 0;
    virtual bool isAlive() = 0;
    virtual void setTCPValidate(bool send) = 0;
    virtual void setDetectable(bool) {}
    virtual void setTimeOut(int) {}
    virtual void onBeginHeartBeat() {}
};
