// The dispatch of the game records: every record's size rule (a refused record ends the room
// connection), records before the scene record ignored, the configuration's rules and the small
// records routed to their layers.
#include "TableFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/effects/GoldFallen.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/RewardLayers.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/SeaLayers.h"
#include "game/scene/WeaponPanels.h"
#include "game/world/FishBoxTable.h"

using namespace kelp;
using tabletest::Bytes;

namespace {

// Has no seating of its own, because the tests differ in it: some need a seated table, others one
// that still waits for the scene record.
class Dispatch : public tabletest::TableTest {};

TEST_F(Dispatch, SizeRulesAcceptTheirSizesAndEndTheConnectionOtherwise) {
    struct Case {
        uint16_t sub;
        int size;
        bool accepted;
    };
    // The rows show different kinds of rule: an exact size (48 for a fish, with 47 and 49
    // refused), an upper limit (a score record passes with 10 or 3 bytes but not 11), and subs
    // whose odd sizes are let through, such as 107 with 3 bytes.
    const Case cases[] = {
        {SUB_S_CREATE_FISH, 48, true},      {SUB_S_CREATE_FISH, 47, false},     {SUB_S_CREATE_FISH, 49, false},
        {SUB_S_UPDATE_USER_SCORE, 10, true}, {SUB_S_UPDATE_USER_SCORE, 3, true}, {SUB_S_UPDATE_USER_SCORE, 11, false},
        {SUB_S_GAME_CONFIG, 1316, true},     {SUB_S_GAME_CONFIG, 1315, false},   {SUB_S_CATCH_FISH, 271, false},
        {SUB_S_PAUSE_FISH, 0, true},         {SUB_S_PAUSE_FISH, 2, false},       {SUB_S_TASK, 500, true},
        {SUB_S_SKILL_END, 77, true},         {SUB_S_SKILL_START, 11, false},     {107, 3, true},
        {300, 9, true},
    };
    for (const Case& c : cases) {
        // Adds the sub and size to a failure message, since every row fails on the same lines.
        SCOPED_TRACE(testing::Message() << "sub " << c.sub << " size " << c.size);
        sitAt(0);
        Bytes payload(static_cast<size_t>(c.size), 0);
        // The id is the record's first field, low byte first, so one byte is enough to set it.
        if (c.sub == SUB_S_CREATE_FISH && c.size == 48) payload[0] = 9;  // fish id 9
        EXPECT_EQ(deliver(c.sub, payload), c.accepted);
        // A refusal shows twice: in the result of the delivery and in the connection, which must
        // stay up after an accepted record.
        EXPECT_EQ(engine->alive, c.accepted);
        // A refused case leaves a dead connection behind, so each row gets its own table. The
        // closing SetUp also leaves one standing for the TearDown that the test framework runs at
        // the end.
        TearDown();  // a fresh table for the next case
        SetUp();
    }
}

TEST_F(Dispatch, ACreateFishOf48BytesMakesTheFish) {
    sitAt(0);
    ASSERT_TRUE(deliver(tabletest::fishRecord(7, 3)));
    ASSERT_NE(fish(7), nullptr);
    EXPECT_EQ(fish(7)->GetKind(), 3);
    // The parent shows that the fish was put into the layer to be drawn, and not just entered
    // under its id.
    EXPECT_EQ(fish(7)->getParent(), static_cast<engine::Node*>(scene()->getFishLayer()));
}

TEST_F(Dispatch, RecordsBeforeTheSceneRecordAreIgnoredEvenWrongOnes) {
    sitWithoutScene(0);
    EXPECT_TRUE(deliver(tabletest::fishRecord(7, 3)));
    // The same 47 bytes end the connection once the scene is ready, so the check for the scene has
    // to come before the check of the size.
    EXPECT_TRUE(deliver(SUB_S_CREATE_FISH, Bytes(47, 0))) << "not even the size is looked at yet";
    EXPECT_EQ(game()->GetFishManagerMap().size(), 0u);
    // The status record comes first and the scene record second; after this pair the fish record
    // that was ignored above makes its fish.
    ASSERT_TRUE(engine->deliver(100, 100, Bytes{0, 0}));
    ASSERT_TRUE(engine->deliver(100, 101, Bytes(16, 0)));
    EXPECT_TRUE(deliver(tabletest::fishRecord(7, 3)));
    EXPECT_NE(fish(7), nullptr);
}

TEST_F(Dispatch, ASceneRecordOfAnotherStatusIsRefused) {
    sitWithoutScene(0);
    // The status itself is accepted with the value 5; the refusal comes only with the scene record
    // that follows it.
    ASSERT_TRUE(engine->deliver(100, 100, Bytes{5, 0}));
    EXPECT_FALSE(engine->deliver(100, 101, Bytes(16, 0)));
    EXPECT_FALSE(game()->isSceneReady());
}

TEST_F(Dispatch, TheSceneRecordSeatsEveryPlayerOfTheTable) {
    sitAt(1, {roomtest::user(2002, "two", 0, 3, US_SIT)});
    CannonLayerEx* cannons = scene()->getCannonLayer();
    EXPECT_TRUE(cannons->cannonOf(1)->isVisible());
    EXPECT_TRUE(cannons->cannonOf(3)->isVisible());
    // An empty chair keeps its cannon hidden, so the record does not simply show all of them.
    EXPECT_FALSE(cannons->cannonOf(0)->isVisible());
    GamerLayer* panels = scene()->getGamerLayer();
    EXPECT_TRUE(panels->panelOf(3)->isSeatTaken());
    EXPECT_FALSE(panels->panelOf(3)->getChildByTag(GamerNode::kWaiting)->isVisible()) << "no waiting sign on a taken seat";
    // Looks again after three seconds, in case the sign would come up later by a timer.
    tick(3.0f);
    EXPECT_FALSE(panels->panelOf(3)->getChildByTag(GamerNode::kWaiting)->isVisible());
    EXPECT_EQ(scene()->getGamerLayer()->onGetBulletScore(3), 1000);
}

TEST_F(Dispatch, TheConfigurationStoresItsValuesAndClearsTheMirror) {
    sitAt(0);
    // Until a configuration arrives the box is wider than the 1280 of the design frame, so the
    // value 45 below must come from the record.
    EXPECT_EQ(FishBoxTable::Shared().Get(5).width, 1600) << "every box covers the area before the configuration";
    struct Case {
        int32_t word92;
        int expected;
    };
    // Of the values tried, 0 and -1 are replaced by 1, while 7 and -2 are stored as they are, so
    // the rule is not a plain lower limit. Each round sends a whole configuration to the same
    // table, and the later one overwrites the earlier.
    for (const Case c : {Case{0, 1}, Case{7, 7}, Case{-1, 1}, Case{-2, -2}}) {
        CMD_S_GAME_CONFIG config;
        config.nValue92 = c.word92;
        config.nValue93 = 0x12345;
        config.fishBoxes[5] = {45, 30};
        config.nFishMultiple[5] = 8;
        config.nMinFireCoins = 100;
        config.nAutoFireInterval = 250;
        ASSERT_TRUE(deliver(config));
        EXPECT_EQ(CGameConfig::GetInstance()->GetValue92(), c.expected) << c.word92;
    }
    const CGameConfig* config = CGameConfig::GetInstance();
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
    EXPECT_EQ(config->GetValue93(), 0x2345);
    EXPECT_EQ(config->GetFishMultiple(5), 8);
    EXPECT_EQ(config->GetFishMultiple(42), 0) << "a kind past the table reads nothing";
    EXPECT_EQ(config->GetMinFireCoins(), 100);
    EXPECT_EQ(config->GetAutoFireInterval(), 250);
    EXPECT_EQ(FishBoxTable::Shared().Get(5).width, 45);
    EXPECT_EQ(FishBoxTable::Shared().Get(5).height, 30);
    EXPECT_FALSE(game()->isMirror());
    // With the mirror off, chair 1 is shown at view position 0.
    EXPECT_EQ(game()->GetViewChairid(1), 0);
}

TEST_F(Dispatch, TheOtherTableRecordsAreStored) {
    sitAt(0);
    CMD_S_GAME_SETTING setting;
    setting.lStorage = 77;
    setting.cbFlags[1] = 0;
    ASSERT_TRUE(deliver(setting));
    EXPECT_EQ(CGameConfig::GetInstance()->GetStorage(), 77);
    // Writes the same stored value as the setting record before it, so 77 gives way to 99; the
    // later record wins.
    ASSERT_TRUE(deliver(CMD_S_GAME_STORAGE{99}));
    EXPECT_EQ(CGameConfig::GetInstance()->GetStorage(), 99);
    ASSERT_TRUE(deliver(CMD_S_BOSS_ADD_MUL{35}));
    EXPECT_EQ(CGameConfig::GetInstance()->GetBossMultiple(), 35);
}

TEST_F(Dispatch, ThePlayerInfoSetsTheCannon) {
    sitAt(0, {roomtest::user(2002, "two", 0, 2, US_SIT)});
    CMD_S_PLAYER_INFO info;
    info.wChairID = 2;
    // Type 5, multiple 40 and count 3 all differ, so two fields read in the wrong order would
    // show.
    info.nCannonType = 5;
    info.nCannonMultiple = 40;
    info.fCannonAngle = 0.0f;
    info.nCannonCount = 3;
    ASSERT_TRUE(deliver(info));
    CannonLayerEx* cannons = scene()->getCannonLayer();
    EXPECT_EQ(cannons->getCannonMulriple(2), 40);
    EXPECT_EQ(cannons->getCurCannonType(2), 5);
    EXPECT_EQ(cannons->getCannonNum(2), 3);
    // Angle 0 on the upper seat turns the barrel as it is (absolute), not by another half turn.
    CannonNode* cannon = cannons->cannonOf(2);
    EXPECT_FLOAT_EQ(cannon->barrel()->getRotation(), 0.0f);
}

TEST_F(Dispatch, SmallRecordsReachTheirLayers) {
    sitAt(0, {roomtest::user(2002, "two", 0, 1, US_SIT)});
    // Too large for 32 bits, so a total cut down anywhere on the way to the panel would fail here.
    ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{1, 123456789012LL}));
    EXPECT_EQ(scene()->getGamerLayer()->onGetBulletScore(1), 123456789012LL);
    // A shorter record reads its missing coins as 0.
    ASSERT_TRUE(deliver(SUB_S_UPDATE_USER_SCORE, Bytes{1, 0, 5}));
    // Two bytes name chair 1 and the third is only a piece of the coins; an incomplete field
    // counts as missing, so the result is 0 and not 5.
    EXPECT_EQ(scene()->getGamerLayer()->onGetBulletScore(1), 0);

    // For the local chair the record has a second effect: the account's coins are set along with
    // the seat's.
    ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{0, 500}));
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore, 500) << "the local coins follow";

    CMD_S_CANNON_STATE state;
    state.wChairID = 1;
    state.cbState = 0;
    ASSERT_TRUE(deliver(state));
    EXPECT_FALSE(scene()->getCannonLayer()->isEnable(1));
    // isCanFire is one flag for the whole game and not one per chair, unlike isEnable above.
    EXPECT_FALSE(game()->isCanFire()) << "another chair's state sets the local flag too";

    CMD_S_MESSAGE_BY_ME chat;
    chat.wChairID = 1;
    SetChatText(chat.szText, "hello");
    ASSERT_TRUE(deliver(chat));
    EXPECT_EQ(scene()->getGamerLayer()->panelOf(1)->lastText(), "hello");

    CMD_S_USER_LEVEL_UP level{7, 100, 2};
    // The first field, 7, is the level that the reward layer shows.
    ASSERT_TRUE(deliver(level));
    EXPECT_EQ(scene()->getCoinLayer()->shown().lastLevel, 7);
}

