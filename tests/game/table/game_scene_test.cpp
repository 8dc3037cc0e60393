// The game scene: its layers by room kind, the touch rules (one finger at a time, held fire on the
// shared shot timer, spread volleys, locking, bombs, lasers, a disabled cannon), the message bar,
// the background pictures, the screen shake and the bad-network prompt.
#include "TableFixture.h"

#include "engine/events/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/panels/BankruptProtectManager.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/MessageBar.h"
#include "game/scene/SceneManagerEx.h"
#include "game/scene/SeaLayers.h"

#include <memory>

using namespace kelp;
using tabletest::fishRecord;

namespace {

// The real controller, with the scene's shots, locks, bombs and lasers recorded instead.
class RecordingController : public IGameController {
public:
    // Keeps a plain pointer and does not own it, so the real controller has to outlive every call
    // made through this one.
    explicit RecordingController(ClientKernelSink* real) : real_(real) {}
    // One call of Fire. A call with pressed false is kept too, so the size of the list counts
    // calls, not shots.
    struct Shot {
        bool pressed;
        int spread;
    };
    std::vector<Shot> shots;
    std::vector<uint32_t> locks;
    std::vector<uint32_t> bombs;
    int lasers = 0;

    // Nothing is passed on, so no bullet comes of it; the last two arguments are dropped and the
    // result is always 0.
    int64_t Fire(bool allowed, int spread, int, int) override {
        shots.push_back({allowed, spread});
        return 0;
    }
    // Adds each flag as 0 or 1, which leaves out the calls made with allowed false.
    int pressedShots() const {
        int n = 0;
        for (const Shot& s : shots) n += s.pressed;
        return n;
    }
    // Reads the id straight from the fish, so it needs a non-null one. The real controller never
    // hears of the lock, and tests must look at this list instead of the game's locked fish.
    void setLockFish(CFishNode* fish) override { locks.push_back(fish->GetId()); }
    void onBombFire(uint16_t, int, uint32_t fishId) override { bombs.push_back(fishId); }
    void onLaserFire() override { ++lasers; }

