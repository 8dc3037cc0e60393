// Password hashes under load: room logons checked without a hash when this server gave the text
// out, a queue per address served in turn, hashes of closed connections dropped unrun, and the
// back-off of accounts that keep getting their password wrong. A gate on the workers stands for
// a slow hash: hashes wait at it until the test lets them through.
#include "ServerFixture.h"
#include "server/core/PasswordHash.h"
#include "server/plaza/PlazaService.h"

#include <condition_variable>

namespace kelp::server::test {
namespace {

class HashGate {
public:
    // On a worker, before each hash.
    void pass() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ || permits_ > 0; });
        if (!open_) --permits_;
        ++ran_;
    }
    void allow(int hashes) {
        std::lock_guard lock(mutex_);
        permits_ += hashes;
        changed_.notify_all();
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    bool waitArrived(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return arrived_ >= count; });
    }
    int ran() {
        std::lock_guard lock(mutex_);
        return ran_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int ran_ = 0;
    int permits_ = 0;
    bool open_ = true;
};

class HashQueueTest : public ServerFixture {
protected:
    ServerOptions gatedOptions(int threads) {
        ServerOptions o = baseOptions();
        o.hashThreads = threads;
        o.plaza.beforeHash = [gate = gate_] { gate->pass(); };
        return o;
    }
    void TearDown() override {
        gate_->open();  // the workers join at the stop
        ServerFixture::TearDown();
    }
    // Polls `done` until it holds or a deadline passes.
    static bool eventually(const std::function<bool()>& done) {
        for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    bool hashesPending(size_t count) {
        return eventually([&] {
            size_t pending = 0;
            server_->runOnLoop([&](plaza::PlazaService& plaza) { pending = plaza.hashesPending(); });
            return pending == count;
        });
    }
    // The loop logs a request a moment before it queues the request's hash: once a task of
    // the loop's own has run, every logged request is queued too.
    void queuedBehindLogs() {
        server_->runOnLoop([](plaza::PlazaService&) {});
    }
    static std::string address(int a, int b) { return "127.0." + std::to_string(a) + "." + std::to_string(b); }

    std::shared_ptr<HashGate> gate_ = std::make_shared<HashGate>();
};

TEST_F(HashQueueTest, RoomLogonsWithATextThisServerGaveOutNeedNoHash) {
    startServer(gatedOptions(2));
    RoomPlayer player = enterRoom("regular");
    const int afterRegistration = gate_->ran();
    EXPECT_EQ(afterRegistration, 1) << "the registration's hash only";

    auto refusedRoomLogon = [&](uint32_t userId, const std::string& text, const std::string& from = "127.0.0.1") {
        TestClient room;
        EXPECT_TRUE(room.connectFrom(from, server_->roomPort()));
        auto answer = room.request(1, 1, roomLogon(userId, text));
        return answer && answer->sub == 101;
    };
    EXPECT_TRUE(refusedRoomLogon(player.account.userId, md5Hex("guess")));
    EXPECT_EQ(gate_->ran(), afterRegistration) << "a wrong text costs no hash either";
    EXPECT_TRUE(refusedRoomLogon(987654, md5Hex("guess")));
    EXPECT_EQ(gate_->ran(), afterRegistration + 1) << "an unknown user is hashed against the decoy";

    // An account whose text this run never gave out (as after a restart): hashed once, then known.
    Account old;
    old.account = old.nickName = "from-before";
    old.passwordHash = hashPassword(md5Hex("pw"), HashCost::lowest());
    server_->runOnLoop([&](plaza::PlazaService& plaza) { plaza.accounts().create(old, {}, 0); });
    ASSERT_NE(old.userId, 0u);
    for (int logon = 0; logon < 2; ++logon) {
        TestClient room;
        ASSERT_TRUE(room.connect(server_->roomPort()));
        ASSERT_TRUE(room.send(1, 1, roomLogon(old.userId, md5Hex("pw"))));
        ASSERT_TRUE(readUntil(room, 1, 102));
    }
    EXPECT_EQ(gate_->ran(), afterRegistration + 2);

    // Wrong texts for one user from one address: after five, even the right one waits there.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(refusedRoomLogon(player.account.userId, md5Hex("guess"), "127.0.0.9"));
    EXPECT_TRUE(refusedRoomLogon(player.account.userId, player.account.password, "127.0.0.9"));
    TestClient elsewhere;
    ASSERT_TRUE(elsewhere.connectFrom("127.0.0.10", server_->roomPort()));
    ASSERT_TRUE(elsewhere.send(1, 1, roomLogon(player.account.userId, player.account.password)));
    EXPECT_TRUE(readUntil(elsewhere, 1, 102)) << "another address is not held back";
}

TEST_F(HashQueueTest, HashesOfConnectionsThatClosedAreDroppedUnrun) {
    startServer(gatedOptions(1));
    registerAccount("patient", "pw");
    const int before = gate_->ran();
    gate_->close();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(connected());
        ASSERT_TRUE(clients.back()->send(1, 2, accountLogon("patient", md5Hex("pw"))));
        if (i == 0) ASSERT_TRUE(gate_->waitArrived(before + 1));  // the first one holds the worker
    }
    ASSERT_TRUE(hashesPending(4));
    clients[1]->close();
    clients[2]->close();
    ASSERT_TRUE(eventually([&] { return logCount("closed (peer closed)") == 2; }));
    gate_->open();
    for (int i : {0, 3}) {
        auto answer = clients[i]->receive();
        ASSERT_TRUE(answer) << "logon " << i;
        EXPECT_EQ(answer->sub, 100);
    }
    EXPECT_EQ(gate_->ran(), before + 2);
}

