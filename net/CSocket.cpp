#include "net/CSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/GlobalState.h"
#include "engine/base/Log.h"
#include "net/Connection.h"
#include "net/MTSocketQueue.h"
#include "net/SocketDetector.h"
#include "net/SocketRegistry.h"
#include "net/SocketWrappers.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

using kelp::net::detail::Connection;

namespace kelp::net::detail {

Connection::~Connection() {
    socket_close(descriptor);
}

int Connection::send(const char* data, int size) {
    std::lock_guard lock(sendMutex);
    return socket_send(descriptor, data, size);
}

void Connection::shutdown() {
    socket_shutdown(descriptor);
}

}  // namespace kelp::net::detail

namespace {

struct ReceiveStart {
    int socketID;
    std::shared_ptr<Connection> connection;
};

// Counts the receive threads so that shut-down and tests can wait for them to end.
struct ThreadCount {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

ThreadCount& threadCount() {
    static ThreadCount* count = new ThreadCount();  // outlives every detached thread
    return *count;
}

// What the receive thread does with the chunks it reads (see ReceiveStreamTracker).
class ReceiveActions : public kelp::net::ReceiveStreamTracker::Actions {
public:
    explicit ReceiveActions(Connection& connection) : connection_(connection) {}

    void forward(const unsigned char* bytes, int size) override {
        MTSocketQueue::shared()->push(static_cast<unsigned>(connection_.socketID), MTSocketQueue::Data,
                                      reinterpret_cast<const char*>(bytes), size);
    }

    void answerHeartbeat() override {
        SocketDetector::getInstance()->update(connection_.descriptor);
        unsigned char heartbeat[kelp::net::kHeaderSize];
        kelp::net::buildPacket(heartbeat, sizeof heartbeat, kelp::net::kHeartbeatMain, kelp::net::kHeartbeatSub,
                               nullptr, 0);
        engine::logInfo("************** start response heartbeat in background ************************");
        connection_.send(reinterpret_cast<const char*>(heartbeat), sizeof heartbeat);
    }

    void keptInBackground(int main, int sub) override {
        engine::logInfo("********** main : %d, sub : %d **********", main, sub);
    }

    void droppedInBackground(int main, int sub) override {
        engine::logInfo("========== main : %d, sub : %d in else ==========", main, sub);
    }

private:
    Connection& connection_;
};

}  // namespace

CSocket::CSocket(bool detect, int timeOut) : detectEnabled(detect), timeOutMs(timeOut) {}

CSocket::~CSocket() {
    // The former owner hears nothing of the disconnect.
    owner = nullptr;
    disconnect();
}

int CSocket::connect(const char* host, int port) {
    engine::logInfo("connecting %s , port : %d ***********************", host ? host : "", port);
    disconnect();

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!host || port < 0 || port > 65535 || getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        if (found) freeaddrinfo(found);
        engine::logError("socket gethostbyname error!\n");
        onSocketError(kSocketErrorConnect);
        return -1;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));

    // Non-blocking until connected, so that a peer that never answers costs the frame loop the
    // connect time-out, not the kernel's two minutes of retries.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        engine::logError("create socket failed\n");
        onSocketError(kSocketErrorConnect);
        return -1;
    }
    if (const int error = socket_connect(fd, address, connectTimeOutMs); error != 0) {
        SocketDetector::getInstance()->pop(fd);
        engine::logError("connect error code = %d, ***********", error);
        socket_close(fd);
        onSocketError(kSocketErrorConnect);
        return -1;
    }

    engine::logInfo("connect %s, port : %d succeed! ***********************", host, port);
    // The descriptor number may have belonged to a socket the detector still watches.
    SocketDetector::getInstance()->pop(fd);
    if (socketID == -1) socketID = SocketRegistry::shared().add(this);
    MTSocketQueue::shared();  // created here, on the main thread, so the pump drains it from now on
    auto shared = std::make_shared<Connection>(fd, socketID);
    {
        std::lock_guard lock(threadCount().mutex);
        ++threadCount().running;
    }
    auto* startRecord = new ReceiveStart{socketID, shared};
    try {
        std::thread(&CSocket::recv_thread, startRecord).detach();
    } catch (const std::system_error&) {
        // No thread could be started: the connection cannot be read, so it is not made.
        delete startRecord;
        {
            std::lock_guard lock(threadCount().mutex);
            --threadCount().running;
        }
        SocketRegistry::shared().remove(socketID);
        socketID = -1;
        engine::logError("connect error code = %d, ***********", EAGAIN);
        onSocketError(kSocketErrorConnect);
        return -1;
    }
    descriptor = fd;
    connection = std::move(shared);
    watched = false;
    onSocketLink();
    return 0;
}

