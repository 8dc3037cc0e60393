// The plaza end-to-end fixture: a kelp-server per test on ephemeral ports (cheapest password
// hash, a manual clock, its log captured), the client's plaza record pointed at it, a fixed device
// identity, fresh user data and room tables, and the main-thread pump run with a deadline.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Analytics.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/IPConfig.h"
#include "app/KelpCore.h"
#include "app/MTNotification.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "net/CSocket.h"
#include "plaza/GameRecords.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/KelpLoginMission.h"
#include "plaza/RoomData.h"
#include "server/host/KelpServer.h"

namespace e2e {

// The device id every logon record of this suite carries (the profile keeps the first it reads).
inline constexpr const char* kMachineId = "e2e-machine-0001";
inline constexpr const char* kDeviceName = "e2e-phone";
inline constexpr int kDeadlineMs = 5000;

// Everything a login tells its sink, in order.
struct LoginRecorder : IKelpLoginMissionSink {
    std::vector<std::string> events;
    int failureCode = 0;
    std::string failureMessage;
    void onGPLoginSuccess() override { events.push_back("success"); }
    void onGPLoginComplete() override { events.push_back("complete"); }
    void onGPLoginFailure(int code, const char* message) override {
        events.push_back("failure");
        failureCode = code;
        failureMessage = message;
    }
    void onGPError(int code) override { events.push_back("error " + std::to_string(code)); }
    bool ended() const {
        for (const auto& e : events)
            if (e != "success") return true;
        return false;
    }
};

class PlazaE2ETest : public ::testing::Test {
protected:
    // 2024-05-01 12:00 in the server's zone (UTC+8).
    static constexpr int64_t kNoon = 1714536000;

    static void SetUpTestSuite() {
        // What start-up sets before any logon.
        DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "kelp");
        KelpCore::getInstance()->deviceID = kMachineId;
        KelpCore::getInstance()->deviceName = kDeviceName;
        engine::FileUtils::getInstance()->addSearchPath(KELP_E2E_ASSETS_DIR);
    }

    void SetUp() override {
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        RoomData::getInstance()->reset();
    }

    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        if (server_) server_->stop();
        EXPECT_TRUE(CSocket::waitForReceiveThreads(kDeadlineMs)) << "a receive thread outlived its socket";
        pump();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::current().clear();
    }

    kelp::server::ServerOptions serverOptions(const std::string& database = ":memory:") {
        kelp::server::ServerOptions o;
        o.listenPort = 0;
        o.roomPort = 0;
        o.databasePath = database;
        o.seed = 7;
        o.plaza.hashCost = kelp::server::HashCost::lowest();
        o.plaza.broadcast.redPacketMin = std::chrono::seconds(0);
        o.plaza.broadcast.redPacketMax = std::chrono::seconds(0);
        o.clock = [now = now_] { return now->load(); };
        o.logSink = [log = serverLog_](std::string_view line) {
            std::lock_guard lock(log->mutex);
            log->lines.emplace_back(line);
        };
        return o;
    }

    // Starts the server and points the client's plaza record at it.
    void startServer(kelp::server::ServerOptions options) {
        std::string error;
        server_ = std::make_unique<kelp::server::KelpServer>();
        ASSERT_TRUE(server_->start(std::move(options), &error)) << error;
        IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
        IPConfig::getInstance()->setLogonServerPort(server_->plazaPort());
    }
    void startServer() { startServer(serverOptions()); }
    int plazaPort() const { return server_->plazaPort(); }

    // One pump of the main thread, as its timer runs it.
    static void pump() {
        MTNotification::shared()->post(1.0f / 60);
        engine::AutoreleasePool::current().clear();
    }
    static bool pumpUntil(const std::function<bool()>& done, int deadlineMs = kDeadlineMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (true) {
            pump();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::yield();
        }
    }

    static tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

    static tagGPLoginAccount accountRecord(const std::string& account, const std::string& password) {
        tagGPLoginAccount r{};
        kelp::plaza::storeText(r.szAccounts, account);
        kelp::plaza::storeText(r.szPassword, password);
        r.cbLogonFlags = 3;
        return r;
    }
    static tagGPRegisterAccount registration(const std::string& account, const std::string& password) {
        tagGPRegisterAccount r{};
        kelp::plaza::storeText(r.szAccounts, account);
        kelp::plaza::storeText(r.szNickName, account);
        kelp::plaza::storeText(r.szLogonPass, password);
        kelp::plaza::storeText(r.szInsurePass, "123456");
        r.wFaceID = 4;
        r.cbLogonFlags = 3;
        return r;
    }

    // The second player of a two-process case signs in at the plaza port and with the account its
    // parent put in the environment (password "pw2"): what the login's sink heard, or nothing when
    // the variables are missing (the process was not started by its parent case).
    static std::optional<std::vector<std::string>> signInAsPeer(const char* portVariable, const char* accountVariable) {
        const char* port = std::getenv(portVariable);
        const char* account = std::getenv(accountVariable);
        if (!port || !account) return std::nullopt;
        IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
        IPConfig::getInstance()->setLogonServerPort(std::stoi(port));
        LoginRecorder login;
        KelpLoginMission mission("127.0.0.1", std::stoi(port));
        mission.setMissionSink(&login);
        mission.loginAccount(accountRecord(account, "pw2"));
        if (!pumpUntil([&] { return login.ended(); })) login.events.push_back("no end");
        return login.events;
    }

    // Runs a login mission against the server to its end; returns what its sink heard.
    std::vector<std::string> runLogin(const std::function<void(KelpLoginMission&)>& request,
                                      LoginRecorder* recorder = nullptr) {
        LoginRecorder local;
        LoginRecorder& sink = recorder ? *recorder : local;
        KelpLoginMission mission("127.0.0.1", plazaPort());
        mission.setMissionSink(&sink);
        request(mission);
        EXPECT_TRUE(pumpUntil([&] { return sink.ended(); })) << "the logon did not end";
        return sink.events;
    }
    // Registers an account and leaves its user data filled (the server now lets this address act for it).
    void registerAndLogOn(const std::string& account, const std::string& password) {
        auto events = runLogin([&](KelpLoginMission& m) { m.registerAccount(registration(account, password)); });
        ASSERT_EQ(events, (std::vector<std::string>{"success", "complete"})) << "registration of " << account;
    }

    struct CapturedLog {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(kNoon);
    std::shared_ptr<CapturedLog> serverLog_ = std::make_shared<CapturedLog>();
    std::unique_ptr<kelp::server::KelpServer> server_;
    engine::ScopedLogCapture clientLog_;
};

}  // namespace e2e
