// Skills at a real table: the skill menu's buttons, counts, cooldowns and slide, a skill used with
// an owned count or more diamonds than its price, what a start does to the scene and the other
// buttons and how it ends, the refusals, the laser's count, the match room's grey buttons, the
// beginner guide, the circles on every chair's cannon, and that only the shooter reports its
// laser or its shell.
#include "TableFixture.h"

#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/scene/BombNode.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/GameShop.h"
#include "game/scene/GuideNode.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/SeaLayers.h"

#include <string>
#include <vector>

using namespace kelp;
using tabletest::fishRecord;

namespace {

// The toast and recharge hooks are replaced by recorders, so a test can count what the player
// would have seen without opening real windows. A skill has two halves here: a tap leads to a
// CMD_C_USE_SKILL record, and start() plays the server's answer that sets the skill going.
class Skills : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        setToastHandler([this](const std::string& text) { toasts.push_back(text); });
        // The factory notes the type and returns an empty node, which stands in for the cashier's
        // layer.
        setGameRechargeFactory([this](int type) {
            recharges.push_back(type);
            return engine::Node::create();
        });
    }
    // Both hooks captured this, so they are unset before the fixture goes; a toast raised later
    // would otherwise write into a destroyed object.
    void TearDown() override {
        setToastHandler(nullptr);
        setGameRechargeFactory(nullptr);
        TableTest::TearDown();
    }
    // Seated on chair 0 beside a player on chair 1, owning these (item, count) entries.
    void seat(const std::vector<std::pair<int, int>>& owned = {}) {
        // The owned entries go into the local record before sitAt, since the menu's counts come
        // from the record the player sits down with. Each pair takes the next slot.
        for (size_t i = 0; i < owned.size(); ++i) {
            meRecord.items[i].dwItemID = static_cast<uint32_t>(owned[i].first);
            meRecord.items[i].lCount = owned[i].second;
        }
        sitAt(0, {roomtest::user(2002, "two", 0, 1, US_SIT)});
        // Gives chair 0 a score of 1000 once it is seated. A failed ASSERT inside this helper
        // leaves the helper alone, and the calling test goes on.
        ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{0, 1000}));
    }
    RightMenuLayer* menu() { return scene()->getRightMenu(); }
    std::string label(int skill) { return menu()->labelOf(skill)->getString(); }
    bool enabled(int tag) { return menu()->buttonOf(tag)->isEnabled(); }
    // Writes the global user data directly; a tap made afterwards is judged by this amount.
    void setDiamonds(int64_t diamonds) { CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond = diamonds; }
    bool start(uint16_t chair, int skill, int target = 0) {
        return deliver(CMD_S_SKILL_START{chair, 0, skill, target});
    }
    // A tap at a point of the engine frame (y up).
    void tapAt(const engine::Vec2& p) {
        auto* touches = engine::Director::getInstance()->getEventDispatcher();
        // The dispatcher takes view coordinates, whose y grows downward, so y is flipped against
        // the height of 720: a point at y 700 becomes 20.
        const engine::Vec2 view(p.x, 720 - p.y);
        // Began and ended use the same touch id and point, which a button takes as one tap.
        touches->handleTouchBegan(0, view);
        touches->handleTouchEnded(0, view);
    }
    engine::Vec2 centreOf(engine::Node* node) {
        // The centre is worked out in the node's own space and then converted, so the result stays
        // right after the menu has slid.
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void tapButton(int tag) { tapAt(centreOf(menu()->buttonOf(tag))); }
    // The guide is sought among the running scene's children, not in the menu, and looked up
    // afresh on each call because it comes and goes during a test. Null means that no guide is
    // showing.
    GuideNode* guide() {
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* g = dynamic_cast<GuideNode*>(child)) return g;
        return nullptr;
    }

    std::vector<std::string> toasts;
    std::vector<int> recharges;
};

