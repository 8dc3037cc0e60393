// CSocket: one client TCP connection. It resolves and connects synchronously on the main thread,
// then a detached receive thread reads the stream and hands every chunk, close and error to the
// main thread through MTSocketQueue; the owner (ISocketSink) is only ever called on the main
// thread. While the game is in the background the receive thread answers heartbeats itself and
// forwards only the packets that must not be lost.
#pragma once

#include <memory>

#include "net/ISocketSink.h"

namespace kelp::net::detail {
struct Connection;
}

class CSocket {
public:
    // How long connect waits for the peer to answer before it reports the failure.
    static constexpr int kDefaultConnectTimeOutMs = 5000;

    CSocket(bool detectEnabled, int timeOutMs);
    ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // 0 on success (the link event has been delivered), -1 on failure (error 1025 delivered).
    // Synchronous, but bounded by the connect time-out.
    int connect(const char* host, int port);
    void disconnect();
    bool isAlive() const { return descriptor != -1; }
    // One send of the bytes; -1 when not connected. Partial sends are not retried.
    int send(const char* data, int size);
    void setSocketSink(ISocketSink* sink) { owner = sink; }

    void onSocketLink();
    void onSocketShut();
    void onSocketError(int code);
    void onSocketData(void* data, int size);

    // Heartbeat detection: sends one heartbeat through the owner and starts watching this socket
    // (again: a socket already watched has its entry replaced, never doubled).
    void onBeginHeartBeat();
    // A sign of life for the detector (heartbeats and main-200 packets); nothing when not watched.
    void markAlive();
    // Queues the time-out error (code + 1024) for the socket with this ID; any thread.
    static void onSocketTimeOut(int socketID, int code);

    // Delivers all queued events (main thread only); destroys the pending ones.
    static void post();
    static void purge();

    // The receive loop, given a heap-allocated start record (the socket's ID and its connection).
    static void recv_thread(void* arg);
    // Receive threads still running, and a bounded wait for them all to end (orderly shut-down, tests).
    static int runningReceiveThreads();
    static bool waitForReceiveThreads(int timeoutMs);

    int getDescriptor() const { return descriptor; }
    int getSocketID() const { return socketID; }
    void setDetectEnabled(bool enabled) { detectEnabled = enabled; }
    void setTimeOut(int ms) { timeOutMs = ms; }
    void setConnectTimeOut(int ms) { connectTimeOutMs = ms > 0 ? ms : kDefaultConnectTimeOutMs; }

private:
    int descriptor = -1;
    ISocketSink* owner = nullptr;
    int socketID = -1;
    bool detectEnabled;
    int timeOutMs;
    int connectTimeOutMs = kDefaultConnectTimeOutMs;
    bool watched = false;  // pushed to the detector since the last connect
    // Shared with the receive thread; the descriptor is closed when both have let go of it, so its
    // number is never reused while either side may still use it.
    std::shared_ptr<kelp::net::detail::Connection> connection;
};
