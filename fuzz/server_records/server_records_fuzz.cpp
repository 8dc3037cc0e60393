// Feeds a sequence of arbitrary client records to an in-process kelp-server (fresh for every
// input: in-memory database, cheapest password hash, fixed seed and clock) over loopback, on one
// plaza connection and up to three connections to a fishing room, so that a sequence can
// register, log on, enter the room and sit down before the records that need that state. ASan
// watches every reader; after the records every connection must be closed by the server within a
// deadline once we stop sending (a paused or stuck session is a fault), and a fresh plaza
// connection and a fresh room connection must still be answered, and no account's money may be
// below zero.
//
// Input: records [connection][main lo][main hi][sub lo][sub hi][size lo][size hi][payload...],
// the size cut to what is left. Connection % 4: 0 the plaza, 1-3 a room connection. A plaza
// record goes on a new connection once the previous one has finished (as the client's missions
// do), or on the same one while bit 4 of its connection byte is set and the server has not closed
// it (a subscription, then free-gold requests). A record for the room first lets the plaza
// connection finish, so that what the plaza did (an account made) is there when the room looks.
// A room connection closed by the server is opened again by its next record. A record whose
// connection byte has its five high bits set goes with a wrong check code: the server must close
// that connection by itself.
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"
#include "server/core/PasswordHash.h"
#include "server/host/KelpServer.h"
#include "server/plaza/PlazaService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using namespace kelp::server;

// Far above what any answer takes with the cheapest hash; reaching it means the server hangs.
constexpr auto kDeadline = 5s;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "server_records: %s\n", what);
    std::abort();
}

class Connection {
public:
    ~Connection() { drop(); }

    bool open() const { return fd_ >= 0; }

