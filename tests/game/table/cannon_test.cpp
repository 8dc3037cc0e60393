// The cannons: aiming (the stored angle and the barrel shown in a turned node), the pivot and the
// muzzle, barrels, types and the energy cannon, the multiple and its change, the recoil and flash of
// a shot, the laser beam, the seat mark, tracking a locked fish, and the buttons.
#include "TableFixture.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/CannonPanels.h"
#include "game/world/MathAide.h"

#include <cmath>

using namespace kelp;
using tabletest::Bytes;

namespace {

constexpr float kPi = 3.14159265358979f;

// Puts the local player on lower seat 0 and a second player on upper seat 2, so that a test can
// set a cannon that is turned round, or belongs to someone else, against the local one.
class Cannons : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        sitAt(0, {roomtest::user(2002, "two", 0, 2, US_SIT)});
    }
    CannonLayerEx* layer() { return scene()->getCannonLayer(); }
    CannonNode* cannon(int chair) { return layer()->cannonOf(chair); }
    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // A barrel is a button whose picture is a sprite inside it, while the other parts are sprites
    // themselves. A node that is neither must not be passed, since the cast is unchecked.
    static engine::SpriteFrame* shownFrame(engine::Node* node) {
        if (auto* button = dynamic_cast<engine::Button*>(node)) return button->getNormalPicture()->getSpriteFrame();
        return static_cast<engine::Sprite*>(node)->getSpriteFrame();
    }
    // Calls the cannon's handler directly with the button's tag, without sending a touch through
    // the dispatcher.
    void click(int chair, int tag) { cannon(chair)->onBtnClick(tag); }
};

TEST_F(Cannons, AnUpperCannonAimingDownStoresPiAndShowsItsBarrelUnturned) {
    const SPoint pivot = layer()->getCannonPos(2, false);
    // The arguments are the point aimed at and then the pivot, here 300 units straight below it.
    // The result is in degrees, while onRotate takes radians.
    const float degrees = CMathAide::CalcAngleEx(pivot.x, pivot.y + 300, pivot.x, pivot.y);
    layer()->onRotate(2, degrees * kPi / 180.0f, false);
    EXPECT_NEAR(layer()->getCurrentAngle(2), kPi, 1e-5f);
    // The seat's node is itself turned by half a circle, so the barrel's own rotation and the aim
    // differ by 180 degrees. Aiming down therefore leaves the barrel at no turn or a full one, and
    // fmod folds the two together.
    EXPECT_NEAR(std::fmod(cannon(2)->barrel()->getRotation(), 360.0f), 0.0f, 1e-3f);
    layer()->onRotate(2, 0.25f, true);
    EXPECT_FLOAT_EQ(cannon(2)->barrel()->getRotation(), 0.25f * 180.0f / kPi) << "absolute: shown as it is";
}

// The pivot is the barrel's place; the muzzle lies 120 units along the aim, in the world frame.
TEST_F(Cannons, TheMuzzleIsOneHundredAndTwentyUnitsAlongTheAim) {
    EXPECT_FLOAT_EQ(layer()->getCannonPos(0, false).x, 470.0f);
    // World y grows downwards, so 690 is 30 units above the lower edge of the 720 high area, and
    // the upper pivot at 30 mirrors it.
    EXPECT_FLOAT_EQ(layer()->getCannonPos(0, false).y, 690.0f);
    EXPECT_FLOAT_EQ(layer()->getCannonPos(2, false).x, 470.0f);
    EXPECT_FLOAT_EQ(layer()->getCannonPos(2, false).y, 30.0f);
    for (int chair : {0, 2})
        for (float angle : {0.0f, 0.7f, kPi, -1.2f}) {
            // The angle is stored in the world frame, so both seats obey one formula: 0 puts the
            // muzzle at (0, -120) from the pivot, pi at (0, 120) and 0.7 at about (77.3, -91.8).
            layer()->onRotate(chair, angle, false);
            const SPoint pivot = layer()->getCannonPos(chair, false), muzzle = layer()->getCannonPos(chair, true);
            EXPECT_NEAR(muzzle.x - pivot.x, 120.0f * std::sin(angle), 1e-3f) << chair << " " << angle;
            EXPECT_NEAR(muzzle.y - pivot.y, -120.0f * std::cos(angle), 1e-3f) << chair << " " << angle;
        }
    EXPECT_EQ(layer()->getCannonPos(4, true).x, 0.0f) << "no cannon: (0, 0)";
}

