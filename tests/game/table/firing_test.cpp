// Firing: bullet ids, the shot sent and its bullet made at once from the seat's coins, spread
// volleys, the laser's ray, the echoes of the other players' shots, the coin check, what holds the
// cannon (a tide, the server's cannon state, a contest's end), and a touch through the real cannon.
#include "TableFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/ui/Button.h"
#include "game/panels/ContestPanels.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/SeaLayers.h"
#include "game/scene/SpriteTint.h"
#include "room/RoomRecords.h"

#include <cmath>

using namespace kelp;
using tabletest::Bytes;
using tabletest::fishRecord;

namespace {

constexpr float kPi = 3.14159265358979f;

class Firing : public tabletest::TableTest {
protected:
    // The local player on `chair`, another player on chair 1 (or 0), every player's cannon at
    // multiple 10 and the local seat's coins at `coins`.
    void seat(uint16_t chair, int64_t coins = 1000) {
        other = chair == 1 ? 0 : 1;
        sitAt(chair, {roomtest::user(2002, "two", 0, other, US_SIT)});
        for (uint16_t c : {chair, other}) ASSERT_TRUE(deliver(CMD_S_CANNON_SET{c, 2, 10}));
        ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{chair, coins}));
        game()->setBulletCounter(0);  // the counter runs on from table to table
    }
    std::vector<CMD_C_FIRE> shots() const { return sentRecords<CMD_C_FIRE>(); }
    std::vector<CMD_C_CATCH_FISH> requests() const { return sentRecords<CMD_C_CATCH_FISH>(); }
    CannonLayerEx* cannons() { return scene()->getCannonLayer(); }
    int64_t seatCoins(uint16_t chair) { return scene()->getGamerLayer()->onGetBulletScore(chair); }
    CBulletNode* bullet(uint32_t id) { return game()->GetBulletManagerMap().GetEntity(id); }
    static CMD_S_CREATE_BULLET echo(uint16_t chair, uint32_t id, float angle, int64_t coins) {
        CMD_S_CREATE_BULLET r;
        r.wChairID = chair;
        r.dwBulletID = id;
        r.nMultiple = 10;
        r.fSpeed = 1.0f;
        r.fAngle = angle;
        r.lCoins = coins;
        return r;
    }

    uint16_t other = 1;
};

TEST_F(Firing, BulletIdsCountPerChairAndStartAgainAfterFiveHundredThousand) {
    struct Case {
        int chair, counter;
        uint32_t id;
    } cases[] = {{2, 41, 3000042}, {2, 500001, 3000000}, {0, 0, 1000001}, {3, 499999, 4500000}, {4, 7, 0}, {-1, 7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ClientKernelSink::MakeBulletId(c.chair, ClientKernelSink::NextBulletCounter(c.counter)), c.id)
            << c.chair << " " << c.counter;

    seat(2);
    game()->setBulletCounter(41);
    game()->Fire(true, 0);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0].dwBulletID, 3000042u);
    EXPECT_EQ(shots()[0].wChairID, 2);
    ASSERT_NE(bullet(3000042), nullptr);
    EXPECT_EQ(bullet(3000042)->GetChairID(), 2);
}

TEST_F(Firing, AShotPaysItsMultipleAndItsBulletLeavesTheMuzzleAtOnce) {
    seat(0, 1000);
    ASSERT_TRUE(deliver(CMD_S_CHANGE_CANNON_TYPE{0, 4}));
    ASSERT_TRUE(deliver(CMD_S_CANNON_SET{0, 3, 10}));
    cannons()->onRotate(0, 0.5f, false);
    const SPoint muzzle = cannons()->getCannonPos(0, true);
    game()->Fire(true, 0);

    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0], (CMD_C_FIRE{0, 0.5f, 1000001, 0, 0}));
    CBulletNode* b = bullet(1000001);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isFlying());
    EXPECT_EQ(b->getParent(), static_cast<engine::Node*>(scene()->getBulletLayer()));
    EXPECT_EQ(b->GetMultiple(), 10);
    EXPECT_EQ(b->GetKind(), 4) << "the cannon's type";
    EXPECT_EQ(b->getBarrelCount(), 3);
    EXPECT_FLOAT_EQ(b->GetX(), muzzle.x);
    EXPECT_FLOAT_EQ(b->GetY(), muzzle.y);
    EXPECT_FLOAT_EQ(b->GetRotation(), 0.5f);
    EXPECT_EQ(seatCoins(0), 990);
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore, 990);
    EXPECT_EQ(cannons()->firings(0), 1) << "recoil and flash";

    // The echo's coins are the server's word; the bullet is not made twice.
    ASSERT_TRUE(deliver(echo(0, 1000001, 0.5f, 985)));
    EXPECT_EQ(seatCoins(0), 985);
    EXPECT_EQ(game()->GetBulletManagerMap().size(), 1u);
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(cannons()->firings(0), 1);
}

