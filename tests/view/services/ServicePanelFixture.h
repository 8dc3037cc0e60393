// The service panels' fixture: the front-end fixture with a kelp-server of its own (ephemeral
// ports, cheapest hash, a manual server clock), the client's plaza record pointed at it, a fixed
// device, a player logged on through the client's login mission, the sheets the logon scene keeps
// for every screen, and frames ticked until the network has answered (bounded by a deadline).
#pragma once

#include "tests/view/ViewTestSupport.h"

#include "app/Analytics.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/IPConfig.h"
#include "app/KelpCore.h"
#include "app/MTData.h"
#include "app/MTNotification.h"
#include "engine/events/NotificationCenter.h"
#include "net/CSocket.h"
#include "plaza/GameRecords.h"
#include "plaza/KelpLoginMission.h"
#include "server/host/KelpServer.h"
#include "server/plaza/PlazaService.h"
#include "view/ui/TipBox.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace viewtest {

// What the panels tell the analytics SDK.
struct RecordingAnalytics : kelp::Analytics {
    std::vector<std::string> events;
    void start(const std::string&, const std::string&) override {}
    void update(float) override {}
    void onBackground() override {}
    void onForeground() override {}
    void signIn(const std::string&) override {}
    void event(const std::string& name) override { events.push_back(name); }
    void end() override {}
};

// Every post of a notification name, with its payload's texts and numbers.
struct NotificationLog {
    struct Post {
        unsigned long num1 = 0;
        unsigned num2 = 0, num3 = 0;
        std::string str1, str2;
    };
    explicit NotificationLog(const std::string& name) : name_(name) {
        engine::NotificationCenter::getInstance()->addObserver(this, name, [this](engine::Ref* object) {
            Post post;
            if (auto* data = dynamic_cast<MTData*>(object))
                post = {data->num1, data->num2, data->num3, data->str1, data->str2};
            posts.push_back(post);
        });
    }
    ~NotificationLog() { engine::NotificationCenter::getInstance()->removeObserver(this, name_); }
    std::vector<Post> posts;

private:
    std::string name_;
};

class ServicePanelFixture : public ViewFixture {
protected:
    static constexpr int64_t kNoon = 1714536000;  // 2024-05-01 12:00 in the server's zone
    static constexpr int kDeadlineMs = 5000;

    void SetUp() override {
        ViewFixture::SetUp();
        DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "kelp");
        KelpCore::getInstance()->deviceID = "view-machine";
        KelpCore::getInstance()->deviceName = "view-phone";
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        previousAnalytics_ = kelp::setAnalytics(&analytics);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"ui/hall_scene/notice/notice.plist", "ui/common/common/common.plist",
                                  "animations/gold2/gold2.plist"})
            frames->addSpriteFramesWithFile(sheet);
        startServer();
    }
    void TearDown() override {
        director->reset();
        if (server_) server_->stop();
        EXPECT_TRUE(CSocket::waitForReceiveThreads(kDeadlineMs)) << "a receive thread outlived its socket";
        MTNotification::shared()->post(0);
        // The pump observes the scene switches of the notification centre that the fixture
        // drops: the next test that needs it makes a new one.
        MTNotification::purge();
        engine::AutoreleasePool::current().clear();
        kelp::setAnalytics(previousAnalytics_);
        ViewFixture::TearDown();
    }

    virtual kelp::server::ServerOptions serverOptions() {
        kelp::server::ServerOptions o;
        o.listenPort = 0;
        o.roomPort = 0;
        o.seed = 7;
        o.hashThreads = 1;
        o.plaza.hashCost = kelp::server::HashCost::lowest();
        o.plaza.broadcast.redPacketMin = std::chrono::seconds(0);
        o.plaza.broadcast.redPacketMax = std::chrono::seconds(0);
        o.clock = [now = serverNow_] { return now->load(); };
        o.logSink = [](std::string_view) {};
        return o;
    }
    // A server of its own again (a fresh in-memory database), e.g. after changing its options.
    void restartServer() {
        if (server_) server_->stop();
        startServer();
    }
    void startServer() {
        std::string error;
        server_ = std::make_unique<kelp::server::KelpServer>();
        ASSERT_TRUE(server_->start(serverOptions(), &error)) << error;
        IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
        IPConfig::getInstance()->setLogonServerPort(server_->plazaPort());
    }

    // Frames (and the main-thread pump) until `done` holds; false after the deadline.
    bool tickUntil(const std::function<bool()>& done, int deadlineMs = kDeadlineMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MTNotification::shared()->post(kFrame);
            ticks(1);
            std::this_thread::yield();
        }
        return true;
    }

    // Registers (with the bank password "123456") and stays logged on; the user data is filled.
    void registerPlayer(const std::string& account) { logOnWith([&](KelpLoginMission& m) { m.registerAccount(registration(account)); }); }
    void visitor() {
        tagGPVisitorLogon record{};
        record.cbLogonFlags = 3;
        logOnWith([&](KelpLoginMission& m) { m.visitorAccount(record); });
    }
    void logOn(const std::string& account) {
        tagGPLoginAccount record{};
        kelp::plaza::storeText(record.szAccounts, account);
        kelp::plaza::storeText(record.szPassword, "pw");
        record.cbLogonFlags = 3;
        logOnWith([&](KelpLoginMission& m) { m.loginAccount(record); });
    }
    static tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

    // The texts of the toasts on screen now, oldest first.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (engine::Node* child : scene->getChildren())
            if (auto* box = dynamic_cast<TipBox*>(child)) texts.push_back(box->getText());
        return texts;
    }
    std::string lastToast() const {
        auto all = toasts();
        return all.empty() ? std::string() : all.back();
    }
    void onServer(const std::function<void(kelp::server::plaza::PlazaService&)>& task) { server_->runOnLoop(task); }

    RecordingAnalytics analytics;
    std::shared_ptr<std::atomic<int64_t>> serverNow_ = std::make_shared<std::atomic<int64_t>>(kNoon);
    std::unique_ptr<kelp::server::KelpServer> server_;

private:
    static tagGPRegisterAccount registration(const std::string& account) {
        tagGPRegisterAccount r{};
        kelp::plaza::storeText(r.szAccounts, account);
        kelp::plaza::storeText(r.szNickName, account);
        kelp::plaza::storeText(r.szLogonPass, "pw");
        kelp::plaza::storeText(r.szInsurePass, "123456");
        r.cbLogonFlags = 3;
        return r;
    }
    struct LoginSink : IKelpLoginMissionSink {
        bool ended = false, ok = false;
        void onGPLoginSuccess() override {}
        void onGPLoginComplete() override { ended = ok = true; }
        void onGPLoginFailure(int, const char*) override { ended = true; }
        void onGPError(int) override { ended = true; }
    };
    void logOnWith(const std::function<void(KelpLoginMission&)>& request) {
        LoginSink sink;
        KelpLoginMission mission("127.0.0.1", server_->plazaPort());
        mission.setMissionSink(&sink);
        request(mission);
        ASSERT_TRUE(tickUntil([&] { return sink.ended; }));
        ASSERT_TRUE(sink.ok) << "the logon was refused";
    }
    kelp::Analytics* previousAnalytics_ = nullptr;
};

}  // namespace viewtest