// The cases run in turn on one table. Freeze and laser are owned, so they go out with 0 diamonds.
// Lock is not owned and pins down the comparison: 2 diamonds are refused and 3 are enough.
TEST_F(Skills, TheMenuShowsTheOwnedCountsAndATapUsesASkillOwnedOrWithMoreDiamondsThanItsPrice) {
    seat({{kSkillFreeze, 4}, {kSkillLaser, 1}});
    EXPECT_EQ(label(kSkillFreeze), "4");
    EXPECT_EQ(label(kSkillLaser), "1");
    EXPECT_EQ(label(kSkillLock), "0");
    struct Case {
        int skill;
        int64_t diamonds;
        bool sent;
    } cases[] = {{kSkillFreeze, 0, true}, {kSkillLock, 2, false}, {kSkillLock, 3, true},
                 {kSkillLaser, 0, true},  {kSkillLamp, 10, false}, {kSkillFrenzy, 4, true}};
    for (const Case& c : cases) {
        setDiamonds(c.diamonds);
        // The sent records and recharges pile up over the cases, so each case compares with the
        // sizes taken just before its tap.
        const size_t before = sentRecords<CMD_C_USE_SKILL>().size();
        const size_t cashiers = recharges.size();
        tapButton(c.skill);
        const auto uses = sentRecords<CMD_C_USE_SKILL>();
        ASSERT_EQ(uses.size(), before + (c.sent ? 1 : 0)) << c.skill << " with " << c.diamonds;
        if (c.sent) EXPECT_EQ(uses.back(), (CMD_C_USE_SKILL{0, 0, c.skill, 0}));
        EXPECT_EQ(recharges.size(), cashiers + (c.sent ? 0 : 1)) << "the cashier instead";
        // The skill becomes the selected one even when the tap led to the cashier.
        EXPECT_EQ(menu()->selectedSkill(), c.skill);
    }
}

TEST_F(Skills, LockHoldsFrenzyAndLaserForFifteenSecondsThenReleasesTheLock) {
    seat({{kSkillLock, 2}});
    // The fish must exist before the lock message below can name it.
    ASSERT_TRUE(deliver(fishRecord(5, 3)));
    ASSERT_TRUE(start(0, kSkillLock));
    EXPECT_EQ(label(kSkillLock), "1") << "two owned, one used";
    EXPECT_TRUE(scene()->isLockMode());
    // The running skill's own button stays enabled, while the two that would clash with it are
    // held. Freeze is outside this exclusion.
    EXPECT_TRUE(enabled(kSkillLock));
    EXPECT_FALSE(enabled(kSkillFrenzy));
    EXPECT_FALSE(enabled(kSkillLaser));
    EXPECT_TRUE(enabled(kSkillFreeze));

    // A tap on a fish locks it and fires on its own.
    scene()->setAutoFire(true);
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{0, 5, {}}));
    ASSERT_EQ(game()->lockedFishOf(0), 5u);
    tick(7.5f);
    // 7.5 of 15 seconds is half the cooldown, and the tolerance of one point allows about 0.15 s.
    // The held laser button shows the same countdown as the lock.
    EXPECT_NEAR(menu()->timerOf(kSkillLock)->getPercentage(), 50.0f, 1.0f) << "the cooldown runs";
    EXPECT_NEAR(menu()->timerOf(kSkillLaser)->getPercentage(), 50.0f, 1.0f);
    // This brings the total to 15.1 s, just past the end. Auto fire was switched on above to show
    // that the end of the lock switches it off too.
    tick(7.6f);
    EXPECT_FALSE(scene()->isLockMode());
    EXPECT_FALSE(scene()->isAutoFire());
    EXPECT_EQ(game()->lockedFishOf(0), 0u) << "the lock is let go";
    for (int tag : {kSkillLock, kSkillFrenzy, kSkillLaser}) {
        EXPECT_TRUE(enabled(tag)) << tag;
        EXPECT_EQ(menu()->timerOf(tag)->getPercentage(), 0.0f) << tag;
    }
}

