/*
 * Relays TCP connections on the loopback between a client and a target port, on one thread that
 * polls, accepts and then serves the open links in turn. Server bytes collect in fromServer, are
 * framed into packets, move to toClient with any injection or cut applied, and leave in
 * drainToClient, one write a round. Test calls only change the plan or read counts under mutex_,
 * which the relay also holds while it works. Client bytes go straight on and are framed just for
 * counting.
 */
#include "FaultyLink.h"

#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
using namespace kelp::net;

// The relay gives up after this long whatever happens, so that a test that forgets it ends.
constexpr auto kLongestLife = std::chrono::minutes(5);

// Returns a connected loopback socket that the caller must close, or -1 with nothing left open.
int connectTo(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Loops because send may take part of the bytes. MSG_NOSIGNAL turns a write to a closed peer into
// an error return, where SIGPIPE would by default end the whole test process.
bool sendAll(int fd, const unsigned char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, bytes, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

}  // namespace

// One accepted client and its own connection to the server. A closed link stays in links_ with
// both descriptors at -1, so lastClosed can still ask about it.
struct FaultyLink::Link {
    int client = -1;
    int server = -1;
    Bytes fromServer;  // the server's bytes not yet framed into whole packets
    Bytes toClient;    // bytes due to the client, in order
    Framer sent;  // what reached the client, framed for counting
    Framer fromClient;
    bool serverClosed = false;
    bool cutPending = false;  // the connection ends once `toClient` is out
    bool cutWithReset = true;
    bool framingLost = false;  // the server's stream carried a size no packet has
    bool closed = false;

    void close(bool reset) {
        // Linger switched on with zero seconds makes the close below abort the connection with a
        // reset instead of ending it in order.
        if (client >= 0 && reset) {
            linger abort{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
        client = server = -1;
        closed = true;
    }
};

FaultyLink::FaultyLink(uint16_t targetPort) : targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back. If
    // any step fails, port_ stays 0.
    if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listener_, 8) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
    // Started in the body, when all members are initialised: thread_ is declared before the mutex
    // and the plan, so starting it in the initialiser list would let run() use them too early.
    thread_ = std::thread([this] { run(); });
}

// The join comes first because the links and the listener are then closed without the lock.
FaultyLink::~FaultyLink() {
    stop_ = true;
    thread_.join();
    for (auto& link : links_) link->close(false);
    if (listener_ >= 0) ::close(listener_);
}

void FaultyLink::passThrough() {
    std::lock_guard lock(mutex_);
    largestPiece_ = 0;
}

void FaultyLink::splitAndMerge(uint32_t seed, int largestPiece) {
    std::lock_guard lock(mutex_);
    random_ = seed != 0 ? seed : 1;
    // At least 1, since 0 is the value that means no splitting.
    largestPiece_ = std::max(1, largestPiece);
}

void FaultyLink::stall(std::chrono::milliseconds length) {
    std::lock_guard lock(mutex_);
    // Replaces the deadline rather than adding to it, so stall(0ms) ends a stall in progress.
    stallUntil_ = Clock::now() + length;
}

void FaultyLink::inject(Bytes bytes) {
    std::lock_guard lock(mutex_);
    // Calls made before the relay picks the bytes up add to one another, in call order.
    injected_.insert(injected_.end(), bytes.begin(), bytes.end());
}

void FaultyLink::cutNextPacket(int bytes, bool reset) {
    std::lock_guard lock(mutex_);
    // Negative values become 0, as -1 means no cut. With 0 the next packet is withheld whole and
    // the connection ends in front of it.
    cutAfter_ = std::max(0, bytes);
    cutWithReset_ = reset;
}

int FaultyLink::toClient(int main, int sub) const {
    std::lock_guard lock(mutex_);
    auto it = toClient_.find({main, sub});
    return it == toClient_.end() ? 0 : it->second;
}

int FaultyLink::fromClient(int main, int sub) const {
    std::lock_guard lock(mutex_);
    auto it = fromClient_.find({main, sub});
    return it == fromClient_.end() ? 0 : it->second;
}

int FaultyLink::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool FaultyLink::lastClosed() const {
    std::lock_guard lock(mutex_);
    // Also true before the first connection.
    return links_.empty() || links_.back()->closed;
}

void FaultyLink::startRecording() {
    std::lock_guard lock(mutex_);
    recording_ = true;
    recordingSince_ = Clock::now();
    recorded_.clear();
}

std::vector<FaultyLink::Passed> FaultyLink::recorded() const {
    std::lock_guard lock(mutex_);
    // A copy, because the relay may go on appending once the lock is released.
    return recorded_;
}

FaultyLink::Bytes FaultyLink::packet(int main, int sub, const Bytes& payload) {
    Bytes bytes(payload.size() + kHeaderSize);
    buildPacket(bytes.data(), static_cast<int>(bytes.size()), main, sub, payload.data(), static_cast<int>(payload.size()));
    return bytes;
}

FaultyLink::Bytes FaultyLink::headerWithSize(int size, int main, int sub) {
    Bytes header = packet(main, sub);
    // Written after the packet is built, so the rest is the header of an empty packet. The size
    // travels unenciphered: the relay reads it before any deciphering.
    writeLe16(header.data() + kSizeOffset, static_cast<unsigned>(size));
    return header;
}

void FaultyLink::run() {
    const auto end = Clock::now() + kLongestLife;
    while (!stop_ && Clock::now() < end) {
        std::vector<pollfd> waiting{{listener_, POLLIN, 0}};
        {
            // Held only while the descriptors are gathered, so that test calls do not wait out the
            // poll.
            std::lock_guard lock(mutex_);
            for (auto& link : links_) {
                if (link->closed) continue;
                waiting.push_back({link->client, POLLIN, 0});
                waiting.push_back({link->server, POLLIN, 0});
            }
        }
        // A short wait: pieces of a split stream leave a moment apart, and the plan is looked at often.
        ::poll(waiting.data(), waiting.size(), 1);
        // Called without the lock, which acceptClient takes itself; a std::mutex must not be
        // locked twice by one thread. The other results go unread: relay tries each open link
        // every round, so stalls end and pieces leave without a socket event.
        if (waiting[0].revents & POLLIN) acceptClient();
        std::lock_guard lock(mutex_);
        for (auto& link : links_)
            if (!link->closed) relay(*link);
    }
}

void FaultyLink::acceptClient() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    auto link = std::make_unique<Link>();
    link->client = client;
    link->server = connectTo(targetPort_);
    // Without TCP_NODELAY the kernel could hold small writes back and join them, undoing the
    // split.
    int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    ++connections_;
    // A refused server connection still counts, and the client sees its own connection closed.
    if (link->server < 0) link->close(false);
    links_.push_back(std::move(link));
}

