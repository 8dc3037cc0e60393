// Fish coming into being and going: groups and their members, the scale rules, a late joiner's
// fish in mid-path, pauses, the clear that spares map and card fish, the tide that sweeps the sea,
// the background that empties it and the request for it again, and the sweep of ended paths.
#include "TableFixture.h"

#include "app/AppDelegate.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "game/scene/BulletNode.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/SeaLayers.h"
#include "game/world/PathManager.h"

#include <cmath>

using namespace kelp;
using tabletest::Bytes;
using tabletest::fishRecord;

namespace {

// The tests start with the local player on chair 0 and play the server's side by delivering
// records. Many of them look in two places: the manager map, where the game finds its fish and
// bullets, and the scene layer that holds the nodes. The two can empty at different moments.
class Spawning : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0);
    }
    void spawn(const CMD_S_CREATE_FISH& r) { ASSERT_TRUE(deliver(r)); }
    // Builds a bullet without a server message. It has to go into both the layer, which keeps the
    // node alive and drawn, and the manager map, by which the game finds it. The id is set before
    // the map takes the bullet in.
    CBulletNode* addBullet(uint32_t id, float x, float y) {
        CBulletNode* bullet = CBulletNode::create();
        bullet->SetId(id);
        bullet->SetChairID(0);
        bullet->SetPosition(x, y);
        bullet->onStartFlying();
        scene()->getBulletLayer()->addChild(bullet);
        game()->GetBulletManagerMap().AddEntity(bullet);
        return bullet;
    }
};

TEST_F(Spawning, AGroupOfThreeTagsThreeMembersWithTheLeader) {
    // The third argument is the group number that ties the members to this announcement.
    spawn(fishRecord(100, kGroupKindTriple, 7));
    EXPECT_EQ(fish(100), nullptr) << "the announcing record makes no fish";
    for (uint32_t id : {101u, 102u, 103u, 104u}) spawn(fishRecord(id, 4, 7));
    for (uint32_t id : {101u, 102u, 103u}) {
        EXPECT_EQ(fish(id)->getSpecial(), 3) << id;
        // Members carry the id of the announcing record, 100, and not the group number 7.
        EXPECT_EQ(fish(id)->getSpecialGroup(), 100) << id;
        EXPECT_NE(fish(id)->getChildByTag(CFishNode::kGroupRingTag), nullptr);
    }
    EXPECT_EQ(fish(104)->getSpecial(), 0) << "the group was full";
    // The announcement is dropped once its three places are taken, which is why 104 finds nothing
    // to join.
    EXPECT_TRUE(game()->groupMap(kGroupKindTriple).empty());
}

TEST_F(Spawning, ASecondAnnouncementOfAGroupIsIgnored) {
    spawn(fishRecord(200, kGroupKindQuad, 9));
    spawn(fishRecord(210, kGroupKindQuad, 9));
    // Five fish for four places. Had the second announcement counted, 205 would be tagged too, or
    // some members would carry 210 in place of 200.
    for (uint32_t id : {201u, 202u, 203u, 204u, 205u}) spawn(fishRecord(id, 5, 9));
    for (uint32_t id : {201u, 202u, 203u, 204u}) {
        EXPECT_EQ(fish(id)->getSpecial(), 4);
        EXPECT_EQ(fish(id)->getSpecialGroup(), 200);
    }
    EXPECT_EQ(fish(205)->getSpecial(), 0);
}

TEST_F(Spawning, TheElectricGroupTagsOneMemberAndEarlyMembersStayPlain) {
    spawn(fishRecord(300, 5, 4));  // before its group's announcement
    spawn(fishRecord(301, kGroupKindElectric, 4));
    spawn(fishRecord(302, 5, 4));
    spawn(fishRecord(303, 5, 4));
    // Tagging happens when a fish is made. An announcement does not reach back to fish already
    // swimming.
    EXPECT_EQ(fish(300)->getSpecial(), 0);
    // The 5 marks the electric group and is no member count: 302 takes the single place and 303
    // comes too late.
    EXPECT_EQ(fish(302)->getSpecial(), 5);
    EXPECT_EQ(fish(302)->getSpecialGroup(), 301);
    EXPECT_EQ(fish(303)->getSpecial(), 0);
}

