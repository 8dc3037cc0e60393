// The client's game session against a real kelp-server through a FaultyLink: the launcher is told
// the link's address for fishing room 0 (the plaza's answer, one frame later as a mission's would
// come), enters through the table panel (so that the room heartbeat runs), and the test does to the
// server's stream what a hostile network or peer may do. The launcher's notifications are counted.
#pragma once

#include "../table/TableE2E.h"
#include "FaultyLink.h"

#include "app/MTData.h"
#include "engine/events/Touch.h"
#include "game/scene/FishNode.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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

    // Frames at the game's pace (one each 0.025 s of wall time, as on a phone: the server times
    // bullets and heartbeats by its own clock) and the main-thread pump in between, until `done`
    // or until this much wall time has passed.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds longest) {
        const auto start = std::chrono::steady_clock::now();
        auto nextFrame = start;
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (now - start >= longest) return false;
            if (now >= nextFrame) {
                engine::Director::getInstance()->tick(0.025f);
                nextFrame += 25ms;
            }
            pump();
            std::this_thread::yield();
        }
        return true;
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
    // The game goes on for this long.
    void playFor(std::chrono::milliseconds length) { waitFor([] { return false; }, length); }
    // A request of the player's is answered: the next (or previous) cannon multiple comes back to
    // the table as the cannon's new setting.
    bool aCannonChangeIsAnswered() {
        const int before = link->toClient(200, kelp::SUB_S_CANNON_SET);
        game()->ChanageCannon(cannonUp_ = !cannonUp_);
        return waitFor([&] { return link->toClient(200, kelp::SUB_S_CANNON_SET) > before; }, 5s);
    }
    // A tap on the water at a fish well in view (or mid-screen): the player's shot, which the
    // server echoes to the table.
    bool aShotIsEchoed() {
        const int before = link->toClient(200, kelp::SUB_S_CREATE_BULLET);
        float x = 640, y = 360;  // world point
        for (auto& [id, fish] : game()->GetFishManagerMap())
            if (fish->GetX() > 100 && fish->GetX() < 1180 && fish->GetY() > 100 && fish->GetY() < 560) {
                x = fish->GetX();
                y = fish->GetY();
                break;
            }
        engine::Touch touch(1, engine::Vec2(x, 720 - y), 720.0f);
        if (!table()->onTouchBegan(&touch, nullptr)) return false;
        table()->onTouchEnded(&touch, nullptr);
        return waitFor([&] { return link->toClient(200, kelp::SUB_S_CREATE_BULLET) > before; }, 5s);
    }
    // The server has sent heartbeats and the client has answered every one that reached it.
    bool everyHeartbeatAnswered() {
        return waitFor([&] { return link->fromClient(400, 1) >= link->toClient(400, 1); }, 5s);
    }
    // Still seated and the game goes on: the session is in service, a request gets its answer and
    // a shot its echo.
    void expectPlaying() {
        ASSERT_NE(IServerItem::get(), nullptr);
        EXPECT_EQ(IServerItem::get()->GetServiceStatus(), ServiceStatus_ServiceIng);
        EXPECT_TRUE(game()->isSceneReady());
        EXPECT_TRUE(aCannonChangeIsAnswered()) << "a request is answered";
        EXPECT_TRUE(aShotIsEchoed()) << "a shot is echoed";
        EXPECT_TRUE(notices.empty()) << notices.front();
    }

    std::unique_ptr<FaultyLink> link;
    std::vector<std::string> notices;

private:
    bool cannonUp_ = false;
};

}  // namespace e2e
