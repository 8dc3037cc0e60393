// The player panels at a real table: a seat filled from its user record (face, coins, nickname,
// diamonds, VIP badge and banner, the level bar), the PK game's panels, an empty seat's waiting
// picture, the coin stacks a catch queues and the three notifications for the local player.
#include "TableFixture.h"

#include "app/ConfigReader.h"
#include "app/MTData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/scene/CoinStacks.h"
#include "game/scene/GamerLayer.h"

using namespace kelp;

namespace {

// The frame is looked up in the cache and compared by identity. A null node, a node that is no
// sprite and a frame missing from the cache all give false, so a wrong name fails the expectation
// and does not crash.
bool shows(const engine::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return sprite && wanted && sprite->isFrameDisplayed(wanted);
}

// A missing node or one of another type gives "(none)", which shows up in the failure message and
// stays distinct from a label whose text is empty.
std::string labelText(const engine::Node* node) {
    auto* label = dynamic_cast<const engine::Label*>(node);
    return label ? label->getString() : "(none)";
}

class PlayerPanels : public tabletest::TableTest {
protected:
    // The level rows live in the ConfigReader singleton, so they outlast a test and must be reset
    // here. The one row has key 4, the level after 3: a player of level 3 needs 1000 experience to
    // reach it.
    void SetUp() override {
        TableTest::SetUp();
        levels().clear();
        levels()[4] = UserLevelRow(engine::ValueMap{{"needExp", engine::Value(1000)}});
    }
    // Emptied again so that the row does not leak through the singleton into tests that run later.
    void TearDown() override {
        levels().clear();
        TableTest::TearDown();
    }
    // Returned by reference, because the tests must change the singleton's own map and not a copy
    // of it.
    static std::unordered_map<int, UserLevelRow>& levels() { return ConfigReader::getInstance()->m_userLevelMap; }
    GamerLayer* panels() { return scene()->getGamerLayer(); }
};

// The record is completed before sitAt delivers it, so the first block of checks sees what seating
// alone puts on the panel, and the later blocks see what the update calls change.
TEST_F(PlayerPanels, ASeatIsFilledFromItsPlayersRecord) {
    tagUserInfo other = roomtest::user(2002, "海王", 0, 2, US_SIT);
    other.wFaceID = 12;
    other.dwVipState = 3;
    other.dwLevel = 3;
    other.lLevelExp = 250;
    other.lDiamond = 66;
    sitAt(0, {other});
    GamerNode* panel = panels()->panelOf(2);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isUpper());
    EXPECT_EQ(panel->getChair(), 2);
    // The test sets no coins of its own; the 1000 comes with the fixture's user record.
    EXPECT_EQ(labelText(panel->getChildByTag(GamerNode::kCoins)), "1000");
    EXPECT_EQ(labelText(panel->getChildByTag(GamerNode::kDiamonds)), "66");
    EXPECT_EQ(labelText(panel->getChildByTag(GamerNode::kNickName)), "海王");
    engine::Node* face = panel->getChildByTag(GamerNode::kFace);
    EXPECT_TRUE(shows(face, "face_0.png")) << "face 12 is past the pictures";
    EXPECT_EQ(face->getPosition(), engine::Vec2(-80, -2));
    EXPECT_FLOAT_EQ(face->getScale(), 0.8f);
    EXPECT_TRUE(shows(panel->getChildByTag(GamerNode::kVipBadge), "vip_3.png"));
    engine::Node* banner = panel->getChildByTag(GamerNode::kVipBanner);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(shows(banner, "tp_vip_3.png"));
    EXPECT_EQ(banner->getPosition(), engine::Vec2(0, -55)) << "below an upper seat's panel";
    // The goal is read from the row of the next level: 250 of the 1000 in row 4, which is 25
    // percent of the bar.
    EXPECT_EQ(panel->progressText()->getString(), "250/1000");
    EXPECT_FLOAT_EQ(panel->levelBar()->getPercentage(), 25.0f);
    // The stacks lie on opposite sides of the two panels, below the one of chair 2 and above the
    // one of chair 0.
    EXPECT_EQ(panel->coinStacks()->getPosition(), engine::Vec2(0, -45));
    EXPECT_EQ(panels()->panelOf(0)->coinStacks()->getPosition(), engine::Vec2(0, 40));

    // A new face and badge stand where the old ones stood; the banner came once and goes.
    face->setPosition(-70, 0);
    // The face was first moved to (-70, 0), away from its default (-80, -2), so the check below
    // can tell a position taken over from the old node from one set afresh. The children are
    // looked up by tag again because the earlier pointer may belong to a replaced node.
    panels()->onUpdateFace(2, 5);
    panels()->onUpdateVip(2, 4);
    EXPECT_TRUE(shows(panel->getChildByTag(GamerNode::kFace), "face_5.png"));
    EXPECT_EQ(panel->getChildByTag(GamerNode::kFace)->getPosition(), engine::Vec2(-70, 0));
    EXPECT_TRUE(shows(panel->getChildByTag(GamerNode::kVipBadge), "vip_4.png"));
    tick(3.6f);
    EXPECT_EQ(panel->getChildByTag(GamerNode::kVipBanner), nullptr);