TEST_F(Spawning, ScaleRulesAndBosses) {
    struct Case {
        uint32_t kind;
        int32_t multiple;
        float scale;
    };
    // Multiple 60 gives kind 5 a scale of 1.5 but kind 32 only 0.8, and kind 16 stays at 1.3 even
    // with 80, so a rule for the kind wins over the multiple. Kinds 31 and 15 get 1.3 with a
    // multiple of just 10, and kind 3 at 49 keeps its plain size.
    const Case cases[] = {{32, 60, 0.8f}, {5, 60, 1.5f}, {31, 10, 1.3f}, {15, 10, 1.3f}, {16, 80, 1.3f},
                          {3, 49, 1.0f},  {20, 150, 1.5f}};
    // A fresh id for each case, because a record with an id already on the table makes no new
    // fish.
    uint32_t id = 1;
    for (const Case& c : cases) {
        spawn(fishRecord(id, c.kind, -1, c.multiple));
        EXPECT_FLOAT_EQ(fish(id)->getScale(), c.scale) << "kind " << c.kind << " multiple " << c.multiple;
        ++id;
    }
    // Of the seven kinds, 20 alone raises a warning.
    EXPECT_EQ(scene()->getEffectLayer()->bossWarnings(), 1);
    EXPECT_EQ(scene()->getEffectLayer()->lastBossKind(), 20);
}

TEST_F(Spawning, ALateJoinerSeesTheFishInMidPathAtWholeUnits) {
    CMD_S_CREATE_FISH r = fishRecord(5, 2);
    r.fTravelled = 500.0f;
    r.nPathType = FISH_PATH_BIG;
    r.nPathIndex = 17;
    r.fOffsetX = 3.5f;
    spawn(r);
    CFishNode* node = fish(5);
    EXPECT_EQ(node->GetX(), -2000.0f) << "off screen until its first step";
    tick(0.025f);

    // A bare CFish with the same path, offset and distance, stepped by the same time, supplies the
    // expected values, so the test needs no fixed coordinates. The path is computed after those
    // settings and before the update.
    CFish reference;
    reference.SetPathType(FISH_PATH_BIG);
    reference.SetPathIndex(17);
    reference.SetOffest({3.5f, 0.0f});
    reference.SetTravelled(500.0f);
    reference.CaclutePath();
    reference.OnUpdate(0.025f);
    EXPECT_FLOAT_EQ(node->GetX(), reference.GetX());
    EXPECT_FLOAT_EQ(node->GetY(), reference.GetY());
    // At speed 1 a fish covers 100 units a second: 0.025 s adds 2.5 to the 500 already travelled.
    EXPECT_NEAR(node->GetTravelled(), 502.5f, 1e-3f);
    EXPECT_EQ(node->getPosition(), FishScreenPoint(reference.GetX(), reference.GetY()));
    // The fish keeps its fractions while the node is placed on whole units. The y is truncated
    // before the flip, so a table y of 100.7 is drawn at 620.
    EXPECT_EQ(node->getPositionX(), std::trunc(reference.GetX()));
    EXPECT_EQ(node->getPositionY(), 720.0f - std::trunc(reference.GetY()));
    EXPECT_FLOAT_EQ(node->getRotation(), reference.GetRotation());
}

TEST_F(Spawning, AFishAlreadyPresentIsNotMadeAgain) {
    spawn(fishRecord(5, 2));
    CFishNode* first = fish(5);
    // The second record asks for kind 9 under the same id. The same pointer and kind 2 afterwards
    // show that nothing was replaced or changed.
    spawn(fishRecord(5, 9));
    EXPECT_EQ(fish(5), first);
    EXPECT_EQ(first->GetKind(), 2);
    EXPECT_EQ(scene()->getFishLayer()->getChildrenCount(), 1u);
}