TEST_F(Cannons, BarrelsAreClampedAndTypesChangeThePictures) {
    struct Case {
        int asked, barrels;
    } cases[] = {{7, 4}, {1, 2}, {3, 3}, {-5, 2}, {4, 4}};
    // Requests are held to the range 2 to 4: 7 becomes 4, while 1 and -5 become 2. The last case
    // leaves four barrels, which the picture names further down rely on.
    for (const Case& c : cases) {
        layer()->onChangeCannonNum(0, c.asked);
        EXPECT_EQ(layer()->getCannonNum(0), c.barrels) << c.asked;
    }
    layer()->onChangeCannon(0, 7);
    EXPECT_EQ(shownFrame(cannon(0)->barrel()), frame("gun_gun7_4.png"));
    // The picture of the base follows the number of barrels; that of the barrel follows the type
    // as well.
    EXPECT_EQ(shownFrame(cannon(0)->getChildByTag(CannonNode::kBase)), frame("gundown_gunup4.png"));
    layer()->onChangeCannon(0, 10);
    EXPECT_EQ(layer()->getCurCannonType(0), 7) << "a type above 9 is ignored";
    layer()->onRotate(0, 0.4f, false);
    layer()->onChangeCannon(0, 5);
    EXPECT_FLOAT_EQ(cannon(0)->barrel()->getRotation(), 0.4f * 180.0f / kPi) << "the new barrel keeps the aim";

    engine::Node* energy = cannon(0)->getChildByTag(CannonNode::kEnergy);
    // The flag reads the other way round from the method's name: false brings the energy cannon,
    // true takes it away.
    layer()->onFull(0, false);
    EXPECT_EQ(layer()->getCurCannonType(0), kEnergyCannonType);
    EXPECT_TRUE(energy->isVisible());
    // A quarter of a second at nine frames a second is 2.25 frames, so the picture numbered 2 is
    // showing, counted from 0.
    tick(0.25f);
    EXPECT_EQ(shownFrame(energy), frame("energy_2.png")) << "nine frames a second";
    layer()->onFull(0, true);
    EXPECT_FALSE(energy->isVisible());
}

TEST_F(Cannons, TheFirstMultipleMakesTheLabelAndLaterOnesPlayTheChange) {
    auto* label = cannon(0)->getChildByTag<engine::CharMapLabel>(CannonNode::kMultiple);
    ASSERT_NE(label, nullptr) << "made when the player sat down";
    EXPECT_EQ(label->getString(), "0");
    engine::Node* change = cannon(0)->getChildByTag(CannonNode::kMultipleChange);
    EXPECT_FALSE(change->isVisible());
    // The label exists already, so this call changes its text and also starts the change
    // animation, which a first multiple does not.
    layer()->setCannonMulriple(0, 50);
    EXPECT_EQ(label->getString(), "50");
    EXPECT_TRUE(change->isVisible());
    // The animation lasts 0.3 s; one frame more lets it finish and hide itself.
    tick(0.325f);
    EXPECT_FALSE(change->isVisible()) << "six frames of 0.05 s";
}

