// A player at a real kelp-server's table through the client's own code: the launcher seats it,
// its frames keep pace with the wall clock (the server's sea swims in real time), it taps the water
// at the fish it sees, and every game record the server tells it is noted on the way in, so that a
// test can say what the player was told.
#pragma once

#include "../table/TableE2E.h"

#include "app/MTNotification.h"
#include "engine/events/EventDispatcher.h"
#include "game/protocol/GameRecords.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/RewardLayers.h"

#include <chrono>
#include <optional>
#include <thread>

namespace e2e {

// The game as the room sees it: the controller, with the game records it is told noted first.
class ToldGame : public IClientKernelSink {
public:
    bool SetupGameClient() override { return game()->SetupGameClient(); }
    void ResetGameClient() override { game()->ResetGameClient(); }
    void CloseGameClient() override { game()->CloseGameClient(); }
    void setSceneId(int sceneId) override { game()->setSceneId(sceneId); }
    int getSceneId() override { return game()->getSceneId(); }
    void onSocketTimeOut() override { game()->onSocketTimeOut(); }
    void OnGFGlobalMessage(int a, int b, int c, const char* text) override { game()->OnGFGlobalMessage(a, b, c, text); }
    bool OnEventSceneMessage(uint8_t status, bool lookon, void* data, int size) override {
        return game()->OnEventSceneMessage(status, lookon, data, size);
    }
    bool OnEventGameMessage(int sub, void* data, int size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        told_.push_back({sub, Bytes(bytes, bytes + size)});
        return game()->OnEventGameMessage(sub, data, size);
    }
    void OnEventUserEnter(IClientUserItem* user, bool lookon) override { game()->OnEventUserEnter(user, lookon); }
    void OnEventUserLeave(IClientUserItem* user, bool lookon) override { game()->OnEventUserLeave(user, lookon); }
    void OnEventUserScore(IClientUserItem* user, bool lookon) override { game()->OnEventUserScore(user, lookon); }
    void OnEventUserStatus(IClientUserItem* user, bool lookon) override { game()->OnEventUserStatus(user, lookon); }
    void OnEventUserAttrib(IClientUserItem* user, bool lookon) override { game()->OnEventUserAttrib(user, lookon); }
    void OnEventCustomFace(IClientUserItem* user, bool lookon) override { game()->OnEventCustomFace(user, lookon); }

    // The coins the server last told for a chair: with its shots' echoes, its catches and the
    // corrections.
    std::optional<int64_t> coinsOf(uint16_t chair) const {
        std::optional<int64_t> coins;
        for (const Told& t : told_) {
            const int size = static_cast<int>(t.payload.size());
            if (t.sub == kelp::SUB_S_CREATE_BULLET) {
                kelp::CMD_S_CREATE_BULLET r;
                if (ReadRecord(t.payload.data(), size, r) && r.cbValid && r.wChairID == chair) coins = r.lCoins;
            } else if (t.sub == kelp::SUB_S_CATCH_FISH) {
                kelp::CMD_S_CATCH_FISH r;
                if (ReadRecord(t.payload.data(), size, r) && (r.dwChairID & 0xFFFF) == chair) coins = r.lCoins;
            } else if (t.sub == kelp::SUB_S_UPDATE_USER_SCORE) {
                kelp::CMD_S_UPDATE_USER_SCORE r;
                if (ReadRecord(t.payload.data(), size, r) && r.wChairID == chair) coins = r.lScore;
            }
        }
        return coins;
    }
    // The records of a kind told so far that `match` accepts.
    template <typename Record, typename Match>
    int countOf(Match match) const {
        int n = 0;
        for (const Told& t : told_) {
            if (t.sub != Record::kSub) continue;
            Record r;
            if (ReadRecord(t.payload.data(), static_cast<int>(t.payload.size()), r) && match(r)) ++n;
        }
        return n;
    }
    // Echoes (104) or catches (106) told of a chair.
    int count(int sub, uint16_t chair) const {
        int n = 0;
        for (const Told& t : told_)
            if (t.sub == sub && t.payload.size() >= 2 && (t.payload[0] | t.payload[1] << 8) == chair) ++n;
        return n;
    }

private:
    struct Told {
        int sub;
        Bytes payload;
    };
    static kelp::ClientKernelSink* game() { return kelp::ClientKernelSink::GetInstance(); }
    std::vector<Told> told_;
};

class FiringPlayer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr float kFrame = 0.025f;

