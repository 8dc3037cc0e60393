// A crowded room: every newcomer is sent every user already present, however many there are (the
// list goes out as the newcomer reads it, not queued whole against the limit that protects the
// server from peers that do not read).
#include "ServerFixture.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace kelp::server::test {
namespace {

// Many room connections read by one poll loop: each member's packets are framed, deciphered and
// the user records it is sent are noted.
class Crowd {
public:
    struct Member {
        int fd = -1;
        Bytes pending;
        std::vector<uint32_t> entered;  // user ids of the 3/100 records, in order
        bool finished = false;          // the logon finish (1/102) came
        bool closed = false;
    };

    Crowd() : epoll_(::epoll_create1(0)) {}
    ~Crowd() {
        for (Member& m : members_)
            if (m.fd >= 0) ::close(m.fd);
        ::close(epoll_);
    }

    // Connects a member and sends its room logon; the member's index, or -1.
    int join(uint16_t port, uint32_t userId, const std::string& password) {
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
        Bytes record = roomLogon(userId, password);
        Bytes packet(record.size() + net::kHeaderSize);
        net::buildPacket(packet.data(), static_cast<int>(packet.size()), 1, 1, record.data(), static_cast<int>(record.size()));
        if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) {
            ::close(fd);
            return -1;
        }
        Member member;
        member.fd = fd;
        members_.push_back(std::move(member));
        epoll_event events{};
        events.events = EPOLLIN;
        events.data.u64 = members_.size() - 1;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &events);
        return static_cast<int>(members_.size()) - 1;
    }

    // Reads from every member (but `skip`) until `done` holds; false when the deadline passes.
    bool pumpUntil(const std::function<bool()>& done, int skip = -1, std::chrono::milliseconds deadline = 20s) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        watch(skip, 0);
        epoll_event ready[256];
        bool met = true;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) {
                met = false;
                break;
            }
            int n = ::epoll_wait(epoll_, ready, 256, 100);
            for (int k = 0; k < n; ++k)
                if (!members_[ready[k].data.u64].closed) read(members_[ready[k].data.u64]);
        }
        watch(skip, EPOLLIN);
        return met;
    }

    const Member& operator[](int i) const { return members_[static_cast<size_t>(i)]; }

private:
    void watch(int member, uint32_t events) {
        if (member < 0) return;
        epoll_event e{};
        e.events = events;
        e.data.u64 = static_cast<uint64_t>(member);
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, members_[static_cast<size_t>(member)].fd, &e);
    }

    static void read(Member& m) {
        unsigned char chunk[65536];
        ssize_t n = ::recv(m.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                m.closed = true;
                ::shutdown(m.fd, SHUT_RDWR);
            }
            return;
        }
        m.pending.insert(m.pending.end(), chunk, chunk + n);
        size_t at = 0;
        while (m.pending.size() - at >= static_cast<size_t>(net::kHeaderSize)) {
            const int size = QPCipher::getPackSize(m.pending.data() + at, 0);
            if (m.pending.size() - at < static_cast<size_t>(size)) break;
            unsigned char* packet = m.pending.data() + at;
            net::decipherPacket(packet, size);
            const int main = QPCipher::getMainCommand(packet, 0);
            const int sub = QPCipher::getSubConmmand(packet, 0);
            if (main == 3 && sub == 100) m.entered.push_back(le32(Bytes(packet + 8, packet + 16), 4));
            if (main == 1 && sub == 102) m.finished = true;
            at += static_cast<size_t>(size);
        }
        m.pending.erase(m.pending.begin(), m.pending.begin() + static_cast<std::ptrdiff_t>(at));
    }

    int epoll_;
    std::vector<Member> members_;
};

// Room logons of 800 players, one after the other, each newcomer told of everyone before it; the
// last one reads nothing until everybody else has heard of it, and still gets the whole room.
using RoomCrowdTest = ServerFixture;