    // From here on each call goes unchanged to the real controller, so the scene finds its real
    // fish, timing and layers. A new method of the interface needs a forward here as well.
    Entity_Manager<CFishNode>& GetFishManagerMap() override { return real_->GetFishManagerMap(); }
    Entity_Manager<CBulletNode>& GetBulletManagerMap() override { return real_->GetBulletManagerMap(); }
    CFishNode* GetFish(uint32_t id) override { return real_->GetFish(id); }
    GameScene* GetGameScene() override { return real_->GetGameScene(); }
    CannonLayerEx* GetCannonExManager() override { return real_->GetCannonExManager(); }
    uint16_t GetMeChairID() override { return real_->GetMeChairID(); }
    int getSceneId() override { return real_->getSceneId(); }
    int FishMultiple(int kind) override { return real_->FishMultiple(kind); }
    int FireIntervalMs() override { return real_->FireIntervalMs(); }
    int TreasureMapSeconds() override { return real_->TreasureMapSeconds(); }
    void OnUpdate(float dt) override { real_->OnUpdate(dt); }
    void ShakeScreen() override { real_->ShakeScreen(); }
    void onClearFish() override { real_->onClearFish(); }
    void onClearFishByGroup(int group) override { real_->onClearFishByGroup(group); }
    void onSetGroupFishVisible(int group, bool visible) override { real_->onSetGroupFishVisible(group, visible); }
    void clearLockFishByChairID(int chair) override { real_->clearLockFishByChairID(chair); }
    void onClearFishCaughtWith(uint32_t id) override { real_->onClearFishCaughtWith(id); }
    void ChanageCannon(bool up) override { real_->ChanageCannon(up); }
    void unlockCannonReq() override { real_->unlockCannonReq(); }
    void weaponInfoReq() override { real_->weaponInfoReq(); }
    void onBuyWeapon(int weaponId) override { real_->onBuyWeapon(weaponId); }
    void onShowReward(int c, SPoint f, int64_t coins, int t, float x) override { real_->onShowReward(c, f, coins, t, x); }
    void onShowDiamondReward(int c, SPoint f, int64_t d, int t) override { real_->onShowDiamondReward(c, f, d, t); }
    bool CanFire() override { return real_->CanFire(); }
    void onStartAutoFire() override { real_->onStartAutoFire(); }
    void onStopAutoFire() override { real_->onStopAutoFire(); }
    void onEndBombState(int chair) override { real_->onEndBombState(chair); }
    void renewSceneReq() override { real_->renewSceneReq(); }
    void onStartMusic(bool newTrack) override { real_->onStartMusic(newTrack); }
    bool SendGameRecord(uint16_t sub, const void* data, int size) override { return real_->SendGameRecord(sub, data, size); }
    bool onPreBomb(int skillId) override { return real_->onPreBomb(skillId); }
    void onPurchaseSkill(int skillId) override { real_->onPurchaseSkill(skillId); }
    void onStartSkill(int skillId) override { real_->onStartSkill(skillId); }

private:
    ClientKernelSink* real_;
};

// Runs the real scene with the recorder in front of the controller, and feeds it touches by
// calling its handlers directly.
class Scene : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0);
        // Comes after the seat is taken, because the recorder wraps the game as it stands then.
        recorder = std::make_unique<RecordingController>(game());
        SetGameController(recorder.get());
    }
    void TearDown() override {
        // The real controller goes back in before the base class tears the table down. Otherwise
        // calls during the teardown would still reach the recorder, which forwards to a game that
        // is going away.
        SetGameController(game());
        TableTest::TearDown();
    }
    // A finger at a world point (y down).
    engine::Touch* finger(int id, float x, float y) {
        // Turns y around for the engine, whose y grows upward: a point 300 below the top becomes
        // 720 - 300 = 420. The list owns the touch, and its address stays good when the list grows
        // because only the unique_ptr moves.
        touches.push_back(std::make_unique<engine::Touch>(id, engine::Vec2(x, 720 - y), 720.0f));
        return touches.back().get();
    }
    // The result tells whether the scene took the touch. The event is null, so these handlers have
    // to work without one.
    bool press(engine::Touch* t) { return scene()->onTouchBegan(t, nullptr); }
    void lift(engine::Touch* t) { scene()->onTouchEnded(t, nullptr); }
    // Enters the fish 700 along its path instead of at the start, so that it can be tapped. The
    // multiple is what sets a big fish apart from a small one in the bomb test.
    CFishNode* visibleFish(uint32_t id, int32_t multiple = 10) {
        CMD_S_CREATE_FISH r = fishRecord(id, 3, -1, multiple);
        r.fTravelled = 700.0f;
        EXPECT_TRUE(deliver(r));
        tick(0.025f);
        return fish(id);
    }

    std::unique_ptr<RecordingController> recorder;
    std::vector<std::unique_ptr<engine::Touch>> touches;
};

// A task manager and a right menu with neither match nor pk manager: the same set that the next
// test expects for gameType 1.
TEST_F(Scene, LayersOfAFishingRoom) {
    GameScene* s = scene();
    EXPECT_EQ(s->getBombMarker()->getLocalZOrder(), 500);
    EXPECT_FALSE(s->getBombMarker()->isVisible());
    EXPECT_EQ(s->getChildByTag(GameScene::kBombMarkerTag), s->getBombMarker());
    EXPECT_EQ(s->getBulletLayer()->getLocalZOrder(), 20);
    EXPECT_EQ(s->getCoinLayer() != nullptr, true);
    EXPECT_EQ(s->getSceneManager()->getLocalZOrder(), -20);
    EXPECT_NE(s->getTaskManager(), nullptr);
    EXPECT_NE(s->getRightMenu(), nullptr);
    EXPECT_EQ(s->getMatchManager(), nullptr);
    EXPECT_EQ(s->getPkManager(), nullptr);
    EXPECT_FALSE(s->getReliefPanel()->isVisible());
    EXPECT_EQ(s->getReliefPanel()->getPosition(), engine::Vec2(0, 0));
    EXPECT_NE(s->getChildByName(BroadcastLayer::kName), nullptr);
    // Searching backward from position 0 can only match at the very start, so a result of 0 means
    // that the name begins with "bg".
    EXPECT_EQ(s->getMusicName().rfind("bg", 0), 0u);
}