TEST_F(Firing, AScoreBelowTheMultipleFiresOneCoinAndNoScoreFiresNothing) {
    seat(0, 3);
    game()->Fire(true, 0);
    ASSERT_NE(bullet(1000001), nullptr);
    EXPECT_EQ(bullet(1000001)->GetMultiple(), 1);
    EXPECT_EQ(seatCoins(0), 2);
    EXPECT_EQ(cannons()->getCannonMulriple(0), 1);

    // With no coins the cannon is off: nothing is sent, nothing drawn.
    ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{0, 0}));
    game()->Fire(true, 0);
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_EQ(bullet(1000002), nullptr);
    EXPECT_EQ(cannons()->firings(0), 1);
}

TEST_F(Firing, AVolleyOfFiveSpreadsByFourTenthsAndTurnsTheCannonOnlyForTheFirst) {
    seat(0);
    scene()->setSpreadFire(true);
    engine::Touch finger(1, engine::Vec2(900, 720 - 300), 720.0f);
    ASSERT_TRUE(scene()->onTouchBegan(&finger, nullptr));
    const float aim = cannons()->getCurrentAngle(0);
    const auto volley = shots();
    ASSERT_EQ(volley.size(), 5u);
    const int spreads[] = {0, 1, -1, 2, -2};
    for (int i = 0; i < 5; ++i) {
        const float angle = static_cast<float>(static_cast<double>(aim) + spreads[i] * 0.4);
        EXPECT_FLOAT_EQ(volley[i].fAngle, angle) << i;
        ASSERT_NE(bullet(volley[i].dwBulletID), nullptr);
        EXPECT_FLOAT_EQ(bullet(volley[i].dwBulletID)->GetRotation(), angle) << i;
    }
    EXPECT_FLOAT_EQ(cannons()->getCurrentAngle(0), aim);
    EXPECT_FLOAT_EQ(cannons()->cannonOf(0)->barrel()->getRotation(), aim * 180.0f / kPi);
    EXPECT_EQ(seatCoins(0), 950);
    scene()->onTouchEnded(&finger, nullptr);
}

TEST_F(Firing, WithoutTheMinimumCoinsAPlainShotIsRefusedButASkillShotGoes) {
    seat(0, 50);
    CMD_S_GAME_CONFIG config;
    config.nMinFireCoins = 100;
    ASSERT_TRUE(deliver(config));
    game()->Fire(true, 0);
    EXPECT_TRUE(shots().empty());
    EXPECT_NE(scene()->getChildByTag(CannonLayerEx::kChargeTipTag), nullptr) << "the recharge prompt";
    EXPECT_FALSE(cannons()->isEnable(0)) << "the bankruptcy notice disables the local cannon";

    game()->Fire(true, 0, kSkillBombSmall, 77);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0].nSkillID, kSkillBombSmall);
    EXPECT_EQ(shots()[0].nSkillParam, 77);
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 1u) << "the shell flies";
}