TEST_F(Skills, FrenzySpreadsEveryShotAndTheLaserIsReadyUntilFiredOrItsTimeIsUp) {
    seat({{kSkillLaser, 3}});
    ASSERT_TRUE(start(0, kSkillFrenzy));
    EXPECT_TRUE(scene()->isSpreadFire());
    EXPECT_FALSE(enabled(kSkillLaser));
    // Frenzy lasts 20 s, longer than the lock's 15, so the tick goes just beyond that.
    tick(20.1f);
    EXPECT_FALSE(scene()->isSpreadFire());

    ASSERT_TRUE(start(0, kSkillLaser));
    EXPECT_TRUE(scene()->isLaserReady());
    EXPECT_EQ(label(kSkillLaser), "3") << "a laser counts down when it is fired";
    // Firing does two things at once: it takes one from the count and ends the ready state. A
    // lock, by contrast, is counted down when it starts.
    game()->onLaserFire();
    EXPECT_EQ(label(kSkillLaser), "2");
    EXPECT_FALSE(scene()->isLaserReady());
    ASSERT_TRUE(start(0, kSkillLaser));
    // The second laser is never fired. Its time runs out, the ready state ends and the count stays
    // at 2, so an unused laser costs nothing.
    tick(20.1f);
    EXPECT_FALSE(scene()->isLaserReady()) << "unused, it goes at the end of its time";
    EXPECT_EQ(label(kSkillLaser), "2");
}

// Codes 2 and 4 raise a toast and return nothing. Codes 9, 8 and 10 return a medium, a large and a
// small bomb without a toast. Code 7 does neither.
TEST_F(Skills, RefusalsToastTheirTextAndBombRefusalsGiveTheBombBack) {
    seat({{kSkillBombMedium, 1}});
    struct Case {
        int code;
        const char* toast;
        int bomb;
    } cases[] = {{2, "skill_error_2", 0}, {4, "skill_error_4", 0}, {9, nullptr, kSkillBombMedium},
                 {8, nullptr, kSkillBombLarge}, {10, nullptr, kSkillBombSmall}, {7, nullptr, 0}};
    // Keeps the expected count of medium bombs: one owned at the start, two after the refund of
    // code 9.
    int medium = 1;
    for (const Case& c : cases) {
        toasts.clear();
        ASSERT_TRUE(deliver(CMD_S_SKILL_FAIL{c.code}));
        EXPECT_EQ(toasts.size(), c.toast ? 1u : 0u) << c.code;
        // EXPECT does not stop the test, so the emptiness check keeps a missing toast from
        // becoming a read past the end of the vector.
        if (c.toast && !toasts.empty()) EXPECT_EQ(toasts[0], roomtest::text(c.toast)) << c.code;
        if (c.bomb == kSkillBombMedium) ++medium;
    }
    EXPECT_EQ(menu()->countOf(kSkillBombMedium), medium) << "one back for code 9";
    EXPECT_EQ(menu()->bombPanel()->labelOf(kSkillBombMedium)->getString(), std::to_string(medium));
    EXPECT_EQ(menu()->bombPanel()->labelOf(kSkillBombLarge)->getString(), "1") << "none owned: shows the one back";
    EXPECT_EQ(menu()->countOf(kSkillBombLarge), 1) << "and the record keeps it";

    // A blast counts the bomb down in the panel and in the record alike, so a refund adds to it.
    engine::NotificationCenter::getInstance()->postNotification("BOMB_START_MSG", MTData::create(kSkillBombMedium));
    EXPECT_EQ(menu()->countOf(kSkillBombMedium), medium - 1);
    // In numbers: two medium bombs, one after the blast, two again after this refund.
    ASSERT_TRUE(deliver(CMD_S_SKILL_FAIL{9}));
    EXPECT_EQ(menu()->bombPanel()->labelOf(kSkillBombMedium)->getString(), std::to_string(medium));
}