TEST_F(RoomCrowdTest, ANewcomerToACrowdedRoomIsSentEveryUser) {
    constexpr int kPresent = 800;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 2 * kPresent + 200) GTEST_SKIP() << "needs " << 2 * kPresent + 200 << " open files";

    ServerOptions options = baseOptions();
    options.roomLimits.maxPerAddress = kPresent + 10;
    startServer(std::move(options));
    std::vector<LogonAnswer> accounts;
    for (int i = 0; i <= kPresent; ++i) accounts.push_back(registerAccount("crowd" + std::to_string(i), "pw"));

    Crowd crowd;
    for (int i = 0; i < kPresent; ++i) {
        int member = crowd.join(server_->roomPort(), accounts[i].userId, accounts[i].password);
        ASSERT_EQ(member, i);
        ASSERT_TRUE(crowd.pumpUntil([&] { return crowd[member].finished || crowd[member].closed; }))
            << "player " << i << " never finished its logon";
        ASSERT_FALSE(crowd[member].closed) << "player " << i << " was dropped";
        ASSERT_EQ(crowd[member].entered.size(), static_cast<size_t>(i + 1)) << "player " << i;
    }

    const int last = crowd.join(server_->roomPort(), accounts[kPresent].userId, accounts[kPresent].password);
    ASSERT_EQ(last, kPresent);
    auto everyoneHeard = [&] {
        for (int i = 0; i < kPresent; ++i)
            if (crowd[i].entered.size() != static_cast<size_t>(kPresent + 1)) return false;
        return true;
    };
    ASSERT_TRUE(crowd.pumpUntil(everyoneHeard, last)) << "the newcomer was not announced to everybody";
    ASSERT_TRUE(crowd.pumpUntil([&] { return crowd[last].finished || crowd[last].closed; }));
    ASSERT_FALSE(crowd[last].closed) << "the newcomer was dropped";
    const std::vector<uint32_t>& entered = crowd[last].entered;
    EXPECT_EQ(entered.size(), static_cast<size_t>(kPresent + 1));
    EXPECT_EQ(entered.front(), accounts[kPresent].userId) << "its own record first";
    std::set<uint32_t> distinct(entered.begin(), entered.end());
    EXPECT_EQ(distinct.size(), entered.size());
    for (const LogonAnswer& account : accounts) EXPECT_EQ(distinct.count(account.userId), 1u);
}

// A newcomer sees each user as the user is now, not as the user came in.
TEST_F(RoomCrowdTest, TheRoomsUsersComeWithTheirSeats) {
    startServer();
    RoomPlayer seated = enterRoom("seated");
    ASSERT_TRUE(seated.client->send(300, 13, Bytes{3, 0, 1, 0}));  // table 3, chair 1
    ASSERT_TRUE(readUntil(*seated.client, 300, 14));
    RoomPlayer newcomer;
    newcomer.account = registerAccount("newcomer", "pw");
    newcomer.client = std::make_unique<TestClient>();
    ASSERT_TRUE(newcomer.client->connect(server_->roomPort()));
    ASSERT_TRUE(newcomer.client->send(1, 1, roomLogon(newcomer.account.userId, newcomer.account.password)));
    for (;;) {
        auto packet = newcomer.client->receive();
        ASSERT_TRUE(packet) << "the seated user's record never came";
        if (packet->main != 3 || packet->sub != 100 || le32(packet->payload, 4) != seated.account.userId) continue;
        // Table, chair and status follow the game id, user id, group, face, custom face and orders.
        const size_t at = 4 + 4 + 4 + 2 + 4 + 3;
        EXPECT_EQ(packet->payload[at] | packet->payload[at + 1] << 8, 3);
        EXPECT_EQ(packet->payload[at + 2] | packet->payload[at + 3] << 8, 1);
        EXPECT_EQ(packet->payload[at + 4], 2) << "seated";
        break;
    }
}

}  // namespace
}  // namespace kelp::server::test