    // At the highest level there is nothing more to reach.
    levels().erase(4);
    // With row 4 erased, level 3 has no next row: the text drops the goal and shows the bare 90,
    // and the bar stands full. The 0 leaves the level at 3.
    panels()->onUpdateLevel(2, 0, 90);
    EXPECT_EQ(panel->getLevel(), 3);
    EXPECT_EQ(panel->progressText()->getString(), "90");
    EXPECT_FLOAT_EQ(panel->levelBar()->getPercentage(), 100.0f);
}

TEST_F(PlayerPanels, AnEmptySeatShowsOnlyItsBlinkingWaitingPicture) {
    sitAt(0);
    GamerNode* empty = panels()->panelOf(3);
    for (engine::Node* child : empty->getChildren()) {
        // The waiting picture is skipped because its visibility depends on the moment; it gets its
        // own check below.
        if (child->getTag() == GamerNode::kWaiting) continue;
        EXPECT_FALSE(child->isVisible()) << "tag " << child->getTag();
    }
    engine::Node* waiting = empty->getChildByTag(GamerNode::kWaiting);
    bool seenHidden = false, seenShown = false;
    // Eighty steps of 0.025 s cover two seconds, sampled after each step. One long tick would show
    // a single phase of the blink and prove nothing.
    for (int i = 0; i < 80; ++i) {
        tick(0.025f);
        (waiting->isVisible() ? seenShown : seenHidden) = true;
    }
    EXPECT_TRUE(seenHidden && seenShown) << "it blinks";

    GamerNode* mine = panels()->panelOf(0);
    // Zero running actions shows that no blink is at work on the taken seat, which a look at its
    // visibility at one moment could not.
    EXPECT_EQ(mine->getChildByTag(GamerNode::kWaiting)->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(mine->getChildByTag(GamerNode::kPlate)->isVisible());
    EXPECT_EQ(mine->getChildByTag(GamerNode::kVipBanner), nullptr) << "no banner without a VIP level";
}

TEST_F(PlayerPanels, CatchesOfFiveOrMoreQueueAStackAndLeavingEmptiesTheQueue) {
    sitAt(1, {roomtest::user(2002, "two", 0, 3, US_SIT)});
    panels()->onInsertCoins(3, 3, 90);
    EXPECT_EQ(panels()->panelOf(3)->queuedStacks(), 0) << "a catch of count 3 makes no stack";
    panels()->onInsertCoins(3, 5, 90);
    panels()->onInsertCoins(3, 8, 200);
    // The catches of count 5 and 8 are merged into one stack worth 90 + 200 = 290. Had the catch
    // of count 3 been queued as well, the sum would be 380.
    panels()->onMergeCoins(3);
    ASSERT_EQ(panels()->panelOf(3)->queuedStacks(), 1);
    EXPECT_EQ(panels()->panelOf(3)->coinStacks()->queue().front().coins, 290);
    panels()->onDeleteUserItem(3);
    EXPECT_EQ(panels()->panelOf(3)->queuedStacks(), 0);
    EXPECT_FALSE(panels()->panelOf(3)->isSeatTaken());
}

TEST_F(PlayerPanels, InAPkGameTheLocalPlayerOnChairOneHasPanelFiveAndHearsItsNotifications) {
    // Set before sitAt, so that the table is already a PK table when the panels come up.
    DF::shared()->gameType = 2;
    sitAt(1);
    GamerNode* mine = panels()->panelOf(1);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getTag(), 5);
    EXPECT_EQ(mine->getPosition(), engine::Vec2(200, 312));
    EXPECT_TRUE(mine->isUpper());
    // The ordinary tags 0 to 3 must be absent, so a PK panel replaces the ordinary ones and does
    // not stand beside them.
    for (int tag = 0; tag < 4; ++tag) EXPECT_EQ(panels()->getChildByTag(tag), nullptr);

    auto* centre = engine::NotificationCenter::getInstance();
    // The low word of 0xABCD0001 is 1, the local chair, and the high word must be ignored.
    // 0xFFFFFFF0 is 4294967280 unsigned but would be -16 if it passed through a signed 32-bit
    // value.
    centre->postNotification("GAMESCENE_REFRESH_SCORE", MTData::create(0xABCD0001ul, 0xFFFFFFF0u));
    EXPECT_EQ(mine->getScore(), 0xFFFFFFF0ll) << "the chair in the low 16 bits, the coins unsigned";
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore, 0xFFFFFFF0ll);
    centre->postNotification("GAMESCENE_REFRESH_SCORE");
    centre->postNotification("UPDATE_diamond_NOTIFY");
    EXPECT_EQ(mine->getScore(), 0xFFFFFFF0ll) << "nothing without a payload";
    centre->postNotification("UPDATE_diamond_NOTIFY", MTData::create(77));
    EXPECT_EQ(mine->getDiamonds(), 77);
    // The VIP notification carries no payload, so the panel has to take the level from the global
    // user data; the field must be set before the post.
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwVipLevel = 6;
    centre->postNotification("GAMESCENE_REFRESH_VIP");
    EXPECT_TRUE(shows(mine->getChildByTag(GamerNode::kVipBadge), "vip_6.png"));
}

}  // namespace
