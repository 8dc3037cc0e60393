/*
 * Runs the hall scene against a local peer that never replies and plays the server's part by hand.
 * Tests enter a hall, move the manual clock through its animations, and then tap buttons, press
 * the back key, post notifications or call the answer handlers directly. Results are read from the
 * nodes on the running scene and from shared state such as the user record, DF and the settings
 * store. Since that state steers what a hall shows on entry, a test sets it before calling
 * enterHall().
 */
#include "tests/view/ViewTestSupport.h"

#include "tests/support/LoopbackPeer.h"

#include "app/IPConfig.h"
#include "app/MTData.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/ui/Slider.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/fishing/FishingLayer.h"
#include "view/hall/HallScene.h"
#include "view/hall/MenuLayer.h"
#include "view/hall/QuickJoin.h"
#include "view/hall/RoomListLayer.h"
#include "view/hall/UserInfoLayer.h"
#include "view/hall/panels/HallPanels.h"
#include "view/hall/panels/SettingPanel.h"
#include "view/ui/backpack/UIBackPack.h"
#include "view/ui/bank/UIBankMain.h"
#include "view/ui/mail/UIMailMainNode.h"
#include "view/ui/sign/UIDaySign.h"

namespace {

// The peer is a member, so it exists before SetUp() asks for its port and is destroyed only after
// TearDown() has taken down the scene that connects to it.
class HallSceneTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The hall's missions go to a plaza that never answers.
        IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
        IPConfig::getInstance()->setLogonServerPort(plaza.port());
        // With stage 9 a hall treats the player as past the beginner steps; the test of the daily
        // panels lowers it to 5 to get the beginner gift.
        user().dwGuideStage = 9;
    }
    // show() ticks with a step of 0, so the hall has entered but none of its animation time has
    // passed when this returns.
    HallScene* enterHall() {
        HallScene* hall = HallScene::create();
        show(hall);
        return hall;
    }
    MenuLayer* menu(HallScene* hall) { return hall->getChildByName<MenuLayer>(kMenuLayerName); }
    // The header is found by type among the hall's direct children; null means the hall has none.
    UserInfoLayer* header(HallScene* hall) {
        for (engine::Node* child : hall->getChildren())
            if (auto* h = dynamic_cast<UserInfoLayer*>(child)) return h;
        return nullptr;
    }
    // Observers run inside this call, which is why tests can check labels and badges on the next
    // line without ticking a frame.
    void post(const char* name, engine::Ref* data = nullptr) {
        engine::NotificationCenter::getInstance()->postNotification(name, data);
    }

    // Takes the connections into its backlog (room for every mission of a few halls) and never answers.
    testsupport::LoopbackPeer plaza{64};
};