// Twelve fish stacked up the ray of chair 0's laser, the nearest with the highest id: the first ten
// along the ray go in one request, in the order met.
TEST_F(Firing, TheLaserReportsTheFirstTenFishAlongItsRayInOneRequest) {
    seat(0);
    CMD_S_GAME_CONFIG config;
    for (int kind = 0; kind < kFishKinds; ++kind) config.fishBoxes[kind] = {20, 20};
    ASSERT_TRUE(deliver(config));
    const SPoint pivot = cannons()->getCannonPos(0, false);
    for (uint32_t id = 1; id <= 12; ++id) {
        ASSERT_TRUE(deliver(fishRecord(id, 3)));
        fish(id)->SetPosition(pivot.x, pivot.y - 60.0f - 40.0f * static_cast<float>(12 - id));
        fish(id)->SetRotation(0.0f);
    }
    game()->Fire(true, 0, kSkillLaser, 0);
    ASSERT_EQ(shots().size(), 1u);
    const auto reported = requests();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].dwBulletID, shots()[0].dwBulletID);
    for (int i = 0; i < kCatchRequestFish; ++i) EXPECT_EQ(reported[0].dwFishIDs[i], static_cast<uint32_t>(12 - i)) << i;
    EXPECT_TRUE(isColorBlending(fish(12)->body())) << "the ray flashes what it meets";
    EXPECT_FALSE(isColorBlending(fish(1)->body()));
    EXPECT_TRUE(game()->GetBulletManagerMap().empty()) << "a laser makes no bullet";
    EXPECT_NE(cannons()->cannonOf(0)->laserBeam(), nullptr);
    EXPECT_TRUE(scene()->isLaserFiring());
    EXPECT_FALSE(scene()->isLaserReady());
}

TEST_F(Firing, AnotherPlayersEchoDrawsItsBulletFromItsOwnCannon) {
    seat(0);
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{1, 0, {}}));  // a lock on no fish changes nothing
    CMD_S_CREATE_BULLET shot = echo(1, 2000005, -0.3f, 640);
    ASSERT_TRUE(deliver(shot));
    EXPECT_EQ(seatCoins(1), 640);
    CBulletNode* b = bullet(2000005);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetChairID(), 1);
    EXPECT_FLOAT_EQ(cannons()->getCurrentAngle(1), -0.3f) << "the barrel turned to the shot";
    const SPoint muzzle = cannons()->getCannonPos(1, true);
    EXPECT_FLOAT_EQ(b->GetX(), muzzle.x) << "and the bullet leaves its muzzle at that angle";
    EXPECT_FLOAT_EQ(b->GetY(), muzzle.y);
    EXPECT_EQ(cannons()->firings(1), 1);
    EXPECT_FALSE(b->IsLocked());

    shot = echo(1, 2000006, 0.1f, 630);
    shot.cbFly = 0;
    ASSERT_TRUE(deliver(shot));
    EXPECT_EQ(bullet(2000006), nullptr) << "a bullet that does not fly is not registered";
    EXPECT_EQ(scene()->getBulletLayer()->getChildrenCount(), 2u) << "it stays idle in the layer";
    EXPECT_EQ(cannons()->firings(1), 1);

    shot = echo(1, 2000007, 0.1f, 1);
    shot.cbValid = 0;
    ASSERT_TRUE(deliver(shot));
    EXPECT_EQ(seatCoins(1), 630) << "an invalid echo is ignored";
    EXPECT_FALSE(deliver(SUB_S_CREATE_BULLET, Bytes(51, 0)));
}

TEST_F(Firing, ALockedChairsShotsHomeOnItsFish) {
    seat(0);
    ASSERT_TRUE(deliver(fishRecord(9, 3)));
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{0, 9, {}}));
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{1, 9, {}}));
    game()->Fire(true, 0);
    ASSERT_TRUE(deliver(echo(1, 2000001, 0.0f, 990)));
    for (uint32_t id : {1000001u, 2000001u}) {
        ASSERT_NE(bullet(id), nullptr);
        EXPECT_TRUE(bullet(id)->IsLocked()) << id;
        EXPECT_EQ(bullet(id)->GetTarget(), 9u) << id;
    }
}