void CSocket::disconnect() {
    if (!isAlive()) return;
    if (socketID > 0) {
        if (detectEnabled || watched) SocketDetector::getInstance()->pop(descriptor);
        SocketRegistry::shared().remove(socketID);
        socketID = -1;
    }
    watched = false;
    // Shut down before letting go, so the receive thread wakes now and closes the descriptor.
    connection->shutdown();
    connection.reset();
    descriptor = -1;
    onSocketShut();
}

int CSocket::send(const char* data, int size) {
    if (!isAlive() || !connection) return -1;
    return connection->send(data, size);
}

void CSocket::onSocketLink() {
    if (owner) owner->onSocketLink();
}

void CSocket::onSocketShut() {
    if (owner) owner->onSocketShut();
}

void CSocket::onSocketError(int code) {
    if (owner) owner->onSocketError(code);
}

void CSocket::onSocketData(void* data, int size) {
    if (owner) owner->onSocketData(data, size);
}

void CSocket::onBeginHeartBeat() {
    if (owner) owner->onHeartBeat();
    if (!isAlive()) return;
    // One entry per connection: signs of life refresh only the first entry of a descriptor, so a
    // second one would never be refreshed and would time out a live connection.
    if (watched) SocketDetector::getInstance()->pop(descriptor);
    detectData entry;
    entry.descriptor = descriptor;
    entry.lastActive = SocketDetector::now();
    entry.timeOutMs = timeOutMs;
    entry.socket = this;
    entry.code = 0;
    entry.socketID = socketID;
    SocketDetector::getInstance()->push(entry);
    watched = true;
}

void CSocket::markAlive() {
    if (watched && isAlive()) SocketDetector::getInstance()->update(descriptor);
}

void CSocket::onSocketTimeOut(int id, int code) {
    engine::logWarn("Time Out........");
    MTSocketQueue::shared()->push(static_cast<unsigned>(id), MTSocketQueue::Error, nullptr,
                                  code + kSocketErrorTimeOut);
}

void CSocket::post() {
    MTSocketQueue::shared()->post();
}

void CSocket::purge() {
    MTSocketQueue::purge();
}

void CSocket::recv_thread(void* arg) {
    std::unique_ptr<ReceiveStart> start(static_cast<ReceiveStart*>(arg));
    const int id = start->socketID;
    {
        std::shared_ptr<Connection> connection = std::move(start->connection);
        ReceiveActions actions(*connection);
        char buffer[kelp::net::kMaxPacketSize];
        SocketRegistry& registry = SocketRegistry::shared();
        while (registry.contains(id)) {
            const int n = socket_recv(connection->descriptor, buffer, sizeof buffer);
            if (n < 0) {
                if (socket_error() == EINTR) continue;
                break;
            }
            if (n == 0) break;
            if (!registry.contains(id)) break;
            const bool background = GlobalState::getInstance()->inBackground.load(std::memory_order_relaxed) != 0;
            connection->tracker.process(reinterpret_cast<unsigned char*>(buffer), n, background, actions);
        }
        MTSocketQueue::shared()->push(static_cast<unsigned>(id), MTSocketQueue::Closed, nullptr, 0);
        // The connection (and, if the socket has let go too, the descriptor) ends here.
    }
    std::lock_guard lock(threadCount().mutex);
    --threadCount().running;
    threadCount().changed.notify_all();
}

int CSocket::runningReceiveThreads() {
    std::lock_guard lock(threadCount().mutex);
    return threadCount().running;
}

bool CSocket::waitForReceiveThreads(int timeoutMs) {
    std::unique_lock lock(threadCount().mutex);
    return threadCount().changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                          [] { return threadCount().running == 0; });
}