// The checks follow the total time since entry. At 0.2 s the match button is enabled but may still
// be moving, at 0.4 s it stands at x = 290, and by 0.85 s the fishing and PK buttons are in place
// at 640 and 990, so the three end up 350 points apart.
TEST_F(HallSceneTest, TheModeButtonsFlyInOneAfterAnother) {
    HallScene* hall = enterHall();
    ASSERT_TRUE(hall->isTopLevel());
    EXPECT_FALSE(hall->modeButton(HallScene::kModeMatch)->isEnabled()) << "waiting off screen";
    seconds(0.2f);
    EXPECT_TRUE(hall->modeButton(HallScene::kModeMatch)->isEnabled());
    seconds(0.2f);
    EXPECT_EQ(hall->modeButton(HallScene::kModeMatch)->getPosition(), engine::Vec2(290, 360));
    seconds(0.45f);
    EXPECT_EQ(hall->modeButton(HallScene::kModeFishing)->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(hall->modeButton(HallScene::kModePK)->getPosition(), engine::Vec2(990, 360));
    EXPECT_EQ(hall->modeButton(HallScene::kModePK)->getOpacity(), 255);
}

// The back key has two meanings, chosen by isTopLevel(): at the top it asks before leaving, and
// with a panel open it closes that panel. The test goes through cancel, panel and confirm in this
// order because each step starts from the state the last one left.
TEST_F(HallSceneTest, TheBackKeyAsksBeforeLogonAndClosesAPanelOtherwise) {
    HallScene* hall = enterHall();
    seconds(1.0f);
    backKey();
    KelpDialog* ask = onTop<KelpDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getText(), text("back_to_logon"));
    ticks(1);
    tap(ask->getCancelButton());
    EXPECT_EQ(onTop<KelpDialog>(), nullptr);
    EXPECT_TRUE(hall->isTopLevel());

    tap(hall->modeButton(HallScene::kModeFishing));
    ASSERT_NE(dynamic_cast<FishingLayer*>(hall->openPanel()), nullptr);
    EXPECT_FALSE(hall->isTopLevel());
    EXPECT_FALSE(hall->modeButton(HallScene::kModeFishing)->isVisible());
    backKey();
    EXPECT_EQ(hall->openPanel(), nullptr);
    EXPECT_EQ(onTop<KelpDialog>(), nullptr) << "inside a panel the back key only closes it";
    // Closing the panel starts the mode buttons' flight again, and the hall counts as top level
    // once that is done. The back key below would not ask anything before then.
    seconds(0.9f);
    EXPECT_TRUE(hall->isTopLevel());
    EXPECT_EQ(hall->modeButton(HallScene::kModeFishing)->getPosition(), engine::Vec2(640, 360)) << "flown in again";

    // Confirming goes back to the logon scene.
    int logons = 0;
    // Counts requests for the logon scene instead of following the switch. The lambda refers to a
    // local, so the observer is removed at the end of the test.
    engine::NotificationCenter::getInstance()->addObserver(this, "TO_LOGON_NOTIFY", [&](engine::Ref*) { ++logons; });
    backKey();
    ticks(1);
    tap(onTop<KelpDialog>()->getCommitButton());
    EXPECT_EQ(logons, 1);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(HallSceneTest, AfterAPkGameThePkListOpensOnceTheRoomListArrives) {
    // Tells the next hall to go straight to the PK list. It has to be set before the hall is made,
    // and the fixture's usual value of -1 asks for no such jump.
    GlobelDef::Hall_Into_type = 2;
    HallScene* hall = enterHall();
    seconds(1.0f);
    // The room list arrives (the hall asked for it when it was entered).
    RoomInfo pk;
    pk.roomType = 2;
    pk.amount = 100000;
    RoomData::getInstance()->insertRoomInfo(pk);
    // While the hall waits for the list it shows neither the mode buttons nor a panel. Putting a
    // room into RoomData doesn't change that; onRoomInfoFished() is the signal that opens the
    // list.
    for (int tag : {HallScene::kModeMatch, HallScene::kModeFishing, HallScene::kModePK})
        EXPECT_FALSE(hall->modeButton(tag)->isVisible());
    EXPECT_EQ(hall->openPanel(), nullptr);
    hall->onRoomInfoFished();
    auto* list = dynamic_cast<PKLayer*>(hall->openPanel());
    ASSERT_NE(list, nullptr);
    // The request is used up once the list opens, so a later hall starts with its mode buttons.
    EXPECT_EQ(GlobelDef::Hall_Into_type, -1);
    seconds(1.0f);
    // Room buttons are numbered from 1. With a single PK room in the list, button 1 can be pressed
    // and button 2 is there but disabled.
    EXPECT_TRUE(list->roomButton(1)->isEnabled());
    EXPECT_FALSE(list->roomButton(2)->isEnabled()) << "no second PK room";
    EXPECT_EQ(list->roomButton(1)->getPosition().x, RoomListLayer::kLeftX);
    EXPECT_EQ(list->roomLabel(1)->getString(), formatRoomAmount(pkStakeText(pk)));

    // Leaving the list lets it fly out; then the mode buttons come back.
    backKey();
    // The list is gone within 0.35 s of the back key. The mode buttons need their own time after
    // that, so the hall is checked as top level only after another 0.7 s.
    seconds(0.35f);
    EXPECT_EQ(hall->openPanel(), nullptr);
    seconds(0.7f);
    EXPECT_TRUE(hall->isTopLevel());
    EXPECT_TRUE(hall->modeButton(HallScene::kModePK)->isVisible());
}

TEST(QuickJoin, ChoosesTheRoomByTheUnlockedCannonMultiple) {
    // The cases sit on both sides of each boundary: 100 gives room 0 and 101 gives room 2, 499
    // still gives 2, exactly 500 falls back to 0, 501 to 9999 give 3, and 10000 returns to 0. The
    // last value lies above the signed 32-bit range and must still give 0.
    const struct {
        uint32_t multiple;
        int room;
    } cases[] = {{0, 0},   {1, 0},   {99, 0},   {100, 0},  {101, 2},     {499, 2},
                 {500, 0}, {501, 3}, {9999, 3}, {10000, 0}, {4000000000u, 0}};
    for (const auto& c : cases) EXPECT_EQ(quickJoinRoomIndex(c.multiple), c.room) << c.multiple;
}

TEST_F(HallSceneTest, TheMailBadgeCountsUpToNinetyNinePlus) {
    HallScene* hall = enterHall();
    MenuLayer* m = menu(hall);
    EXPECT_EQ(m->mailBadge(), nullptr) << "made on first use";
    // The badge is null until the first count arrives, so this may be called only after a post.
    auto count = [&] { return m->mailBadge()->getChildByTag<engine::Label>(MenuLayer::kBadgeLabelTag)->getString(); };
    post(kUpdateMailCountNotify, MTData::create(98));
    EXPECT_EQ(count(), "98");
    // The cap starts at 99 itself: 98 is written out, while 99 already reads 99+.
    post(kUpdateMailCountNotify, MTData::create(99));
    EXPECT_EQ(count(), "99+");
    post(kUpdateMailCountNotify, MTData::create(5, 2));
    EXPECT_EQ(count(), "99+") << "num2 2 is ignored";
    // A second number of 1 hides the badge although the count is 5, whereas 2 left it untouched
    // just before. A later plain count of 3 brings it back, and a count of 0 hides it too.
    post(kUpdateMailCountNotify, MTData::create(5, 1));
    EXPECT_FALSE(m->mailBadge()->isVisible());
    post(kUpdateMailCountNotify, MTData::create(3));
    EXPECT_TRUE(m->mailBadge()->isVisible());
    post(kUpdateMailCountNotify, MTData::create(0));
    EXPECT_FALSE(m->mailBadge()->isVisible());
}

TEST_F(HallSceneTest, TheFirstHallAfterALoginShowsTheNobleGiftThenTheDailySignIn) {
    // Stands for a fresh login. The hall sets it back to 0 on entry, which is why the second hall
    // in this test shows neither panel.
    DF::shared()->showDailyPanels = 1;
    HallScene* hall = enterHall();
    UIDaySign* sign = hall->dailySignPanel();
    ASSERT_NE(sign, nullptr);
    // The sign-in panel already exists but is scaled to nothing, so the noble gift is the only one
    // to be seen at first.
    EXPECT_EQ(sign->getScale(), 0.0f) << "waiting";
    EXPECT_EQ(sign->isOpenedByHall(), 1);
    auto* noble = hall->getChildByTag<ServicePanel>(UserInfoLayer::kNobleGiftTag);
    ASSERT_NE(noble, nullptr);
    EXPECT_EQ(noble->getLocalZOrder(), UserInfoLayer::kNobleGiftZ);
    EXPECT_EQ(DF::shared()->showDailyPanels, 0);
    ticks(1);
    tap(noble->body()->getChildByTag(ServicePanel::kCloseTag));
    // The delay counts from closing the noble gift. At 1.9 s the sign-in is still hidden, and at
    // 1.9 + 0.2 = 2.1 s it stands at full size.
    seconds(1.9f);
    EXPECT_EQ(sign->getScale(), 0.0f);
    seconds(0.2f);
    EXPECT_EQ(sign->getScale(), 1.0f) << "the sign-in follows 2 s after the noble gift";

    // The next hall (back from a game) shows neither.
    HallScene* again = enterHall();
    EXPECT_EQ(again->dailySignPanel(), nullptr);
    EXPECT_EQ(again->getChildByTag(UserInfoLayer::kNobleGiftTag), nullptr);

    // A beginner gets the beginner gift instead.
    DF::shared()->showDailyPanels = 1;
    // The flag is raised again, so the lower guide stage is what makes the difference: no sign-in
    // panel is made, and the gift on top has the beginner title.
    user().dwGuideStage = 5;
    HallScene* beginner = enterHall();
    EXPECT_EQ(beginner->dailySignPanel(), nullptr);
    ASSERT_NE(onTop<ServicePanel>(), nullptr);
    EXPECT_EQ(onTop<ServicePanel>()->getTitle(), text("new_bag_title"));
}

TEST_F(HallSceneTest, TheHeaderFollowsTheBalancesAndKeepsAScoreThatIsNoNumberOut) {
    user().lUserScore = 100;
    HallScene* hall = enterHall();
    UserInfoLayer* h = header(hall);
    EXPECT_EQ(h->coinText(), "100");
    // The balance travels as text. This one is beyond 32 bits, so it also shows that neither the
    // label nor the stored score cuts it short.
    post(kUpdateScoreNotify, MTData::create(0, 0, 0, "123456789012"));
    EXPECT_EQ(h->coinText(), "123456789012");
    EXPECT_EQ(user().lUserScore, 123456789012);
    // Text with a stray letter is refused as a whole: the stored score keeps its twelve digits and
    // does not become 12.
    post(kUpdateScoreNotify, MTData::create(0, 0, 0, "12x"));
    EXPECT_EQ(user().lUserScore, 123456789012);
    post(kUpdateDiamondNotify, MTData::create(0, 0, 0, "42"));
    EXPECT_EQ(h->diamondText(), "42");
    post(kUpdateNickNameNotify, MTData::create(0, 0, 0, "小鱼"));
    EXPECT_EQ(h->nickname(), "小鱼");
    post(kUpdateFaceIdNotify, MTData::create(15));
    EXPECT_TRUE(h->faceSprite()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("face_3.png")));
}