TEST_F(Spawning, AKindPastTheTablesSwimsWithTheDefaultBox) {
    spawn(fishRecord(5, 50));
    tick(0.1f);
    ASSERT_NE(fish(5), nullptr);
    // Kind 50 has no entry of its own, so the box falls back to the default and the multiple to 0.
    EXPECT_EQ(fish(5)->HitBoxSize().width, 1600);
    EXPECT_EQ(game()->FishMultiple(50), 0);
}

TEST_F(Spawning, PauseFreezesEveryFishAndShowsTheIce) {
    spawn(fishRecord(1, 3));
    spawn(fishRecord(2, 4));
    tick(0.05f);
    const float x = fish(1)->GetX();
    ASSERT_TRUE(deliver(CMD_S_PAUSE_FISH{1}));
    tick(0.5f);
    // Exact equality is meant: half a second passes and x must not move at all.
    EXPECT_EQ(fish(1)->GetX(), x);
    EXPECT_TRUE(fish(2)->IsPaused());
    EXPECT_EQ(scene()->getEffectLayer()->iceShows(), 1);
    ASSERT_TRUE(deliver(CMD_S_PAUSE_FISH{0}));
    tick(0.05f);
    EXPECT_NE(fish(1)->GetX(), x);
    // The count stays at 1, so the ice belongs to the pause and is not shown again when the fish
    // are released.
    EXPECT_EQ(scene()->getEffectLayer()->iceShows(), 1);
}

TEST_F(Spawning, ClearingTheTableSparesMapAndCardFishButNothingCanHitThem) {
    spawn(fishRecord(1, kMapFishKind));
    spawn(fishRecord(2, kCardFishKind));
    spawn(fishRecord(3, 5));
    tick(0.05f);
    // The node is kept before the clear, because the manager map is empty afterwards and can no
    // longer lead to it.
    engine::Node* mapFish = fish(1);
    const float x = fish(1)->GetX();
    game()->onClearFish();
    EXPECT_EQ(game()->GetFishManagerMap().size(), 0u);
    tick(0.1f);
    // The map and card fish left the manager but stay in the layer. They go on swimming, while a
    // hit test over the manager's fish finds nothing.
    ASSERT_EQ(scene()->getFishLayer()->getChildrenCount(), 2u) << "the other fish went";
    EXPECT_EQ(mapFish->getParent(), static_cast<engine::Node*>(scene()->getFishLayer()));
    EXPECT_NE(static_cast<CFishNode*>(mapFish)->GetX(), x) << "it swims on";
}

TEST_F(Spawning, TheTideSweepsTheSeaTenTimesFaster) {
    for (uint32_t id = 1; id <= 3; ++id) spawn(fishRecord(id, 3));
    addBullet(1000001, 600, 700);
    tick(0.05f);
    // Collected now because the tide empties the manager in its first frame, and the nodes are
    // still needed to check their speed.
    std::vector<CFishNode*> swimming;
    for (auto& [id, node] : game()->GetFishManagerMap()) swimming.push_back(node);
    // The fish are paused first to show that the tide lifts the pause; otherwise they would stay
    // where they are.
    ASSERT_TRUE(deliver(CMD_S_PAUSE_FISH{1}));
    CMD_S_READY_SWITCH_SCENE ready;
    ready.fSceneUnit = 2.0f;
    ASSERT_TRUE(deliver(ready));
    // The second field chooses the way: 1 runs the tide, 0 shows the scene at once.
    ASSERT_TRUE(deliver(CMD_S_SWITCH_SCENE{3, 1}));
    SceneManagerEx* sea = scene()->getSceneManager();
    EXPECT_TRUE(sea->isSwitching());
    EXPECT_FLOAT_EQ(sea->getSceneUnit(), 2.0f);

    const float before = swimming[0]->GetTravelled();
    tick(0.025f);
    EXPECT_EQ(game()->GetFishManagerMap().size(), 0u);
    EXPECT_EQ(game()->GetBulletManagerMap().size(), 0u);
    EXPECT_FALSE(game()->isCanFire());
    for (CFishNode* node : swimming) {
        EXPECT_FALSE(node->IsPaused());
        EXPECT_FLOAT_EQ(node->GetSpeed(), 10.0f);
    }
    // An ordinary frame of 0.025 s moves a fish 2.5 units, so ten times the speed makes 25.
    EXPECT_NEAR(swimming[0]->GetTravelled() - before, 25.0f, 1e-3f) << "one frame at ten times the speed";
    tick(0.5f);
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 0u);

    // A second tide while one runs changes nothing; the first ends on its scene.
    sea->onShowTideAnim(5);
    // The ticks since the switch add up to 2.125 s, just over the scene unit of 2.0 set above.
    tick(1.6f);
    EXPECT_FALSE(sea->isSwitching());
    EXPECT_EQ(sea->getCurrentScene(), 3);
    // Firing is allowed again one frame after the tide has ended, not in the same step.
    tick(0.025f);
    EXPECT_TRUE(game()->isCanFire());
}