TEST_F(Skills, AMatchRoomGreysEveryButtonButLockFreezeAndReturnAndTheyDoNotRespond) {
    // The room type has to be set before seating, because the buttons are greyed as the player
    // sits down.
    DF::shared()->gameType = 0;
    seat({{kSkillLamp, 3}, {kSkillLock, 1}});
    for (int tag : {kSkillLamp, kSkillFrenzy, kSkillLaser, RightMenuLayer::kBombButtonTag}) {
        EXPECT_FALSE(enabled(tag)) << tag;
        // This grey is darker than the 150 used for buttons that wait for the guide, so the two
        // states can be told apart.
        EXPECT_EQ(menu()->buttonOf(tag)->getColor(), (engine::Color3B{100, 100, 100})) << tag;
    }
    for (int tag : {kSkillLock, kSkillFreeze, RightMenuLayer::kReturnButtonTag}) EXPECT_TRUE(enabled(tag)) << tag;
    // Three lamps are owned, so an enabled button would send a record here. That none goes out is
    // due to the disabled button and not to the price.
    tapButton(kSkillLamp);
    EXPECT_TRUE(sentRecords<CMD_C_USE_SKILL>().empty());
    // The end of a lock gives back only what the room allows.
    ASSERT_TRUE(start(0, kSkillLock));
    // In an ordinary room the end of a lock enables frenzy and laser again; here the same moment
    // must leave them off.
    tick(15.1f);
    EXPECT_FALSE(enabled(kSkillFrenzy));
    EXPECT_FALSE(enabled(kSkillLaser));
}

TEST_F(Skills, AtGuideStepTwoTheButtonsOfStepsTwoToFiveWaitForTheGuide) {
    // The step travels in the user record, so it is set before seating.
    meRecord.dwNextGuideId = 2;
    seat({{kSkillLock, 1}});
    for (int tag : {kSkillLock, kSkillFrenzy, kSkillLaser, RightMenuLayer::kBombButtonTag}) {
        EXPECT_FALSE(enabled(tag)) << tag;
        EXPECT_EQ(menu()->buttonOf(tag)->getColor(), (engine::Color3B{150, 150, 150})) << tag;
    }
    // Freeze and lamp belong to none of the waiting steps and stay usable from the start.
    EXPECT_TRUE(enabled(kSkillFreeze));
    EXPECT_TRUE(enabled(kSkillLamp));
    EXPECT_EQ(guide(), nullptr);

    tick(5.1f);
    GuideNode* pointer = guide();
    ASSERT_NE(pointer, nullptr) << "five seconds in, the pointer";
    EXPECT_EQ(pointer->step(), 2);
    const engine::Vec2 lock = centreOf(menu()->buttonOf(kSkillLock));
    // The pointer holds whole units, so the button's centre is truncated before the comparison:
    // 640.7 would become 640.
    EXPECT_EQ(pointer->point(), engine::Vec2(std::trunc(lock.x), std::trunc(lock.y)));
    EXPECT_TRUE(enabled(kSkillLock));
    EXPECT_EQ(menu()->buttonOf(kSkillLock)->getColor(), (engine::Color3B{255, 255, 255}));
    // The guide frees the button of its own step and no later one; frenzy waits for step 3.
    EXPECT_FALSE(enabled(kSkillFrenzy));

    // Any touch but one on the lock button is swallowed; that one reaches the button.
    tapButton(kSkillFreeze);
    EXPECT_TRUE(sentRecords<CMD_C_USE_SKILL>().empty());
    EXPECT_NE(guide(), nullptr);
    // One lock is owned, so the tap that gets through sends its record whatever the diamonds are.
    tapButton(kSkillLock);
    ASSERT_EQ(sentRecords<CMD_C_USE_SKILL>().size(), 1u);
    EXPECT_EQ(sentRecords<CMD_C_USE_SKILL>()[0].nSkillID, kSkillLock);
    // A further frame passes before the guide is expected to be gone.
    tick(0.1f);
    EXPECT_EQ(guide(), nullptr);

    // The lock's end leaves the steps still ahead grey; the server's next step comes 20 s later.
    ASSERT_TRUE(start(0, kSkillLock));
    ASSERT_TRUE(deliver(CMD_S_NEXT_GUIDE_ID{3}));
    // The lock ends at 15.1 s, but the guide for step 3 is not due until 20 s, so both buttons
    // must still be grey. The next tick brings the total to 20.1 s.
    tick(15.1f);
    EXPECT_FALSE(enabled(kSkillFrenzy));
    EXPECT_FALSE(enabled(kSkillLaser));
    tick(5.0f);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->step(), 3);
    EXPECT_TRUE(enabled(kSkillFrenzy));
}