// Wrong passwords from 20 addresses fill the queue (some are refused as busy); logons from ten
// other addresses are each served after one hash of every address ahead of them.
TEST_F(HashQueueTest, AFloodFromAFewAddressesDelaysOthersByOneTurnEach) {
    ServerOptions options = gatedOptions(1);
    options.plaza.maxPendingHashes = 40;
    startServer(std::move(options));
    for (int i = 0; i < 10; ++i) registerAccount("player" + std::to_string(i), "pw");
    gate_->close();

    constexpr int kFloodAddresses = 20, kPerAddress = 4;
    std::vector<std::unique_ptr<TestClient>> flood;
    for (int a = 0; a < kFloodAddresses; ++a) {
        for (int c = 0; c < kPerAddress; ++c) {
            flood.push_back(std::make_unique<TestClient>());
            ASSERT_TRUE(flood.back()->connectFrom(address(0, 2 + a), port()));
            ASSERT_TRUE(flood.back()->send(1, 2, accountLogon("player" + std::to_string(c), md5Hex("wrong"))));
        }
    }
    ASSERT_TRUE(eventually([&] { return logCount("request 1/2 account logon") == kFloodAddresses * kPerAddress; }));
    queuedBehindLogs();
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < 10; ++i) {
        players.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(players.back()->connectFrom(address(1, 1 + i), port()));
        ASSERT_TRUE(players.back()->send(1, 2, accountLogon("player" + std::to_string(i), md5Hex("pw"))));
    }
    ASSERT_TRUE(eventually([&] { return logCount("request 1/2 account logon") == kFloodAddresses * kPerAddress + 10; }));
    queuedBehindLogs();

    // The hash at the gate, one more of each flooding address, then the players'.
    gate_->allow(1 + kFloodAddresses + 10);
    for (int i = 0; i < 10; ++i) {
        auto answer = players[i]->receive();
        ASSERT_TRUE(answer) << "player " << i << " still waits";
        EXPECT_EQ(answer->sub, 100) << "player " << i;
    }
    gate_->open();
    int busy = 0;
    for (auto& client : flood) {
        auto answer = client->receive();
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->sub, 101);
        busy += parseLogonFailure(answer->payload).first == 5;
    }
    EXPECT_GT(busy, 0) << "the addresses over their share were refused";
    EXPECT_LT(busy, kFloodAddresses * kPerAddress);
    // The refusals came as one line, and their count once the log's window ended.
    EXPECT_EQ(logCount("too many password checks waiting"), 1u);
    advanceSteady(5s);
    EXPECT_TRUE(eventually([&] {
        return logCount("plaza: too many password checks waiting: " + std::to_string(busy - 1) + " more") == 1;
    }));
}

TEST_F(HashQueueTest, WrongPasswordsMakeAnAccountWaitAtThatAddress) {
    startServer(gatedOptions(2));
    registerAccount("victim", "right");
    auto logOnFrom = [&](const std::string& from, const std::string& name, const std::string& password) {
        TestClient client;
        EXPECT_TRUE(client.connectFrom(from, port()));
        auto answer = client.request(1, 2, accountLogon(name, md5Hex(password)));
        EXPECT_TRUE(answer);
        return answer ? answer->sub : 0;
    };
    for (const char* name : {"victim", "nobody"}) {
        SCOPED_TRACE(name);
        const int before = gate_->ran();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(logOnFrom("127.0.0.2", name, "wrong"), 101);
        EXPECT_EQ(gate_->ran(), before + 5);
        // Refused at once with the same record, right password or not.
        EXPECT_EQ(logOnFrom("127.0.0.2", name, "wrong"), 101);
        EXPECT_EQ(logOnFrom("127.0.0.2", name, "right"), 101);
        EXPECT_EQ(gate_->ran(), before + 5) << "no hash during the back-off";
    }
    EXPECT_EQ(logOnFrom("127.0.0.3", "victim", "right"), 100) << "other addresses are not held back";
    advanceSteady(std::chrono::milliseconds(plaza::ThrottleRules{}.firstBackOffMs));
    EXPECT_EQ(logOnFrom("127.0.0.2", "victim", "right"), 100);
}

}  // namespace
}  // namespace kelp::server::test