TEST_F(HallSceneTest, TheVipRewardAnswerIsToldAndPaid) {
    user().lUserScore = 1000;
    HallScene* hall = enterHall();
    int scores = 0;
    // Counts score notices from here on. The two refusals below must send none, so a total of 1 at
    // the end belongs to the paid reward.
    engine::NotificationCenter::getInstance()->addObserver(this, kUpdateScoreNotify, [&](engine::Ref*) { ++scores; });
    MenuLayer* m = menu(hall);
    // The first argument is the answer's result: 1 for a reward already taken, 2 for a player
    // without VIP, and 0 for one that is paid out.
    m->onReceiveVipReward(1, 0, 0);
    EXPECT_EQ(toastText(), text("vip_receiveded_prompt"));
    seconds(1.5f);
    m->onReceiveVipReward(2, 0, 0);
    EXPECT_EQ(toastText(), text("not_vip_prompt"));
    seconds(1.5f);
    const int64_t diamonds = user().lUserDiamond;
    // Both amounts are added to what the player has: 1000 + 500 gives 1500 gold, and the diamonds
    // rise by 3 from the value read just before.
    m->onReceiveVipReward(0, 500, 3);  // what the server pays: gold, then diamonds
    EXPECT_EQ(user().lUserScore, 1500);
    EXPECT_EQ(user().lUserDiamond, diamonds + 3);
    EXPECT_EQ(scores, 1);
    EXPECT_NE(toastText().find("500"), std::string::npos);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(HallSceneTest, TheSettingsSwitchAndSlideTheSoundsAndSaveThemOnClose) {
    HallScene* hall = enterHall();
    ticks(1);
    tap(menu(hall)->button(MenuLayer::kSettingTag));
    auto* settings = onTop<SettingPanel>();
    ASSERT_NE(settings, nullptr);
    ticks(1);
    tap(settings->switchButton(SettingPanel::kMusicSwitchTag));
    EXPECT_FALSE(SoundManager::shared()->isMusicEnabled());
    engine::Slider* effects = settings->slider(SettingPanel::kSoundSliderTag);
    // The middle of the slider's left edge in world coordinates. A tap a quarter of the width to
    // its right should set the volume to 0.25, with 0.03 allowed for rounding and the slider's own
    // layout.
    const engine::Vec2 left = effects->convertToWorldSpace({0, effects->getContentSize().height / 2});
    tap(left + engine::Vec2(effects->getContentSize().width / 4, 0));
    EXPECT_NEAR(SoundManager::shared()->getSoundVolume(), 0.25f, 0.03f);
    // The switch already acts on the sound manager, but the store still gives true. After closing,
    // the reads pass defaults of true and 1.0, so getting false and about 0.25 proves that both
    // values were written.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(kMusicSwitchKey, true))
        << "not saved before the panel closes";
    backKey();
    EXPECT_EQ(onTop<SettingPanel>(), nullptr);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(kMusicSwitchKey, true));
    EXPECT_NEAR(engine::UserDefault::getInstance()->getFloatForKey(kSoundVolumeKey, 1.0f), 0.25f, 0.03f);
}