TEST_F(Skills, TheToggleSlidesTheMenuOutAndBackAndWaitsForEachSlide) {
    seat();
    engine::Button* toggle = menu()->toggle();
    const float x = menu()->background()->getPositionX();
    tapAt(centreOf(toggle));
    // The shown flag changes at the tap and not at the end of the slide.
    EXPECT_FALSE(menu()->isShown());
    EXPECT_FALSE(toggle->isEnabled()) << "disabled while sliding";
    tick(0.55f);
    EXPECT_FLOAT_EQ(menu()->background()->getPositionX(), x + 100);
    // The toggle travels with the background and keeps its place 65 units to the left of it, here
    // at x + 35.
    EXPECT_FLOAT_EQ(toggle->getPositionX(), x + 100 - 65);
    EXPECT_TRUE(toggle->isEnabled());
    // The toggle has moved, so its centre is computed again; the old point would miss it.
    tapAt(centreOf(toggle));
    tick(0.55f);
    EXPECT_TRUE(menu()->isShown());
    EXPECT_FLOAT_EQ(menu()->background()->getPositionX(), x);
}

TEST_F(Skills, EveryChairsSkillShowsItsNoticeAndCircleOnItsCannonButOnlyTheLocalOneChangesTheScene) {
    seat();
    ASSERT_TRUE(start(1, kSkillLock));
    EXPECT_FALSE(scene()->isLockMode()) << "another chair's lock";
    CannonNode* other = scene()->getCannonLayer()->cannonOf(1);
    // A circle is tagged with its skill's number, which is how the checks below find it and how
    // several skills on one cannon can be told apart.
    ASSERT_NE(other->getChildByTag(kSkillLock), nullptr) << "its circle";
    tick(14.9f);
    EXPECT_NE(other->getChildByTag(kSkillLock), nullptr);
    tick(0.2f);
    EXPECT_EQ(other->getChildByTag(kSkillLock), nullptr) << "gone after its 15 s";

    // A cancelled circle turns three more times, then goes.
    ASSERT_TRUE(start(1, kSkillLaser));
    scene()->getCannonLayer()->cancleSkillState(1, kSkillLaser);
    // The circle is still there at 2.9 s and gone at 3.1 s, so the three turns take about three
    // seconds and a cancel does not remove it at once.
    tick(2.9f);
    EXPECT_NE(other->getChildByTag(kSkillLaser), nullptr);
    tick(0.2f);
    EXPECT_EQ(other->getChildByTag(kSkillLaser), nullptr);
}