TEST_F(Cannons, AShotRecoilsTwentyUnitsAndFlashesAtTheMuzzle) {
    // With the aim at 0 the recoil runs along y alone, so x need not be followed.
    layer()->onRotate(0, 0.0f, false);
    engine::Button* barrel = cannon(0)->barrel();
    const engine::Vec2 home = barrel->getPosition();
    layer()->onFire(0);
    engine::Sprite* flash = cannon(0)->muzzleFlash();
    EXPECT_TRUE(flash->isVisible());
    EXPECT_FLOAT_EQ(flash->getPosition().y, home.y + 120.0f);
    // The barrel is 20 units back after 0.05 s and home again within the next 0.1 s. The flash
    // goes back with it, from 120 to 100 units above home, and is hidden by 0.2 s.
    tick(0.05f);
    EXPECT_NEAR(barrel->getPosition().y, home.y - 20.0f, 1e-3f);
    EXPECT_NEAR(flash->getPosition().y, home.y + 100.0f, 1e-3f);
    tick(0.1f);
    EXPECT_EQ(barrel->getPosition(), home);
    tick(0.05f);
    EXPECT_FALSE(flash->isVisible());
    layer()->onFire(0);
    // The second shot comes while the barrel is still moving back. It has to return to home first,
    // or quick fire would push the barrel further back with each shot.
    tick(0.025f);
    layer()->onFire(0);
    EXPECT_EQ(barrel->getPosition(), home) << "a new shot starts from home";
}

TEST_F(Cannons, TheLocalLaserBeamHoldsTheTouchesForTwoSeconds) {
    layer()->onLaserFire(0);
    ASSERT_NE(cannon(0)->laserBeam(), nullptr);
    EXPECT_TRUE(scene()->isLaserFiring());
    // Halfway through its two seconds the beam has half its width, so the scale falls evenly from
    // 1 to 0.
    tick(1.0f);
    EXPECT_NEAR(cannon(0)->laserBeam()->getScaleX(), 0.5f, 0.02f) << "the beam narrows";
    // This brings the total to 2.05 s, just past the end. The cannon then gives null for its beam,
    // so the pointer has to be asked for afresh each time.
    tick(1.05f);
    EXPECT_EQ(cannon(0)->laserBeam(), nullptr);
    EXPECT_FALSE(scene()->isLaserFiring());

    // The scene's flag holds back the local player's touches, so a beam from chair 2 must leave it
    // alone.
    layer()->onLaserFire(2);
    EXPECT_FALSE(scene()->isLaserFiring()) << "another player's beam";
}