TEST_F(HallSceneTest, EveryHeaderAndMenuButtonOpensAClosablePanel) {
    HallScene* hall = enterHall();
    ticks(1);
    UserInfoLayer* h = header(hall);
    std::vector<engine::Button*> buttons;
    for (int tag : {UserInfoLayer::kRechargeTag, UserInfoLayer::kDiamondTag, UserInfoLayer::kExchangeTag,
                    UserInfoLayer::kFaceTag, UserInfoLayer::kNobleTag, UserInfoLayer::kVipPackageTag,
                    UserInfoLayer::kGiftCodeTag, UserInfoLayer::kFreeGoldTag})
        buttons.push_back(h->button(tag));
    for (int tag : {MenuLayer::kBillTag, MenuLayer::kTopTag})
        buttons.push_back(menu(hall)->button(tag));
    // Each panel is closed before the next button is tapped; one left open would be found by
    // onTop() and pass for the next button's panel.
    for (engine::Button* b : buttons) {
        ASSERT_NE(b, nullptr);
        tap(b);
        ticks(1);
        ServicePanel* panel = onTop<ServicePanel>();
        ASSERT_NE(panel, nullptr) << "button " << b->getTag();
        EXPECT_FALSE(panel->getTitle().empty());
        tap(panel->body()->getChildByTag(ServicePanel::kCloseTag));
        EXPECT_EQ(onTop<ServicePanel>(), nullptr) << panel->getTitle();
    }
    // Ten buttons, with one click to open and one to close each panel, make at least 20 effects;
    // others may play as well.
    EXPECT_GE(audio->count("playEffect"), static_cast<int>(2 * buttons.size())) << "every button clicks";
}

