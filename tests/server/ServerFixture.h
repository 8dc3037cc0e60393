// Starts a kelp-server per test on ephemeral ports with the cheapest password hash, manual
// clocks (the wall clock of the daily rules, the steady clock of time-outs and heartbeats) and a
// captured log, and gives the tests logon shortcuts.
#pragma once

#include "TestClient.h"
#include "server/host/KelpServer.h"
#include "server/plaza/PlazaService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kelp::server::test {

class ServerFixture : public ::testing::Test {
protected:
    // 2024-05-01 12:00 in the server's zone (UTC+8).
    static constexpr int64_t kNoon = 1714536000;

    ServerOptions baseOptions() {
        ServerOptions o;
        o.listenPort = 0;
        o.roomPort = 0;
        o.seed = 7;
        o.hashThreads = 2;
        o.plaza.hashCost = HashCost::lowest();
        o.clock = [now = now_] { return now->load(); };
        o.monotonicClock = [now = steadyNow_] { return now->load(); };
        // Tests read the log for what happened: nothing is left out for its volume.
        o.logBudget.burstLines = 1e12;
        o.logSink = [log = log_](std::string_view line) {
            std::lock_guard lock(log->mutex);
            log->lines.emplace_back(line);
        };
        return o;
    }

    void startServer(ServerOptions options) {
        std::string error;
        server_ = std::make_unique<KelpServer>();
        ASSERT_TRUE(server_->start(std::move(options), &error)) << error;
    }
    void startServer() { startServer(baseOptions()); }

    void TearDown() override {
        if (server_) server_->stop();
    }

    uint16_t port() const { return server_->plazaPort(); }
    void advanceDays(int days) { *now_ += int64_t{86400} * days; }
    // Time-outs and heartbeats happen at the server's next sweep, a fraction of a second later.
    void advanceSteady(std::chrono::milliseconds by) { *steadyNow_ += by.count(); }

    std::unique_ptr<TestClient> connected() {
        auto client = std::make_unique<TestClient>();
        EXPECT_TRUE(client->connect(port()));
        return client;
    }

    // Registers and returns the success record; fails the test when refused.
    LogonAnswer registerAccount(const std::string& name, const std::string& password) {
        auto client = connected();
        auto answer = client->request(1, 3, registration(name, md5Hex(password)));
        EXPECT_TRUE(answer && answer->sub == 100) << "registration of " << name << " refused";
        if (!answer || answer->sub != 100) return {};
        return parseLogonSuccess(answer->payload).value_or(LogonAnswer{});
    }

    // Logs on by account; fails the test when refused.
    LogonAnswer logOn(const std::string& name, const std::string& password) {
        auto answer = connected()->request(1, 2, accountLogon(name, md5Hex(password)));
        EXPECT_TRUE(answer && answer->sub == 100) << "logon of " << name << " refused";
        if (!answer || answer->sub != 100) return {};
        return parseLogonSuccess(answer->payload).value_or(LogonAnswer{});
    }

    // One player in a room: its account and its room connection.
    struct RoomPlayer {
        LogonAnswer account;
        std::unique_ptr<TestClient> client;
    };

    // Registers `name` and logs it on to the room at `port` (the first room when 0), reading up
    // to the logon finish.
    RoomPlayer enterRoom(const std::string& name, uint16_t port = 0) {
        RoomPlayer p;
        p.account = registerAccount(name, "pw");
        p.client = std::make_unique<TestClient>();
        EXPECT_TRUE(p.client->connect(port != 0 ? port : server_->roomPort()));
        EXPECT_TRUE(p.client->send(1, 1, roomLogon(p.account.userId, p.account.password)));
        EXPECT_TRUE(readUntil(*p.client, 1, 102)) << name << " did not finish its room logon";
        return p;
    }

    // Reads packets up to the first (main, sub), counting the heartbeats on the way; false when
    // the deadline passes or the server closes first.
    static bool readUntil(TestClient& client, uint16_t main, uint16_t sub, int* heartbeats = nullptr) {
        for (;;) {
            auto packet = client.receive();
            if (!packet) return false;
            if (heartbeats && packet->main == 400 && packet->sub == 1) ++*heartbeats;
            if (packet->main == main && packet->sub == sub) return true;
        }
    }

    // Waits until the plaza holds `count` broadcast subscriptions (a subscription has no answer).
    bool subscribed(size_t count) {
        size_t subscribers = 0;
        for (auto until = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < until;) {
            server_->runOnLoop([&](plaza::PlazaService& plaza) { subscribers = plaza.broadcaster().subscriberCount(); });
            if (subscribers == count) return true;
        }
        return false;
    }

    size_t logCount(const std::string& text) {
        size_t count = 0;
        for (const std::string& line : logLines()) count += line.find(text) != std::string::npos;
        return count;
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(log_->mutex);
        return log_->lines;
    }

    struct CapturedLog {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(kNoon);
    std::shared_ptr<std::atomic<int64_t>> steadyNow_ = std::make_shared<std::atomic<int64_t>>(1'000'000);
    std::shared_ptr<CapturedLog> log_ = std::make_shared<CapturedLog>();
    std::unique_ptr<KelpServer> server_;
};

}  // namespace kelp::server::test