TEST_F(Cannons, TheSeatMarkShowsOverTheLocalSeatForFiveSecondsThenFades) {
    engine::Node* mark = cannon(0)->getChildByTag(CannonNode::kSeatMark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(cannon(2)->getChildByTag(CannonNode::kSeatMark)->isVisible());
    // 5.2 s falls within the fade, where the mark is still visible but no longer opaque. After 0.4
    // s more it is hidden, with its opacity put back to full for the next showing.
    tick(5.2f);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_LT(mark->getOpacity(), 255);
    tick(0.4f);
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(mark->getOpacity(), 255);
}

TEST_F(Cannons, ATrackingCannonTurnsToItsFishEveryFrame) {
    CMD_S_CREATE_FISH r = tabletest::fishRecord(5, 3);
    // A start 700 units along the path gives the cannon a moving fish to follow from the first
    // frames.
    r.fTravelled = 700.0f;
    ASSERT_TRUE(deliver(r));
    // The lock comes as a server record for chair 2, so it is another player's cannon that tracks
    // here.
    ASSERT_TRUE(deliver(CMD_S_LOCK_FISH{2, 5, {}}));
    tick(0.1f);
    CFishNode* target = fish(5);
    const SPoint pivot = layer()->getCannonPos(2, false);
    const float degrees = CMathAide::CalcAngleEx(target->GetX(), target->GetY(), pivot.x, pivot.y);
    EXPECT_NEAR(layer()->getCurrentAngle(2), degrees * kPi / 180.0f, 0.05f);
    // Ending the track keeps the last angle: the fish swims on for four more frames and the cannon
    // no longer follows.
    layer()->onDismissTrack(2);
    const float held = layer()->getCurrentAngle(2);
    tick(0.1f);
    EXPECT_FLOAT_EQ(layer()->getCurrentAngle(2), held);
}

TEST_F(Cannons, OnlyTheLocalCannonHasItsButtons) {
    EXPECT_TRUE(cannon(0)->button(CannonNode::kPlus)->isVisible());
    EXPECT_TRUE(cannon(0)->button(CannonNode::kMinus)->isEnabled());
    EXPECT_FALSE(cannon(2)->button(CannonNode::kPlus)->isVisible());
    EXPECT_FALSE(cannon(2)->barrel()->isTouchEnabled()) << "another player's barrel takes no touch";
    EXPECT_FALSE(cannon(0)->button(CannonNode::kChatButton)->isVisible());
    // A click on the local barrel shows the function buttons and the next one hides them, as long
    // as no lock sign is up.
    click(0, CannonNode::kBarrel);
    for (int tag = CannonNode::kChatButton; tag <= CannonNode::kSettingsButton; ++tag)
        EXPECT_TRUE(cannon(0)->button(tag)->isVisible()) << tag;
    // The half turn of its own cancels that of the upper seat's node.
    EXPECT_FLOAT_EQ(cannon(2)->button(CannonNode::kChatButton)->getRotation(), 180.0f) << "upright on an upper seat";
    click(0, CannonNode::kBarrel);
    EXPECT_FALSE(cannon(0)->areFunctionButtonsShown());
}

// Plus at the highest unlocked multiple shows the lock sign instead of asking; the next plus hides
// it and asks. The other buttons ask for what they name.
TEST_F(Cannons, TheButtonsAskTheServerOrOpenTheirPanels) {
    // The ceiling of 100 decides what plus does: at 50 it sends a request, at 100 it does not.
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwMaxCannonMultiple = 100;
    layer()->setCannonMulriple(0, 50);
    click(0, CannonNode::kPlus);
    ASSERT_EQ(sent(SUB_C_CHANGE_CANNON).size(), 1u);
    // The last byte gives the direction, 1 for plus and 0 for minus; the two before it are zero
    // for chair 0.
    EXPECT_EQ(sent(SUB_C_CHANGE_CANNON)[0], (Bytes{0, 0, 1}));
    layer()->setCannonMulriple(0, 100);
    click(0, CannonNode::kPlus);
    EXPECT_EQ(sent(SUB_C_CHANGE_CANNON).size(), 1u);
    ASSERT_NE(cannon(0)->lockSign(), nullptr);
    EXPECT_TRUE(cannon(0)->lockSign()->isVisible());
    // While the lock sign is up the barrel sends the unlock request, so this click differs from
    // the one that shows the function buttons.
    click(0, CannonNode::kBarrel);
    EXPECT_EQ(sent(SUB_C_UNLOCK_CANNON).size(), 1u) << "a locked weapon's barrel asks to unlock";
    click(0, CannonNode::kPlus);
    EXPECT_FALSE(cannon(0)->lockSign()->isVisible());
    EXPECT_EQ(sent(SUB_C_CHANGE_CANNON).size(), 2u);
    click(0, CannonNode::kMinus);
    EXPECT_EQ(sent(SUB_C_CHANGE_CANNON).back(), (Bytes{0, 0, 0}));

    click(0, CannonNode::kAutoFireButton);
    EXPECT_TRUE(scene()->isAutoFire());
    click(0, CannonNode::kAutoFireButton);
    EXPECT_FALSE(scene()->isAutoFire());
    click(0, CannonNode::kWeaponButton);
    EXPECT_EQ(sent(SUB_C_WEAPON_INFO), (std::vector<Bytes>{{0, 0}}));
    click(0, CannonNode::kSettingsButton);
    engine::Node* panel = scene()->getChildByTag(kCannonPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(640, 360));
    // With the settings panel still open the chat button must add nothing, so the tag has to lead
    // to the very same node.
    click(0, CannonNode::kChatButton);
    EXPECT_EQ(scene()->getChildByTag(kCannonPanelTag), panel) << "one panel at a time";
}

}  // namespace