    // The client, with this player's told game between the room and the controller.
    void prepare() {
        prepareTheTableClient([this] { return static_cast<IClientKernelSink*>(&told); });
    }

    static kelp::ClientKernelSink* game() { return kelp::ClientKernelSink::GetInstance(); }
    static kelp::GameScene* table() {
        return dynamic_cast<kelp::GameScene*>(engine::Director::getInstance()->getRunningScene());
    }
    static uint16_t chair() { return IClientKernel::get() ? IClientKernel::get()->GetMeChairID() : 0xFFFF; }

    // One frame: the main-thread pump until a frame's time has passed on the wall clock, then the tick.
    void frame() {
        const auto due = last_ + std::chrono::milliseconds(25);
        do {
            MTNotification::shared()->post(1.0f / 60);
            engine::AutoreleasePool::current().clear();
            if (Clock::now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Clock::now() < due);
        last_ = Clock::now();
        engine::Director::getInstance()->tick(kFrame);
    }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        while (!done()) {
            if (Clock::now() > end) return false;
            frame();
        }
        return true;
    }
    void run(double seconds) {
        runUntil([] { return false; }, seconds);
    }

    // Into the first fishing room and onto the chair, up to the sea's fish.
    bool enter(uint16_t tableId, uint16_t chairId) {
        Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, false);
        if (!runUntil([] { return Launcher::getInstance()->loadingScene() &&
                                  Launcher::getInstance()->loadingScene()->isTableShown(); }, 20))
            return false;
        Launcher::getInstance()->onSitDown(tableId, chairId);
        return runUntil([] { return table() && game()->isSceneReady() && game()->GetFishManagerMap().size() >= 5; }, 20);
    }

    // A fish alone (no group, no ring) well inside the water and clear of the cannons, of the
    // smallest multiple there is.
    static std::optional<kelp::SPoint> target() {
        const kelp::CFishNode* best = nullptr;
        for (auto& [id, fish] : game()->GetFishManagerMap()) {
            if (fish->GetStatus() != kelp::FISH_STATUS_LIVE || fish->GetGroup() != -1 || fish->getRing() == 1) continue;
            if (fish->GetX() < 150 || fish->GetX() > 1130 || fish->GetY() < 150 || fish->GetY() > 480) continue;
            if (!best || fish->GetMultiple() < best->GetMultiple()) best = fish;
        }
        if (!best) return std::nullopt;
        return kelp::SPoint{best->GetX(), best->GetY()};
    }
    // A finger down and up on the water at a world point.
    void tapAt(kelp::SPoint p) {
        auto* touches = engine::Director::getInstance()->getEventDispatcher();
        ++finger_;
        touches->handleTouchBegan(finger_, {p.x, p.y});
        touches->handleTouchEnded(finger_, {p.x, p.y});
    }
    // Taps at the fish in view, `count` times, a quarter of a second apart; false when the sea
    // stayed empty too long.
    bool shoot(int count) {
        for (int shot = 0; shot < count; ++shot) {
            std::optional<kelp::SPoint> fish;
            if (!runUntil([&] { return (fish = target()).has_value(); }, 10)) return false;
            tapAt(*fish);
            run(0.25);
        }
        return true;
    }
    // The shots this player's cannon has fired, and those of another chair it has seen.
    static int firingsOf(uint16_t chairId) { return table() ? table()->getCannonLayer()->firings(chairId) : 0; }
    static int64_t shownCoins(uint16_t chairId) { return table()->getGamerLayer()->onGetBulletScore(chairId); }
    static bool ownBulletsFlying() {
        for (auto& [id, bullet] : game()->GetBulletManagerMap())
            if (bullet->GetChairID() == chair()) return true;
        return false;
    }
    // Until every bullet of this player has netted and what it shows of its coins is what it was
    // last told, for half a second on end.
    bool settle(double seconds) {
        int quiet = 0;
        std::optional<int64_t> before;
        return runUntil([&] {
            const auto now = told.coinsOf(chair());
            const bool still = !ownBulletsFlying() && now && *now == shownCoins(chair()) && now == before;
            before = now;
            quiet = still ? quiet + 1 : 0;
            return quiet >= 20;
        }, seconds);
    }

    ToldGame told;

private:
    Clock::time_point last_ = Clock::now();
    int finger_ = 0;
};

}  // namespace e2e
