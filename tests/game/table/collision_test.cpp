// The collision pass: a flying bullet nets at the first fish it touches (in id order), the catch
// request names every fish under the net (a group member by its leader, and the whole group is
// tinted), the bullet leaves the registry, and the grid finds exactly what trying every fish finds.
#include "TableFixture.h"

#include "game/scene/BulletNode.h"
#include "game/scene/SeaLayers.h"
#include "game/scene/SpriteTint.h"
#include "game/world/FishBoxTable.h"

#include <random>

using namespace kelp;
using tabletest::Bytes;
using tabletest::fishRecord;

namespace {

class Collision : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0);
        CMD_S_GAME_CONFIG config;
        for (int kind = 0; kind < kFishKinds; ++kind) {
            config.fishBoxes[kind] = {60 + 4 * kind, 30 + 2 * kind};
            config.nFishMultiple[kind] = kind + 2;
        }
        ASSERT_TRUE(deliver(config));
    }
    // A fish halfway along a small path, placed by one frame.
    CFishNode* fishAt(uint32_t id, int32_t path, int32_t group = -1, uint32_t kind = 3) {
        CMD_S_CREATE_FISH r = fishRecord(id, kind, group);
        r.nPathIndex = path;
        r.fTravelled = 600.0f;
        EXPECT_TRUE(deliver(r));
        return fish(id);
    }
    CBulletNode* bulletAt(uint32_t id, SPoint at, float angle = 0.3f) {
        CBulletNode* bullet = CBulletNode::create();
        bullet->SetId(id);
        bullet->SetChairID(0);
        bullet->SetPosition(at.x, at.y);
        bullet->SetRotation(angle);
        bullet->onStartFlying();
        scene()->getBulletLayer()->addChild(bullet);
        game()->GetBulletManagerMap().AddEntity(bullet);
        return bullet;
    }
    std::vector<CMD_C_CATCH_FISH> requests() const { return sentRecords<CMD_C_CATCH_FISH>(); }
};

TEST_F(Collision, OneBulletOverTwoOverlappingFishReportsBoth) {
    fishAt(11, 40);
    fishAt(12, 40);
    fishAt(20, 90);
    tick(0.025f);
    const SPoint at{fish(11)->GetX(), fish(11)->GetY()};
    CBulletNode* bullet = bulletAt(1000001, at);
    game()->CheckCasting();
    const auto sentRequests = requests();
    ASSERT_EQ(sentRequests.size(), 1u);
    EXPECT_EQ(sentRequests[0].dwBulletID, 1000001u);
    EXPECT_EQ(sentRequests[0].dwFishIDs[0], 11u);
    EXPECT_EQ(sentRequests[0].dwFishIDs[1], 12u);
    EXPECT_EQ(sentRequests[0].dwFishIDs[2], 0u);
    EXPECT_FALSE(bullet->isFlying());
    EXPECT_EQ(game()->GetBulletManagerMap().size(), 0u);
    EXPECT_TRUE(isColorBlending(fish(11)->body())) << "the net flashes the fish it covers";
    tick(0.6f);
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 0u) << "the net closed and the bullet went";
}

TEST_F(Collision, TwoBulletsOnOneFishMakeTwoRequestsAndALockedBulletOnlyHitsItsTarget) {
    fishAt(11, 40);
    fishAt(12, 90);
    tick(0.025f);
    const SPoint at{fish(11)->GetX(), fish(11)->GetY()};
    bulletAt(1000001, at);
    bulletAt(1000002, at);
    CBulletNode* locked = bulletAt(1000003, at);
    locked->SetLocked(true);
    locked->SetTarget(12);
    game()->CheckCasting();
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(game()->GetBulletManagerMap().size(), 1u);
    EXPECT_TRUE(locked->isFlying());
}