TEST_F(HallSceneTest, TheAccountServicesOpenTheirWindows) {
    HallScene* hall = enterHall();
    ticks(1);
    tap(menu(hall)->button(MenuLayer::kBankTag));
    auto* bank = hall->getChildByTag<UIBankMain>(-1);
    // If the lookup by tag finds nothing, the children are searched by type. Once a bank window is
    // found it is kept for the rest of the loop.
    for (engine::Node* child : hall->getChildren()) bank = bank ? bank : dynamic_cast<UIBankMain*>(child);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getLocalZOrder(), ServicePanel::kZOrder);
    tap(bank->getCloseButton());

    int badgeNotices = 0;
    engine::NotificationCenter::getInstance()->addObserver(this, kUpdateMailCountNotify, [&](engine::Ref*) { ++badgeNotices; });
    tap(menu(hall)->button(MenuLayer::kMailTag));
    // Opening the mail window sends one count notice. Its second number of 2 is the value the
    // badge ignores, so the shown count is not disturbed.
    EXPECT_EQ(badgeNotices, 1) << "num2 2 before the window";
    UIMailMainNode* mail = nullptr;
    for (engine::Node* child : hall->getChildren()) mail = mail ? mail : dynamic_cast<UIMailMainNode*>(child);
    ASSERT_NE(mail, nullptr);
    tap(mail->getCloseButton());
    engine::NotificationCenter::getInstance()->removeAllObservers(this);

    tap(header(hall)->button(UserInfoLayer::kSignTag));
    auto* sign = onTop<UIDaySign>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getLocalZOrder(), UserInfoLayer::kDaySignZ);
    tap(sign->getCloseButton());
    EXPECT_EQ(onTop<UIDaySign>(), nullptr);

    // The personal panel of the face frame holds the backpack.
    tap(header(hall)->button(UserInfoLayer::kFaceTag));
    ServicePanel* personal = onTop<ServicePanel>();
    ASSERT_NE(personal, nullptr);
    bool backpack = false;
    // The backpack is part of the panel's body, not a window on the scene, so onTop() would not
    // find it. A match stays true for the remaining children.
    for (engine::Node* child : personal->body()->getChildren()) backpack = backpack || dynamic_cast<UIBackPack*>(child);
    EXPECT_TRUE(backpack);
}

}  // namespace