TEST_F(Spawning, ASwitchWithoutTheTideShowsTheSceneAtOnce) {
    ASSERT_TRUE(deliver(CMD_S_SWITCH_SCENE{6, 0}));
    SceneManagerEx* sea = scene()->getSceneManager();
    EXPECT_FALSE(sea->isSwitching());
    EXPECT_EQ(sea->getCurrentScene(), 6);
}

TEST_F(Spawning, TheBackgroundEmptiesTheTableAndTheReturnAsksForItAgain) {
    spawn(fishRecord(1, 3));
    addBullet(1000001, 600, 700);
    engine::NotificationCenter::getInstance()->postNotification(kAppDidEnterBackground);
    EXPECT_EQ(GlobalState::getInstance()->inBackground.load(), 1);
    // No tick lies between the notification and these checks: managers and layers are emptied at
    // once, without waiting for a frame.
    EXPECT_EQ(game()->GetFishManagerMap().size(), 0u);
    EXPECT_EQ(game()->GetBulletManagerMap().size(), 0u);
    EXPECT_EQ(scene()->getFishLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 0u);
    // Leaving asks for nothing. The request goes out with the return, once and with a body of two
    // zero bytes.
    EXPECT_TRUE(sent(SUB_C_RENEW_SCENE).empty());

    engine::NotificationCenter::getInstance()->postNotification(kAppDidEnterForeground);
    EXPECT_EQ(GlobalState::getInstance()->inBackground.load(), 0);
    const auto renew = sent(SUB_C_RENEW_SCENE);
    ASSERT_EQ(renew.size(), 1u);
    EXPECT_EQ(renew[0], (Bytes{0, 0}));
    spawn(fishRecord(1, 3));
    EXPECT_NE(fish(1), nullptr) << "the server sends the fish again";
}

TEST_F(Spawning, AFishWhosePathEndedIsSweptAndRemoved) {
    CMD_S_CREATE_FISH r = fishRecord(1, 3);
    r.nPathIndex = 4;
    spawn(r);
    const float length = CPathManager::GetInstance()->GetPaths(0, 4).totalLength;
    // One unit before the end, a tick of 0.05 s moves the fish 5 units and so past the end of its
    // path.
    fish(1)->SetTravelled(length - 1.0f);
    tick(0.05f);
    EXPECT_EQ(fish(1), nullptr);
    // The manager drops the fish first; the layer is checked after one more tick, when the node
    // has gone too.
    tick(0.05f);
    EXPECT_EQ(scene()->getFishLayer()->getChildrenCount(), 0u);
}

TEST_F(Spawning, AGroupClearedByItsCaughtMemberGoesWhole) {
    spawn(fishRecord(1, 3, 12));
    spawn(fishRecord(2, 3, 12));
    spawn(fishRecord(3, 3, 13));
    // Hiding touches the body of the group's fish and leaves them on the table; the clear below is
    // what removes them. Fish 3, in group 13, shows that neither call reaches another group.
    game()->onSetGroupFishVisible(12, false);
    EXPECT_FALSE(fish(1)->body()->isVisible());
    EXPECT_TRUE(fish(3)->body()->isVisible());
    game()->onClearFishByGroup(12);
    EXPECT_EQ(game()->GetFishManagerMap().size(), 1u);
    EXPECT_NE(fish(3), nullptr);
}

}  // namespace