// Called with the mutex held: the plan and the counts are the relay's to read and change.
void FaultyLink::relay(Link& link) {
    unsigned char chunk[16384];
    // The client's bytes go through as they come.
    for (;;) {
        const ssize_t n = ::recv(link.client, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            link.close(false);
            return;
        }
        if (n < 0) break;
        countPackets(link.fromClient, chunk, static_cast<size_t>(n), false);
        if (!sendAll(link.server, chunk, static_cast<size_t>(n))) {
            link.close(false);
            return;
        }
    }
    // The server's bytes are framed into packets, so that what the plan adds or cuts falls
    // between two of them.
    while (!link.serverClosed) {
        const ssize_t n = ::recv(link.server, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // Only noted here: what is already due to the client goes out first, and drainToClient
            // closes afterwards.
            link.serverClosed = true;
            break;
        }
        if (n < 0) break;
        link.fromServer.insert(link.fromServer.end(), chunk, chunk + n);
    }
    for (;;) {
        // With no server bytes waiting, the stream stands at a packet boundary and the injection
        // can go at once. If part of a packet is waiting, it goes in below, ahead of that packet
        // once it is whole.
        if (!injected_.empty() && link.fromServer.empty() && !link.cutPending) {
            link.toClient.insert(link.toClient.end(), injected_.begin(), injected_.end());
            injected_.clear();
        }
        if (link.fromServer.size() < 4 || link.cutPending) break;
        const int size = readLe16(link.fromServer.data() + kSizeOffset);
        if (!isValidPacketSize(size)) link.framingLost = true;  // what follows goes on as it is
        if (!link.framingLost && link.fromServer.size() < static_cast<size_t>(size)) break;
        // Once framing is lost no boundary can be found, so the whole buffer counts as one unit.
        const size_t whole = link.framingLost ? link.fromServer.size() : static_cast<size_t>(size);
        if (!injected_.empty()) {
            link.toClient.insert(link.toClient.end(), injected_.begin(), injected_.end());
            injected_.clear();
        }
        size_t taken = whole;
        // With a cut after 30, a packet of 20 bytes passes and the plan stands; one of 48 gives
        // its first 30 bytes, and the plan is spent.
        if (cutAfter_ >= 0 && whole > static_cast<size_t>(cutAfter_)) {
            taken = std::min(whole, static_cast<size_t>(cutAfter_));
            link.cutPending = true;
            link.cutWithReset = cutWithReset_;
            cutAfter_ = -1;
        }
        link.toClient.insert(link.toClient.end(), link.fromServer.begin(), link.fromServer.begin() + static_cast<std::ptrdiff_t>(taken));
        // Removes the whole packet even when cut, so its tail never reaches the client.
        link.fromServer.erase(link.fromServer.begin(), link.fromServer.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    drainToClient(link);
}

void FaultyLink::drainToClient(Link& link) {
    // Comes before the checks for closing, so a stall delays the end of the connection too.
    if (Clock::now() < stallUntil_) return;
    if (link.toClient.empty()) {
        if (link.cutPending) link.close(link.cutWithReset);
        else if (link.serverClosed) link.close(false);
        return;
    }
    size_t piece = link.toClient.size();
    if (largestPiece_ > 0) {
        random_ = random_ * 1103515245u + 12345u;
        // The shift skips the generator's low bits, whose pattern repeats soonest. With seed 7 and
        // largest piece 40, random_ becomes 3429651764; shifted it is 13397077, which leaves 37
        // modulo 40, so the first piece is at most 38 bytes.
        piece = std::min(piece, static_cast<size_t>(1 + (random_ >> 8) % static_cast<uint32_t>(largestPiece_)));
    }
    const ssize_t sent = ::send(link.client, link.toClient.data(), piece, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        link.close(false);
        return;
    }
    if (sent <= 0) return;
    // Counts just what the socket accepted, so packets held by a stall are not yet in toClient().
    countPackets(link.sent, link.toClient.data(), static_cast<size_t>(sent), true);
    link.toClient.erase(link.toClient.begin(), link.toClient.begin() + sent);
}

// Keeps an incomplete packet in the framer until later bytes finish it, so counts do not depend on
// how the stream was split.
void FaultyLink::countPackets(Framer& framer, const unsigned char* bytes, size_t n, bool toClient) {
    if (framer.lost) return;
    framer.bytes.insert(framer.bytes.end(), bytes, bytes + n);
    size_t at = 0;
    while (framer.bytes.size() - at >= static_cast<size_t>(kHeaderSize)) {
        const int size = readLe16(framer.bytes.data() + at + kSizeOffset);
        if (!isValidPacketSize(size)) {
            // Not a stream of packets any more: nothing after this is counted.
            framer.lost = true;
            framer.bytes.clear();
            return;
        }
        if (framer.bytes.size() - at < static_cast<size_t>(size)) break;
        Bytes copy(framer.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   framer.bytes.begin() + static_cast<std::ptrdiff_t>(at) + size);
        // Works on a copy cut to one packet, leaving the framer's bytes after it untouched.
        decipherPacket(copy.data(), size);
        const int main = QPCipher::getMainCommand(copy.data(), 0);
        const int sub = QPCipher::getSubConmmand(copy.data(), 0);
        ++(toClient ? toClient_ : fromClient_)[{main, sub}];
        if (recording_)
            recorded_.push_back({toClient, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - recordingSince_),
                                 main, sub, Bytes(copy.begin() + kHeaderSize, copy.end())});
        at += static_cast<size_t>(size);
    }
    // Drops the finished packets in one go, so the remainder is moved once and not per packet.
    framer.bytes.erase(framer.bytes.begin(), framer.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace e2e
