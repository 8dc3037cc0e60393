/*
 * Exercises the small shared parts of the interface: the toast, buttons, the touchable sprite, the
 * label wrapper and the text formatter. The widget tests put a part into the scene, move time or a
 * finger, and count what its callbacks report. Times are checked just before and just after each
 * limit, and touches both inside and outside the widget. The formatter needs no scene and is
 * tested as a plain function.
 */
#include "tests/view/ViewTestSupport.h"

#include "engine/resources/SpriteFrameCache.h"
#include "view/ui/LabelEx.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"
#include "view/ui/TouchableSprite.h"
#include "view/ui/WidgetFactory.h"

namespace {

class WidgetsTest : public viewtest::ViewFixture {
protected:
    // createButton and the sprite look up notice_yes.png by frame name, so the sheet must be
    // loaded before a test makes either.
    void SetUp() override {
        ViewFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/hall_scene/notice/notice.plist");
    }
    // The button adds to the caller's counter through a plain pointer, so the counter must outlive
    // the button. The scene owns the button that is returned.
    engine::Button* counter(int* presses, const engine::Vec2& at) {
        engine::Button* b = createButton("notice_yes.png", "", "", [presses](engine::Button*, engine::TouchEventType) {
            ++*presses;
        }, true);
        b->setPosition(at);
        scene->addChild(b);
        return b;
    }
};

TEST_F(WidgetsTest, AToastGrowsInStaysASecondAndShieldsTheScreenMeanwhile) {
    int presses = 0;
    counter(&presses, {100, 100});
    TipBox* box = TipBox::Toast("hello");
    ASSERT_NE(box, nullptr);
    // The toast removes itself when its time is up; the reference lets the test see its parent
    // become null.
    engine::RefPtr<TipBox> keep(box);
    EXPECT_EQ(box->getLocalZOrder(), TipBox::kZOrder);
    EXPECT_EQ(box->getPosition(), engine::Vec2(640, 360));
    EXPECT_NE(box->getChildByTag(ShieldLayer::kTag), nullptr);
    seconds(0.3f);
    // The growth ends at 0.8 of full size, not at 1.
    EXPECT_FLOAT_EQ(box->getContent()->getScale(), 0.8f);
    tap({100, 100});
    EXPECT_EQ(presses, 0) << "the shield takes the touch";
    // 0.3 + 0.95 = 1.25 s in all, when the toast is still up; 0.1 s later it has gone.
    seconds(0.95f);
    EXPECT_EQ(box->getParent(), scene);
    seconds(0.1f);
    EXPECT_EQ(box->getParent(), nullptr);
    // The same tap as before now counts, which shows that the shield went with the toast and that
    // the button worked all along.
    tap({100, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(WidgetsTest, AToastWithACallbackCallsItAfterTwoSecondsAndGoes) {
    int called = 0;
    engine::RefPtr<TipBox> box(TipBox::Toast("later", [&] { ++called; }));
    // The callback is due between 2.25 s and 2.35 s: two seconds of display plus the time for
    // growing in.
    seconds(2.25f);
    EXPECT_EQ(called, 0);
    seconds(0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(WidgetsTest, AButtonReportsAReleaseInsideItOnly) {
    int presses = 0;
    engine::Button* b = counter(&presses, {300, 300});
    ticks(1);
    tap({300, 300});
    EXPECT_EQ(presses, 1);
    // The press begins on the button and ends far away from it, so it is given up and the count
    // stays at 1.
    down({300, 300});
    move({700, 700});
    up({700, 700});
    EXPECT_EQ(presses, 1) << "released outside";
    b->setEnabled(false);
    tap({300, 300});
    EXPECT_EQ(presses, 1) << "disabled";
}

TEST_F(WidgetsTest, ATouchThatLeavesTheSpriteAndComesBackIsNoPress) {
    std::vector<std::string> log;
    TouchableSprite* sprite = TouchableSprite::create("notice_yes.png");
    sprite->setPosition(400, 400);  // 190 × 72 around it
    sprite->setTouchCallback([&](TouchableSprite*) { log.push_back("began"); },
                             [&](TouchableSprite*) { log.push_back("ended"); },
                             [&](TouchableSprite*) { log.push_back("cancelled"); },
                             [&](TouchableSprite*) { log.push_back("out"); });
    sprite->AddSingleTouchEvents(true);
    scene->addChild(sprite);
    ticks(1);

    tap({400, 400});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
    log.clear();
    down({400, 400});
    // The sprite reaches 95 to each side of x = 400, so 600 and 620 are both outside, and each
    // move there reports "out".
    move({600, 400});
    move({620, 400});
    move({400, 400});
    up({400, 400});
    // Coming back does not revive the press: the release reports neither "ended" nor "cancelled".
    EXPECT_EQ(log, (std::vector<std::string>{"began", "out", "out"}));
    log.clear();
    tap({600, 600});
    EXPECT_TRUE(log.empty()) << "a touch beginning outside is not taken";
    // A hidden sprite is not hit even at its own centre.
    sprite->setVisible(false);
    EXPECT_FALSE(sprite->IsHit({400, 400}));
}

TEST_F(WidgetsTest, LabelExFollowsItsTextAndKeepsItsAnchor) {
    LabelEx* label = LabelEx::create("", kUiFontName, 30);
    // The anchor is set on the wrapper while the text is empty. It has to reach the inner label
    // and survive the size change when the text arrives.
    label->setAnchorPoint({1, 0.5f});
    label->setString("12345");
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize(), label->getLabel()->getContentSize());
    EXPECT_EQ(label->getLabelAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(label->getLabel()->getOutlineWidth(), 1);
}

TEST(TextFormat, FillsConversionsInOrderWithoutPrintf) {
    struct Case {
        const char* format;
        // Arguments are ready-made strings put in by order. The letter of a conversion does not
        // matter, so "%lld" takes "-3" as it stands.
        std::initializer_list<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"进入该房间需要%d金币，且炮台倍数达到%d倍", {"5000", "50"}, "进入该房间需要5000金币，且炮台倍数达到50倍"},
        {"ID：%u", {"77"}, "ID：77"},
        {"%lld gold, %s", {"-3", "ok"}, "-3 gold, ok"},
        {"100%% sure %d", {"1"}, "100% sure 1"},
        {"%d and %d", {"1"}, "1 and %d"},       // a conversion without an argument stays
        {"%n%p%", {"x"}, "%n%p%"},              // not conversions we fill
        {"(%ds)", {"10"}, "(10s)"},
    };
    // The format is added to the message so that a failing row can be told from the others.
    for (const Case& c : cases) EXPECT_EQ(fillFormat(c.format, c.args), c.expected) << c.format;
}

}  // namespace