TEST_F(Scene, LayersOfMatchAndPkRoomsAndTheReliefPanelByChair) {
    struct Case {
        uint32_t type;
        uint16_t chair;
    };
    for (const Case c : {Case{0, 0}, Case{2, 1}, Case{1, 3}}) {
        // The fixture has already built a table, so each round first takes the last one down. Then
        // the base SetUp is called instead of this class's own, because the room kind has to be
        // set between it and sitAt; the final TearDown clears the last round.
        TearDown();
        TableTest::SetUp();
        // Has to come before sitAt, since the layers that get built depend on the room kind.
        DF::shared()->gameType = c.type;
        sitAt(c.chair);
        recorder = std::make_unique<RecordingController>(game());
        SetGameController(recorder.get());
        GameScene* s = scene();
        EXPECT_EQ(s->getMatchManager() != nullptr, c.type == 0);
        EXPECT_EQ(s->getPkManager() != nullptr, c.type == 2);
        EXPECT_EQ(s->getRightMenu() != nullptr, c.type != 2);
        EXPECT_EQ(s->getTaskManager() != nullptr, c.type == 1);
        if (c.type == 1) {
            // This round sits in chair 3. For chair 0, in the test before, the panel is at the
            // origin.
            EXPECT_EQ(s->getReliefPanel()->getPosition(), engine::Vec2(588.8f, 417.6f));
        } else {
            EXPECT_EQ(s->getMusicName(), "pk");
        }
        if (c.type == 2) {
            EXPECT_EQ(s->getCannonLayer()->cannonOf(1)->getPosition(), engine::Vec2(-50, 320));
        }
    }
}

TEST_F(Scene, HeldFireShootsAtOnceThenOnEveryIntervalAndStopsOnLift) {
    // Without this wait the press could fall inside the timer's first interval, and the shot at
    // once would not be certain. The clear that follows drops whatever was recorded meanwhile.
    tick(0.3f);  // the shot timer has run its first interval
    recorder->shots.clear();
    engine::Touch* t = finger(1, 640, 300);
    ASSERT_TRUE(press(t));
    EXPECT_EQ(recorder->pressedShots(), 1) << "one shot at once";
    tick(1.0f);
    // One shot at the press and three or four more from the timer in the following second. The
    // range is there because the press may fall anywhere within an interval.
    EXPECT_GE(recorder->pressedShots(), 4);
    EXPECT_LE(recorder->pressedShots(), 5);
    lift(t);
    // Taken after the lift, so that a full further second without a new shot shows that the hold
    // has ended.
    const int held = recorder->pressedShots();
    tick(1.0f);
    EXPECT_EQ(recorder->pressedShots(), held);
    EXPECT_FALSE(scene()->isFiringHeld());
}

TEST_F(Scene, ASecondFingerIsTakenButDoesNothingAndItsLiftEndsTheHeldFire) {
    engine::Touch* first = finger(1, 640, 300);
    ASSERT_TRUE(press(first));
    // Drops the shot of the first finger, so that the empty list below speaks for the second
    // finger alone.
    recorder->shots.clear();
    engine::Touch* second = finger(2, 200, 300);
    EXPECT_TRUE(press(second));
    EXPECT_TRUE(recorder->shots.empty());
    // The first finger is still down, yet both flags go off: the end of a touch is not tied to the
    // finger that began it.
    lift(second);
    EXPECT_FALSE(scene()->isFiringHeld());
    EXPECT_FALSE(scene()->isTouchActive());
}