// What holds the local cannon: a tide while it runs, the server's cannon state until it gives the
// cannon back, and the end of a contest until the next begins; each lasts beyond one frame.
TEST_F(Firing, ATideTheCannonStateAndAContestEndEachHoldTheCannon) {
    seat(0);
    auto fires = [this] {
        const size_t before = shots().size();
        game()->Fire(true, 0);
        return shots().size() > before;
    };
    ASSERT_TRUE(deliver(CMD_S_CANNON_STATE{0, 0}));
    tick(0.1f);
    EXPECT_FALSE(fires()) << "the cannon state lasts";
    ASSERT_TRUE(deliver(CMD_S_CANNON_STATE{0, 1}));
    EXPECT_TRUE(fires());

    ASSERT_TRUE(deliver(CMD_S_SWITCH_SCENE{3, 1}));
    tick(0.05f);
    EXPECT_FALSE(fires()) << "no shots in a tide";
    ASSERT_TRUE(deliver(CMD_S_CANNON_STATE{0, 0}));
    tick(scene()->getSceneManager()->getSceneUnit() + 0.5f);
    EXPECT_FALSE(scene()->getSceneManager()->isSwitching());
    EXPECT_FALSE(fires()) << "the end of the tide does not give back a cannon the server holds";
    ASSERT_TRUE(deliver(CMD_S_CANNON_STATE{0, 1}));
    EXPECT_TRUE(fires());

    ASSERT_TRUE(deliver(CMD_S_PK_END{}));
    tick(0.1f);
    EXPECT_FALSE(fires()) << "a contest's end lasts";
}

TEST_F(Firing, AMatchPaysItsShotsFromTheMatchBullets) {
    DF::shared()->gameType = 0;
    sitAt(0);
    ASSERT_TRUE(deliver(CMD_S_CANNON_SET{0, 2, 10}));
    MatchManager* match = scene()->getMatchManager();
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(deliver(CMD_S_MATCH_BEGIN{}));
    match->onUpdateBulletScore(300);
    game()->Fire(true, 0);
    EXPECT_EQ(match->onGetBulletScore(), 290);
    ASSERT_TRUE(deliver(echo(0, 1000001, 0.0f, 280)));
    EXPECT_EQ(match->onGetBulletScore(), 280) << "the own echo's coins are the match bullets";
    ASSERT_TRUE(deliver(CMD_S_MATCH_END{}));
    tick(0.1f);
    game()->Fire(true, 0);
    EXPECT_EQ(shots().size(), 1u);
}

// The room's score record moves the account's coins by its own difference; while seated they
// follow the table's records alone, and after the table the room's records go on from there.
TEST_F(Firing, TheRoomsScoreRecordDoesNotCountTheTablesCoinsTwice) {
    seat(0, 1000);
    tagGlobalUserData* account = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    ASSERT_EQ(account->lUserScore, 1000);
    ASSERT_TRUE(deliver(echo(0, 1000001, 0.0f, 990)));
    tagUserScore score{};
    score.lScore = 990;
    ASSERT_TRUE(engine->deliver(3, 101, room::writeUserScore(roomtest::kMe, score)));
    EXPECT_EQ(account->lUserScore, 990);
    EXPECT_EQ(seatCoins(0), 990);

    // The last shot's record comes before the room's word of it, which comes after the table.
    ASSERT_TRUE(deliver(echo(0, 1000002, 0.0f, 980)));
    EXPECT_EQ(account->lUserScore, 980);
    game()->CloseGameClient();
    score.lScore = 980;
    ASSERT_TRUE(engine->deliver(3, 101, room::writeUserScore(roomtest::kMe, score)));
    EXPECT_EQ(account->lUserScore, 980);
}

// A touch on the water aims the real cannon and fires it; one on the local barrel opens its
// buttons instead.
TEST_F(Firing, ATouchOnTheWaterFiresThroughTheCannon) {
    seat(0);
    tick(0.3f);  // the shot timer has run its first interval
    auto* touches = engine::Director::getInstance()->getEventDispatcher();
    touches->handleTouchBegan(1, {700, 300});
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_EQ(game()->GetBulletManagerMap().size(), 1u);
    tick(0.35f);
    const size_t held = shots().size();
    EXPECT_GE(held, 2u) << "a held finger fires on the interval";
    EXPECT_LE(held, 3u);
    touches->handleTouchEnded(1, {700, 300});
    tick(0.35f);
    EXPECT_EQ(shots().size(), held);

    const SPoint pivot = cannons()->getCannonPos(0, false);
    touches->handleTouchBegan(2, {pivot.x, pivot.y - 40});
    touches->handleTouchEnded(2, {pivot.x, pivot.y - 40});
    EXPECT_EQ(shots().size(), held);
    EXPECT_TRUE(cannons()->cannonOf(0)->areFunctionButtonsShown());
}

}  // namespace