// The server knows a bullet, a laser or a shell by its shooter: only the shooter reports what it met.
TEST_F(Skills, AnotherPlayersLaserShellAndBulletsMakeThisScreenReportNothing) {
    seat();
    CMD_S_GAME_CONFIG config;
    // Boxes of 80 by 80 for each kind make the fish big enough to be hit, so an empty report
    // cannot come from a target that was too small.
    for (int kind = 0; kind < kFishKinds; ++kind) config.fishBoxes[kind] = {80, 80};
    ASSERT_TRUE(deliver(config));
    ASSERT_TRUE(deliver(fishRecord(5, 3, -1, 60)));
    CFishNode* target = fish(5);
    const SPoint pivot = scene()->getCannonLayer()->getCannonPos(1, false);
    // Table coordinates have y growing downward, so adding 200 puts the fish straight below the
    // upper cannon, in line with the angle of pi set below.
    target->SetPosition(pivot.x, pivot.y + 200.0f);
    CMD_S_CREATE_BULLET laser;
    laser.wChairID = 1;
    laser.dwBulletID = 2000001;
    laser.fAngle = 3.14159265f;  // down from an upper seat
    laser.dwSkillID = kSkillLaser;
    laser.cbValid = 1;
    ASSERT_TRUE(deliver(laser));
    // Checked without a tick in between: a laser is settled when its message arrives, unlike the
    // shell and the bullet below, which need time.
    EXPECT_TRUE(sentRecords<CMD_C_CATCH_FISH>().empty());

    // A local bomb is armed first, so the last check of this block can show whether another
    // player's blast would disarm it.
    scene()->setBombArmed(kSkillBombSmall);
    // Copied from the laser, so the shell has the same shooter on chair 1, the same angle and the
    // same valid mark.
    CMD_S_CREATE_BULLET shell = laser;
    shell.dwBulletID = 2000002;
    shell.dwSkillID = kSkillBombSmall;
    shell.nSkillParam = 5;
    ASSERT_TRUE(deliver(shell));
    tick(3.0f);
    EXPECT_TRUE(sentRecords<CMD_C_CATCH_FISH>().empty());
    EXPECT_EQ(scene()->getBombArmed(), kSkillBombSmall) << "another's blast leaves the local bomb armed";

    // Nor does another player's plain bullet netting on this screen.
    ASSERT_TRUE(deliver(fishRecord(6, 3)));
    CMD_S_CREATE_BULLET plain = laser;
    plain.dwBulletID = 2000003;
    plain.dwSkillID = 0;
    // A plain bullet that flies stays in the manager after its message, so the test can find it
    // and move it onto the fish.
    plain.cbFly = 1;
    plain.fSpeed = 1.0f;
    ASSERT_TRUE(deliver(plain));
    CBulletNode* b = game()->GetBulletManagerMap().GetEntity(2000003);
    ASSERT_NE(b, nullptr);
    b->SetPosition(fish(6)->GetX(), fish(6)->GetY());
    tick(0.05f);
    // This proves that the bullet really met the fish. Without it the empty report below could
    // simply mean a miss.
    EXPECT_EQ(game()->GetBulletManagerMap().GetEntity(2000003), nullptr) << "it netted";
    EXPECT_TRUE(sentRecords<CMD_C_CATCH_FISH>().empty());
}

TEST_F(Skills, TheCannonAndTheCoinCheckAgreeAtTheMinimumAndTheRepeaterHoldsFireWhileTheCannonIsOff) {
    seat();
    CMD_S_GAME_CONFIG config;
    config.nMinFireCoins = 100;
    ASSERT_TRUE(deliver(config));
    ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{0, 100}));
    // The comparison is strict: with a minimum of 100, a score of 100 may not fire and 101 may.
    // The coin check and the cannon's own state must both follow this rule.
    EXPECT_FALSE(game()->CanFire()) << "the minimum itself is too few";
    EXPECT_FALSE(scene()->getCannonLayer()->isEnable(0));
    ASSERT_TRUE(deliver(CMD_S_UPDATE_USER_SCORE{0, 101}));
    // The score is now high enough, so the cannon's state is the one thing left that holds the
    // fire back.
    scene()->getCannonLayer()->onCannonState(0, false);
    scene()->setAutoFire(true);
    tick(1.0f);
    EXPECT_TRUE(sentRecords<CMD_C_FIRE>().empty()) << "auto fire waits for the cannon";
    scene()->getCannonLayer()->onCannonState(0, true);
    // Auto fire was not set again. The repeater kept waiting and starts by itself once the cannon
    // is on.
    tick(1.0f);
    EXPECT_FALSE(sentRecords<CMD_C_FIRE>().empty());
}

}  // namespace