TEST_F(Scene, ASpreadVolleyIsFiveShots) {
    scene()->setSpreadFire(true);
    ASSERT_TRUE(press(finger(1, 640, 300)));
    // Counts all recorded calls, so the press must give exactly these five. The middle one comes
    // first, then the pairs outward, each with its positive side first.
    ASSERT_EQ(recorder->shots.size(), 5u);
    const int spreads[] = {0, 1, -1, 2, -2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(recorder->shots[static_cast<size_t>(i)].spread, spreads[i]);
}

TEST_F(Scene, InLockModeATapOnAFishLocksItAndStartsAutoFireWithoutAShot) {
    CFishNode* target = visibleFish(5);
    scene()->setLockMode(true);
    // The fish's position has y down, as finger() expects, so it can be passed on as it is.
    engine::Touch* onFish = finger(1, target->GetX(), target->GetY());
    ASSERT_TRUE(press(onFish));
    EXPECT_EQ(recorder->locks, std::vector<uint32_t>{5});
    EXPECT_TRUE(scene()->isAutoFire());
    EXPECT_EQ(recorder->pressedShots(), 0);
    lift(onFish);
    // Open water in lock mode fires as usual.
    scene()->setAutoFire(false);
    // Automatic fire was switched off just before, and the first finger lifted, so the one shot
    // counted comes from this press. The point is in the top left corner, away from the fish.
    ASSERT_TRUE(press(finger(2, 5, 5)));
    EXPECT_EQ(recorder->pressedShots(), 1);
}

TEST_F(Scene, AnArmedBombGoesToABigFishAndASmallFishGetsAShot) {
    CFishNode* big = visibleFish(5, 50);
    CFishNode* small = visibleFish(6, 10);
    // Both fish have the same kind and start at the same distance, so they would lie almost on top
    // of each other. The shift of 300 separates them, and the tick after it lets the new offset
    // take effect.
    small->SetOffest({small->GetOffest().x + 300, small->GetOffest().y});
    tick(0.025f);
    scene()->setBombArmed(1005);
    engine::Touch* onSmall = finger(1, small->GetX(), small->GetY());
    // If the big fish still covers the tap point, the bomb could rightly go to it, and the test
    // would prove nothing.
    if (big->PosHitTest({small->GetX(), small->GetY()})) GTEST_SKIP() << "the fish overlap";
    ASSERT_TRUE(press(onSmall));
    EXPECT_TRUE(recorder->bombs.empty());
    EXPECT_EQ(recorder->pressedShots(), 1);
    // Needed before the next press, because a second finger is ignored while one is active.
    lift(onSmall);
    ASSERT_TRUE(press(finger(2, big->GetX(), big->GetY())));
    // The bomb was armed only once, so this also shows that the shot at the small fish did not use
    // it up.
    EXPECT_EQ(recorder->bombs, std::vector<uint32_t>{5});
}

TEST_F(Scene, LaserAndDisabledCannonRefuseTheTouch) {
    // Each of the three refusals is set up alone and, for the two laser states, undone afterward,
    // so that no earlier state can be the cause of a later refusal.
    scene()->setLaserFiring(true);
    EXPECT_FALSE(press(finger(1, 640, 300)));
    EXPECT_FALSE(scene()->isTouchActive());
    scene()->setLaserFiring(false);

    scene()->setLaserReady(true);
    EXPECT_FALSE(press(finger(2, 640, 300)));
    // The press sets off the laser and is refused all the same, so no hold starts from it. The
    // recorder only counts the call, and the real laser stays out of the test.
    EXPECT_EQ(recorder->lasers, 1);
    scene()->setLaserReady(false);

    scene()->getCannonLayer()->onCannonState(0, false);
    EXPECT_FALSE(press(finger(3, 640, 300)));
    EXPECT_NE(scene()->getChildByTag(CannonLayerEx::kChargeTipTag), nullptr);
    // Covers all three presses, since the list is not cleared in between.
    EXPECT_EQ(recorder->pressedShots(), 0);
}

TEST_F(Scene, TheTouchAimsTheLocalCannon) {
    const SPoint pivot = scene()->getCannonLayer()->getCannonPos(0, false);
    // With y down, subtracting 200 is upward, which is angle 0. Angles grow clockwise, so a point
    // to the right gives a quarter turn, about 1.571.
    press(finger(1, pivot.x, pivot.y - 200));  // straight up the screen
    EXPECT_NEAR(scene()->getCannonLayer()->getCurrentAngle(0), 0.0f, 1e-4f);
    scene()->onTouchMoved(finger(1, pivot.x + 200, pivot.y), nullptr);  // to the right
    EXPECT_NEAR(scene()->getCannonLayer()->getCurrentAngle(0), 3.14159265f / 2, 1e-3f);
}

TEST_F(Scene, TheMessageBarShowsQueuedMessagesInTurnAndScrollsAWideOne) {
    MessageBar* bar = scene()->getMessageBar();
    const float W = bar->getContentSize().width, H = bar->getContentSize().height;
    scene()->add_msg(255, 0, 0, "first");
    // Long enough to be wider than the bar, which the check on e confirms before the scrolling is
    // timed.
    scene()->add_msg(0, 255, 0, std::string(120, 'w'));
    EXPECT_TRUE(bar->isVisible());
    // The bar is made visible at once but starts fully transparent and fades in.
    EXPECT_EQ(bar->getOpacity(), 0);
    tick(0.3f);
    EXPECT_EQ(bar->label(0)->getString(), "first");
    EXPECT_EQ(bar->label(0)->getColor(), engine::Color3B(255, 0, 0));
    tick(0.2f);
    EXPECT_EQ(bar->label(0)->getPosition(), engine::Vec2(W / 2, H / 2));
    tick(3.0f);
    ASSERT_EQ(bar->queue().size(), 1u) << "the first has finished";
    engine::Label* wide = bar->label(1);
    // Half of what sticks out. With a bar of 600 and a label of 1000, e is 200, and the label ends
    // centred at 300 - 200 = 100, its right edge level with the bar's.
    const float e = (wide->getContentSize().width - W) / 2;
    ASSERT_GT(e, 0.0f);
    EXPECT_TRUE(bar->label(0)->isVisible()) << "the first is still fading out";
    // The scroll time grows with the label, by 0.02 seconds for each unit of e: an e of 200 adds 4
    // seconds. The final 0.05 is slack, so the label is read at rest.
    tick(0.2f + 2.0f + 0.02f * e + 0.05f);
    EXPECT_NEAR(wide->getPositionX(), W / 2 - e, 0.5f);
    tick(2.0f + 0.2f);
    EXPECT_TRUE(bar->queue().empty());
    // An empty queue does not hide the bar at once; it still has to fade out.
    tick(0.35f);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(Scene, BackgroundPicturesOfTheSceneIds) {
    SceneManagerEx* sea = scene()->getSceneManager();
    struct Case {
        int id;
        int picture;
    };
    // Scene 3 has the picture of its own number, while 0, 6 and 9 are mapped to others. The
    // negative id is taken as scene 0, and so gets picture 2.
    for (const Case c : {Case{0, 2}, Case{6, 7}, Case{9, 8}, Case{3, 3}, Case{-4, 2}}) {
        sea->onShowScene(c.id);
        // Given the id after it has been raised to 0, so this line says nothing about backgroundOf
        // with a negative id; onShowScene above gets the raw one.
        EXPECT_EQ(SceneManagerEx::backgroundOf(c.id < 0 ? 0 : c.id), c.picture);
        const std::string frame = "game_background_" + std::to_string(c.picture) + ".png";
        EXPECT_EQ(sea->currentBackground()->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
            << c.id;
        EXPECT_EQ(sea->getCurrentScene(), c.id < 0 ? 0 : c.id);
    }
}

TEST_F(Scene, TheTideWarningShowsAndGoes) {
    SceneManagerEx* sea = scene()->getSceneManager();
    sea->onShowTideTips();
    EXPECT_TRUE(sea->tideWarning()->isVisible());
    EXPECT_EQ(sea->tideWarning()->getLocalZOrder(), 11);
    tick(4.05f);
    EXPECT_FALSE(sea->tideWarning()->isVisible());
    // Hidden again, but back at full opacity, so the next warning does not start out transparent.
    EXPECT_EQ(sea->tideWarning()->getOpacity(), 255);
}

TEST_F(Scene, TheShakeLastsTwentyStepsAndARestartBeginsAgain) {
    game()->ShakeScreen();
    tick(0.2f);
    ASSERT_TRUE(game()->isShaking());
    const float x = game()->shakeX();
    // The sign is left open, since the shake goes to either side; only its size is bounded.
    EXPECT_GE(std::fabs(x), 10.0f);
    EXPECT_LE(std::fabs(x), 14.0f);
    EXPECT_EQ(scene()->getFishLayer()->getPositionX(), x);
    game()->ShakeScreen();
    EXPECT_EQ(game()->shakeStep(), 0);
    // Without the restart 0.8 seconds would have passed here and the shake would be over. Twenty
    // steps end between 0.6 and 0.7 seconds, so one step takes 30 to 35 milliseconds.
    tick(0.6f);
    EXPECT_TRUE(game()->isShaking()) << "restarted, it runs its twenty steps again";
    tick(0.1f);
    EXPECT_FALSE(game()->isShaking());
    // The layer must return exactly to the origin, or each shake would leave the fish a little out
    // of place.
    EXPECT_EQ(scene()->getFishLayer()->getPosition(), engine::Vec2(0, 0));
}

TEST_F(Scene, TheBadNetworkPromptGoesWithTheNextGameRecord) {
    game()->onSocketTimeOut();
    ASSERT_TRUE(scene()->isNetworkTipShown());
    ASSERT_NE(scene()->getNetworkTip(), nullptr);
    EXPECT_EQ(scene()->getNetworkTip()->getParent(), static_cast<engine::Node*>(scene()));
    // Here engine is the fixture's member; in front of :: the same name means the namespace,
    // because that lookup skips variables. The count is taken before the record so that exactly
    // one new heartbeat start can be checked.
    const int heartbeats = engine->heartbeatsBegun;
    ASSERT_TRUE(deliver(CMD_S_PAUSE_FISH{0}));
    EXPECT_FALSE(scene()->isNetworkTipShown());
    EXPECT_EQ(scene()->getNetworkTip(), nullptr);
    EXPECT_EQ(engine->heartbeatsBegun, heartbeats + 1);
}

TEST_F(Scene, ReliefTipsFollowTheRecords) {
    BankruptProtectManager* relief = scene()->getReliefPanel();
    // The 3000 comes back as the relief amount and the 30 as the seconds on the clock.
    CMD_S_RELIEF_FUND offer{0, 0, 3000, 30};
    ASSERT_TRUE(deliver(offer));
    EXPECT_TRUE(relief->isVisible());
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kOffer);
    EXPECT_EQ(relief->clock()->getString(), "00:30") << "the first tick runs at once";
    // The refusal changes only the tip; the amount offered stays for the checks below.
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND_RET{-2}));
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kPayRefused2);
    EXPECT_EQ(relief->reliefAmount(), 3000);
    ASSERT_TRUE(deliver(CMD_S_RELIEF_FUND_RET{9}));
    EXPECT_EQ(relief->tipType(), BankruptProtectManager::kPayRefused2) << "other results change nothing";
}

}  // namespace