    bool connect(uint16_t port) {
        drop();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            drop();
            return false;
        }
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }

    // Reads whatever has arrived without waiting; false once the server has closed.
    bool stillOpen() {
        if (fd_ < 0) return false;
        unsigned char scratch[4096];
        for (;;) {
            ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
    }

    // False when the server has closed the connection meanwhile.
    bool send(uint16_t main, uint16_t sub, const unsigned char* payload, int size, bool wrongCheckCode = false) {
        std::vector<unsigned char> packet(static_cast<size_t>(size) + kelp::net::kHeaderSize);
        int built = kelp::net::buildPacket(packet.data(), static_cast<int>(packet.size()), main, sub, payload, size);
        if (built < 0) return false;
        if (wrongCheckCode) ++packet[1];
        size_t sent = 0;
        while (sent < packet.size()) {
            ssize_t n = ::send(fd_, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The server reads again once its answers are out of the way: take them.
                if (!stillOpen()) return false;
                pollfd waiter{fd_, POLLOUT, 0};
                if (::poll(&waiter, 1, 100) < 0) return false;
                continue;
            }
            return false;
        }
        return true;
    }

    // Stops sending and reads until the server closes; fails the run when it does not in time.
    // With `halfClose` false the server must close without being told we are done.
    void finish(bool halfClose = true) {
        if (fd_ < 0) return;
        if (halfClose) ::shutdown(fd_, SHUT_WR);
        auto until = Clock::now() + kDeadline;
        unsigned char scratch[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                fail(halfClose ? "the server kept a connection open after its peer stopped sending"
                               : "a wrong check code did not close the connection");
            pollfd waiter{fd_, POLLIN, 0};
            int ready = ::poll(&waiter, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) continue;
            ssize_t n = ::recv(fd_, scratch, sizeof scratch, 0);
            if (n > 0 || (n < 0 && errno == EINTR)) continue;
            break;  // end of stream or reset
        }
        drop();
    }

    // The next whole packet's (main, sub); false on a deadline or a close.
    bool receive(uint16_t* main, uint16_t* sub) {
        unsigned char header[kelp::net::kHeaderSize];
        auto until = Clock::now() + kDeadline;
        if (!readExactly(header, sizeof header, until)) return false;
        int size = QPCipher::getPackSize(header, 0);
        if (!kelp::net::isValidPacketSize(size)) return false;
        std::vector<unsigned char> packet(static_cast<size_t>(size));
        std::memcpy(packet.data(), header, sizeof header);
        if (size > kelp::net::kHeaderSize &&
            !readExactly(packet.data() + kelp::net::kHeaderSize, packet.size() - kelp::net::kHeaderSize, until))
            return false;
        kelp::net::decipherPacket(packet.data(), size);
        *main = static_cast<uint16_t>(QPCipher::getMainCommand(packet.data(), 0));
        *sub = static_cast<uint16_t>(QPCipher::getSubConmmand(packet.data(), 0));
        return true;
    }

    void drop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    bool readExactly(unsigned char* out, size_t size, Clock::time_point until) {
        size_t got = 0;
        while (got < size) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd waiter{fd_, POLLIN, 0};
            if (::poll(&waiter, 1, static_cast<int>(left.count())) <= 0) return false;
            ssize_t n = ::recv(fd_, out + got, size - got, 0);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return false;
            if (n > 0) got += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
};

// The room list must come whole: room entries, then its end mark.
void checkPlazaAnswers(uint16_t port) {
    Connection probe;
    if (!probe.connect(port)) fail("the plaza takes no new connection");
    if (!probe.send(3, 6, nullptr, 0)) fail("the plaza refused the room list request");
    uint16_t main = 0, sub = 0;
    do {
        if (!probe.receive(&main, &sub)) fail("the plaza did not send the room list");
    } while (main == 3 && sub == 7);
    if (main != 3 || sub != 910) fail("the room list ended with something else");
}

// A room logon with a password nobody was given must be refused with the logon failure.
void checkRoomAnswers(uint16_t port) {
    Connection probe;
    if (!probe.connect(port)) fail("the room takes no new connection");
    unsigned char logon[150] = {};
    logon[12] = 1;  // user 1
    if (!probe.send(1, 1, logon, sizeof logon)) fail("the room refused a logon");
    uint16_t main = 0, sub = 0;
    if (!probe.receive(&main, &sub) || main != 1 || sub != 101) fail("the room did not refuse a bad logon");
}

// Whatever the records did (bank moves, attachments, gifts, sign-ins), no account holds less than
// nothing of any money.
void checkMoney(KelpServer& server) {
    int64_t negative = -1;
    server.runOnLoop([&](plaza::PlazaService& plaza) {
        auto query = plaza.accounts().database().prepare(
            "SELECT COUNT(*) FROM accounts WHERE gold < 0 OR bank < 0 OR diamond < 0 OR phone_bill < 0");
        if (query.step() == Statement::Step::Row) negative = query.columnInt(0);
    });
    if (negative != 0) fail("an account's money went below zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool verbose = std::getenv("KELP_FUZZ_SERVER_LOG") != nullptr;
    ServerOptions options;
    options.listenPort = 0;
    options.roomPort = 0;
    options.seed = 7;
    options.hashThreads = 1;
    options.plaza.hashCost = HashCost::lowest();
    // Room answers are read only at the end: a queue limit not far above what a logon beside two
    // other players sends lets a sequence overflow a player's queue in the middle of a request
    // now and then (answers piling up faster than they are written), so that dropping a slow
    // reader is fuzzed too.
    options.roomLimits.maxQueuedBytes = 3000;
    options.clock = [] { return int64_t{1714536000}; };
    options.logSink = [](std::string_view line) {
        if (verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
    KelpServer server;
    std::string error;
    if (!server.start(std::move(options), &error)) fail(error.c_str());
    const uint16_t plazaPort = server.plazaPort();
    const uint16_t roomPort = server.roomPort(1, 0);
    if (roomPort == 0) fail("no fishing room 0");

    Connection plaza;
    Connection rooms[3];
    size_t at = 0;
    while (at + 7 <= size) {
        const uint8_t target = data[at] % 4;
        const bool samePlazaConnection = (data[at] & 4) != 0;
        const bool wrongCheckCode = (data[at] & 0xF8) == 0xF8;
        const uint16_t main = static_cast<uint16_t>(data[at + 1] | (data[at + 2] << 8));
        const uint16_t sub = static_cast<uint16_t>(data[at + 3] | (data[at + 4] << 8));
        size_t length = static_cast<size_t>(data[at + 5] | (data[at + 6] << 8));
        at += 7;
        if (length > size - at) length = size - at;
        if (length > static_cast<size_t>(kelp::net::kMaxPayloadSize)) length = kelp::net::kMaxPayloadSize;
        const unsigned char* payload = data + at;
        at += length;

        Connection* connection = &plaza;
        uint16_t port = plazaPort;
        if (target == 0 && !samePlazaConnection) plaza.finish();
        if (target != 0) {
            plaza.finish();
            connection = &rooms[target - 1];
            port = roomPort;
        }
        if (!connection->stillOpen() && !connection->connect(port)) fail("the server takes no new connection");
        if (!connection->send(main, sub, payload, static_cast<int>(length), wrongCheckCode)) {
            connection->drop();
        } else if (wrongCheckCode) {
            connection->finish(false);
        }
    }
    plaza.finish();
    for (Connection& room : rooms) room.finish();

    checkPlazaAnswers(plazaPort);
    checkRoomAnswers(roomPort);
    checkMoney(server);
    server.stop();
    return 0;
}