TEST_F(Dispatch, TheWeaponShopResultWithoutAShopChangesNothing) {
    sitAt(0);
    // The result is accepted even with no shop open, so it must not count on finding one.
    EXPECT_TRUE(deliver(CMD_S_BUY_WEAPON_RESULT{1, 2}));
    // The weapon info is what opens the shop; after a short tick it can be found by name among the
    // running scene's children.
    ASSERT_TRUE(deliver(CMD_S_USER_WEAPON_INFO{}));
    tick(0.05f);
    auto* shop = engine::Director::getInstance()->getRunningScene()->getChildByName<BuyWeaponUI>(BuyWeaponUI::kName);
    ASSERT_NE(shop, nullptr);
    // With the shop open, the put-in-use code makes the weapon in the second field, 2, the current
    // one.
    EXPECT_TRUE(deliver(CMD_S_BUY_WEAPON_RESULT{kWeaponPutInUse, 2}));
    EXPECT_EQ(shop->currentWeapon(), 2);
}

TEST_F(Dispatch, AnUnlockedCannonRainsGold) {
    sitAt(0);
    // Counts the rains that are direct children of the running scene, telling them by their type;
    // each match adds 1.
    auto rains = [] {
        int n = 0;
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            n += dynamic_cast<GoldFallen*>(child) != nullptr;
        return n;
    };
    // The first field is the result: 1 is a refusal and starts no rain, 0 a success. Refusing
    // first keeps the count at 0, so the 1 further down belongs to the second record.
    ASSERT_TRUE(deliver(CMD_S_CANNON_UNLOCK{1, 50, 0, 0}));
    EXPECT_EQ(rains(), 0) << "a refused unlock";
    ASSERT_TRUE(deliver(CMD_S_CANNON_UNLOCK{0, 50, 2000, 8}));
    EXPECT_EQ(rains(), 1);
    // The unlocked multiple also goes to the account, as its new maximum.
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwMaxCannonMultiple, 50u);
}

}  // namespace
