// A scripted sea for the table's end-to-end tests, played by the room server of a real
// kelp-server: the first player to sit starts it; every player's game option is answered with the
// table's rules and the fish already swimming, each with the distance it has travelled since; a
// tide can follow after a set time. Its fish are known in advance, so that a test can hold the
// client's fish against them.
#pragma once

#include "game/protocol/GameRecords.h"
#include "server/room/TableSimulation.h"

#include <asio.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace e2e {

struct SeaScript {
    int fishCount = 12;
    // A tide this long after the first scene (0: none), announced `tideUnit` seconds long.
    std::chrono::milliseconds tideAfter{0};
    float tideUnit = 0.5f;
    int tideScene = 6;

    // The spawn record of fish i (1 … fishCount), travelled 0.
    static kelp::CMD_S_CREATE_FISH fish(int i) {
        kelp::CMD_S_CREATE_FISH r;
        r.dwFishID = static_cast<uint32_t>(1000 + i);
        r.dwFishKind = static_cast<uint32_t>(i % 19);
        r.nPathType = i % 2;
        r.nPathIndex = 3 * i;
        r.fSpeed = 1.0f;
        r.nMultiple = 5 + i;
        return r;
    }
};

class ScriptedSea : public kelp::server::room::TableSimulation {
public:
    // The script is read when it is needed, so that a test may change it before the first player sits.
    ScriptedSea(kelp::server::room::TableHost& host, const SeaScript& script)
        : host_(host), script_(script), tideTimer_(host.loop()), alive_(std::make_shared<bool>(true)) {}
    ~ScriptedSea() override { *alive_ = false; }

    void onPlayerSit(uint16_t) override {
        if (!started_) start_ = std::chrono::steady_clock::now();
        started_ = true;
    }
    std::vector<unsigned char> sceneFor(uint16_t chair) override {
        // After the scene record: the rules, then the sea as it is now.
        asio::post(host_.loop(), [this, chair, alive = alive_] {
            if (*alive) sendTable(chair);
        });
        if (script_.tideAfter.count() > 0 && !tideArmed_) {
            tideArmed_ = true;
            tideTimer_.expires_after(script_.tideAfter);
            tideTimer_.async_wait([this, alive = alive_](const asio::error_code& error) {
                if (error || !*alive) return;
                kelp::CMD_S_READY_SWITCH_SCENE ready;
                ready.fSceneUnit = script_.tideUnit;
                send(ready);
                send(kelp::CMD_S_SWITCH_SCENE{script_.tideScene, 1});
            });
        }
        return std::vector<unsigned char>(16, 0);
    }
    Verdict onGameRecord(uint16_t chair, uint16_t sub, const unsigned char*, int size) override {
        if (!kelp::IsClientRecord(sub) || !kelp::ClientRecordRule(sub).Accepts(size)) return Verdict::Refuse;
        if (sub == kelp::SUB_C_RENEW_SCENE) sendFish(chair);
        return Verdict::Accept;
    }

private:
    template <typename Record>
    void send(const Record& record, int chair = -1) {
        const auto bytes = WriteRecord(record);
        if (chair < 0)
            host_.sendToTable(200, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
        else
            host_.sendTo(static_cast<uint16_t>(chair), 200, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
    }
    void sendTable(uint16_t chair) {
        kelp::CMD_S_GAME_CONFIG config;
        for (int kind = 0; kind < kelp::kFishKinds; ++kind) {
            config.fishBoxes[kind] = {80, 50};
            config.nFishMultiple[kind] = kind + 2;
        }
        config.nAutoFireInterval = 300;
        send(config, chair);
        send(kelp::CMD_S_GAME_SETTING{}, chair);
        send(kelp::CMD_S_GAME_STORAGE{}, chair);
        send(kelp::CMD_S_BOSS_ADD_MUL{20}, chair);
        sendFish(chair);
    }
    void sendFish(uint16_t chair) {
        const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start_).count();
        for (int i = 1; i <= script_.fishCount; ++i) {
            kelp::CMD_S_CREATE_FISH fish = SeaScript::fish(i);
            fish.fTravelled = seconds * 100.0f * fish.fSpeed;
            send(fish, chair);
        }
    }

    kelp::server::room::TableHost& host_;
    const SeaScript& script_;
    asio::steady_timer tideTimer_;
    std::shared_ptr<bool> alive_;
    bool started_ = false;
    bool tideArmed_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace e2e
