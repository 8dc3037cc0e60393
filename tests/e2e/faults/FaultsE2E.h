// The client's game session against a real kelp-server through a FaultyLink: the launcher is told
// the link's address for fishing room 0 (the plaza's answer, one frame later as a mission's would
// come), enters through the table panel (so that the room heartbeat runs), and the test does to the
// server's stream what a hostile network or peer may do. The launcher's notifications are counted.
#pragma once

#include "../table/TableE2E.h"
#include "FaultyLink.h"

#include "app/MTData.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// The plaza's answer for every room: the link in front of fishing room 0.
class LinkAddressSource : public RoomAddressSource {
public:
    explicit LinkAddressSource(uint16_t port) : port_(port) {}
    ~LinkAddressSource() override { engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }
    void setSink(IKelpGameServerMissionSink* sink) override { sink_ = sink; }
    void onConnectToServer(GAME_TYPE, int) override {
        ++requests;
        engine::Director::getInstance()->getScheduler()->scheduleOnce(
            [this](float) {
                if (sink_) sink_->onAddrPortCallBack("127.0.0.1", port_, kFishingRoomServerId);
            },
            this, 0.0f, false, "answer");
    }
    int requests = 0;
    static constexpr int kFishingRoomServerId = 200;

private:
    uint16_t port_;
    IKelpGameServerMissionSink* sink_ = nullptr;
};

class FaultsE2E : public TableE2E {
protected:
    void SetUp() override {
        TableE2E::SetUp();
        link = std::make_unique<FaultyLink>(server_->roomPort(GAME_TYPE_FISHING, 0));
        LauncherHooks hooks = Launcher::getInstance()->hooks();
        hooks.makeAddressSource = [port = link->port()] { return std::make_unique<LinkAddressSource>(port); };
        Launcher::getInstance()->setHooks(std::move(hooks));
        notices.clear();
        auto* centre = engine::NotificationCenter::getInstance();
        for (const char* name : {"TO_HALL_NOTIFY", "TO_LOGON_NOTIFY"})
            centre->addObserver(this, name, [this, name](engine::Ref* object) {
                auto* data = dynamic_cast<MTData*>(object);
                notices.push_back(std::string(name) + (data && !data->str1.empty() ? " " + data->str1 : ""));
            });
    }
    void TearDown() override {
        TableE2E::TearDown();
        link.reset();
    }

    // Frames until `done` or until this much wall time has passed.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds longest) {
        const auto until = std::chrono::steady_clock::now() + longest;
        return runUntil([&] { return done() || std::chrono::steady_clock::now() >= until; }, 1'000'000) && done();
    }
    // Through the table panel to chair 0 of table 0, up to the sea. The first entry of a process
    // loads every sheet of the game, which takes a while in a sanitizer build on a busy machine.
    void enterThroughTheTablePanel() {
        Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, false);
        ASSERT_TRUE(waitFor([] { return Launcher::getInstance()->loadingScene()->isTableShown(); }, 60s))
            << "the table panel";
        Launcher::getInstance()->onSitDown(0, 0);
        ASSERT_TRUE(waitFor([] { return table() != nullptr && game()->isSceneReady(); }, 20s)) << "seated at the table";
        ASSERT_TRUE(waitFor([] { return game()->GetFishManagerMap().size() >= 8; }, 20s)) << "the sea came in";
    }
    // Frames for about this long of wall time (the heartbeat detector runs on it), bounded.
    void playFor(std::chrono::milliseconds length) {
        const auto until = std::chrono::steady_clock::now() + length;
        runUntil([&] { return std::chrono::steady_clock::now() >= until; }, 100000);
    }
    // A request of the player's is answered: the next (or previous) cannon multiple comes back to
    // the table as the cannon's new setting.
    bool aCannonChangeIsAnswered() {
        const int before = link->toClient(200, kelp::SUB_S_CANNON_SET);
        game()->ChanageCannon(cannonUp_ = !cannonUp_);
        return waitFor([&] { return link->toClient(200, kelp::SUB_S_CANNON_SET) > before; }, 5s);
    }
    // The server has sent heartbeats and the client has answered every one that reached it.
    bool everyHeartbeatAnswered() {
        return waitFor([&] { return link->fromClient(400, 1) >= link->toClient(400, 1); }, 5s);
    }
    // Still seated and the game goes on: the session is in service and a request gets its answer.
    void expectPlaying() {
        ASSERT_NE(IServerItem::get(), nullptr);
        EXPECT_EQ(IServerItem::get()->GetServiceStatus(), ServiceStatus_ServiceIng);
        EXPECT_TRUE(game()->isSceneReady());
        EXPECT_TRUE(aCannonChangeIsAnswered()) << "a request is answered";
        EXPECT_TRUE(notices.empty()) << notices.front();
    }

    std::unique_ptr<FaultyLink> link;
    std::vector<std::string> notices;

private:
    bool cannonUp_ = false;
};

}  // namespace e2e