TEST_F(Collision, ANetOverAGroupNamesItsLeaderAndTintsTheGroup) {
    ASSERT_TRUE(deliver(fishRecord(100, kGroupKindTriple, 7)));
    fishAt(101, 40, 7);
    fishAt(102, 40, 7);
    fishAt(103, 40, 7);
    fishAt(104, 90, 8);
    tick(0.025f);
    bulletAt(1000001, {fish(101)->GetX(), fish(101)->GetY()});
    game()->CheckCasting();
    const auto sentRequests = requests();
    ASSERT_EQ(sentRequests.size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sentRequests[0].dwFishIDs[i], 100u) << i;
    EXPECT_EQ(sentRequests[0].dwFishIDs[3], 0u);
    for (uint32_t id : {101u, 102u, 103u}) EXPECT_TRUE(isColorBlending(fish(id)->body())) << id;
    EXPECT_FALSE(isColorBlending(fish(104)->body()));
}

TEST_F(Collision, ARequestNamesAtMostTenFish) {
    for (uint32_t id = 1; id <= 12; ++id) fishAt(id, 40);
    tick(0.025f);
    bulletAt(1000001, {fish(1)->GetX(), fish(1)->GetY()});
    game()->CheckCasting();
    const auto sentRequests = requests();
    ASSERT_EQ(sentRequests.size(), 1u);
    for (int i = 0; i < kCatchRequestFish; ++i) EXPECT_EQ(sentRequests[0].dwFishIDs[i], static_cast<uint32_t>(i + 1));
}

// A fish node keeps its box for its pose and misses quickly outside the box's bounds: for every
// pose, box (flattened ones included) and point it answers as the plain test of every fish does.
TEST_F(Collision, TheNodesKeptBoxAnswersAsThePlainTest) {
    CFishNode* node = fishAt(1, 40);
    FishBoxTable boxes;
    node->SetBoxTable(&boxes);
    CBullet bullet;
    std::mt19937 random(9);
    std::uniform_real_distribution<float> coordinate(-50, 1330), turn(-720, 720), near(-3, 3);
    const int sizes[][2] = {{60, 30}, {0, 0}, {1, 1}, {0, 40}, {45, 1}, {450, 250}, {2, 2}};
    int hits = 0;
    for (int round = 0; round < 4000; ++round) {
        const auto& size = sizes[round % 7];
        boxes.Set(node->GetKind(), {size[0], size[1]});
        if (round % 3 == 0) {
            node->SetPosition(coordinate(random), coordinate(random));
            node->SetRotation(turn(random));
        }
        // Points near the box's corners and edges as well as anywhere.
        const BoundingBox box = node->HitBox();
        const SPoint corner = box.corners[static_cast<size_t>(random() % 4)];
        const SPoint p = round % 2 ? SPoint{corner.x + near(random), corner.y + near(random)}
                                   : SPoint{coordinate(random), coordinate(random)};
        bullet.SetPosition(p.x, p.y);
        const bool fast = node->BulletHitTest(&bullet);
        EXPECT_EQ(fast, node->CFish::BulletHitTest(&bullet)) << "round " << round;
        hits += fast;
    }
    EXPECT_GT(hits, 400);
    node->SetBoxTable(nullptr);
}

// The same sea twice, with the grid and with the plain loop over every fish: frame by frame the
// same bullets net and the same requests go out.
TEST_F(Collision, TheGridFindsWhatTryingEveryFishFinds) {
    auto play = [this](bool reference) {
        game()->SetReferenceCollision(reference);
        std::mt19937 random(42);
        std::uniform_real_distribution<float> x(0, 1280), y(0, 720), angle(0, 6.28f), travelled(0, 1500);
        for (uint32_t id = 1; id <= 150; ++id) {
            CMD_S_CREATE_FISH r = fishRecord(id, id % 26, -1);
            r.nPathType = static_cast<int32_t>(id % 3);
            r.nPathIndex = static_cast<int32_t>(random() % 60);
            r.fTravelled = travelled(random);
            EXPECT_TRUE(deliver(r));
        }
        for (uint32_t id = 0; id < 200; ++id) bulletAt(1000001 + id, {x(random), y(random)}, angle(random));
        tick(1.0f);
        game()->SetReferenceCollision(false);
        return sent(SUB_C_CATCH_FISH);
    };
    const std::vector<Bytes> withGrid = play(false);
    TearDown();
    SetUp();
    const std::vector<Bytes> plain = play(true);
    EXPECT_GT(withGrid.size(), 20u) << "the sea is busy enough to compare";
    EXPECT_EQ(withGrid, plain);
}

}  // namespace
