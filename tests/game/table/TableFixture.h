// The fishing table on stand-ins: a room session on a recording socket engine seats the local
// player, so that the real client kernel runs the real game controller and game scene; the test
// feeds the server's game records and reads what the client sent. The generated sheets,
// animations and paths are loaded once per process; the Director is ticked by hand.
#pragma once

#include "../../room/RoomTestSupport.h"
#include "app/GlobalState.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "game/logic/ClientKernelSink.h"
#include "game/logic/GameConfig.h"
#include "game/protocol/GameRecords.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabletest {

using roomtest::Bytes;

// The generated sprite sheets, the game's animations and the fish paths.
void loadGameResources();

// A fish record on a straight small path (index as given, no delay).
kelp::CMD_S_CREATE_FISH fishRecord(uint32_t id, uint32_t kind, int32_t group = -1, int32_t multiple = 10);

class TableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Seats the local user on `chair` of table 0 (with `others` already there), lets the scene's
    // entrance finish and delivers the game status and scene records.
    void sitAt(uint16_t chair, std::vector<tagUserInfo> others = {});
    // Up to the game scene's entrance, without the scene record.
    void sitWithoutScene(uint16_t chair, std::vector<tagUserInfo> others = {});
    // Ticks the Director, the manual clock moving with it.
    void tick(float seconds, float step = 0.025f);

    // A game record from the server; false when the client refused it (the connection is dropped).
    bool deliver(uint16_t sub, const Bytes& payload) { return engine->deliver(200, sub, payload); }
    template <typename Record>
    bool deliver(const Record& record) {
        const auto bytes = WriteRecord(record);
        return deliver(Record::kSub, Bytes(bytes.begin(), bytes.end()));
    }
    // The game records the client sent with this sub command.
    std::vector<Bytes> sent(uint16_t sub) const;
    // The same, read back as their records.
    template <typename Record>
    std::vector<Record> sentRecords() const {
        std::vector<Record> out;
        for (const Bytes& b : sent(Record::kSub)) {
            Record r;
            EXPECT_TRUE(ReadRecord(b.data(), static_cast<int>(b.size()), r));
            out.push_back(r);
        }
        return out;
    }

    kelp::ClientKernelSink* game() { return kelp::ClientKernelSink::GetInstance(); }
    kelp::GameScene* scene() { return game()->GetGameScene(); }
    kelp::CFishNode* fish(uint32_t id) { return game()->GetFish(id); }

    // The local user's record as the room sends it; a test may change it before sitting down.
    // It is past the beginner guide unless the test puts it back.
    tagUserInfo meRecord = localUserRecord();
    static tagUserInfo localUserRecord();

    engine::ManualClock clock;
    engine::Clock* previousClock = nullptr;
    roomtest::RecordingServerSink sink;
    CServerItem* session = nullptr;
    roomtest::FakeEngine* engine = nullptr;
};

}  // namespace tabletest
