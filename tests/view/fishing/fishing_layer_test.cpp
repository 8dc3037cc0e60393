/*
 * Drives a FishingLayer with simulated touches and checks where its five cards stand, which one is
 * current and what a tap on it does. A test opens the layer, swipes with drag() and lets frames
 * pass so that the turn can finish before the next gesture. Entry depends on the room list and on
 * the player's gold and cannon multiple, so these are set before the tap they decide.
 */
#include "tests/view/ViewTestSupport.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "view/fishing/FishCardNode.h"
#include "view/fishing/FishingLayer.h"
#include "view/hall/panels/ServicePanel.h"
#include "view/ui/TextFormat.h"

#include <cmath>

namespace {

class FishingLayerTest : public viewtest::ViewFixture {
protected:
    // Cards are placed relative to the layer, so putting it at (640, 360) brings the middle card
    // under tap({640, 360}). The wait is 0.55 / 0.025 = 22 frames, after which the layer accepts
    // swipes.
    FishingLayer* open() {
        FishingLayer* layer = FishingLayer::create();
        layer->setPosition(640, 360);
        scene->addChild(layer, 5, 3);
        seconds(0.55f);
        return layer;
    }
    struct Place {
        float x;
        float scale;
    };
    Place placeOf(FishingLayer* layer, int card) {
        return {layer->card(card)->getPositionX(), layer->card(card)->getScale()};
    }
    // A finger moving `dx` across the screen at height y (the cards span 160 … 560).
    void drag(float dx, float y = 360) {
        // The finger passes the halfway point first: with dx = -11 it goes from 640 through 634.5
        // to 629 and lifts there.
        down({640, y});
        move({640 + dx / 2, y});
        move({640 + dx, y});
        up({640 + dx, y});
    }
};

TEST_F(FishingLayerTest, TheFirstCardOpensInTheMiddleWithTheRingAroundIt) {
    FishingLayer* layer = open();
    EXPECT_EQ(layer->currentIndex(), 0);
    EXPECT_EQ(layer->centreCard()->getImageName(), "fr_jinchan.png");
    // From left to right the ring reads 4, 3, 0, 2, 1. Cards 1 and 4 are next in turn and stand
    // outermost at 0.8; 2 and 3 are at the back, closer in and at half size.
    const struct {
        int card;
        float x, scale;
    } expected[] = {{0, 0, 1.0f}, {1, 400, 0.8f}, {4, -400, 0.8f}, {2, 200, 0.5f}, {3, -200, 0.5f}};
    for (const auto& e : expected) {
        EXPECT_FLOAT_EQ(placeOf(layer, e.card).x, e.x) << "card " << e.card;
        EXPECT_FLOAT_EQ(placeOf(layer, e.card).scale, e.scale) << "card " << e.card;
        EXPECT_TRUE(layer->card(e.card)->isVisible());
    }
    EXPECT_LT(layer->card(2)->getLocalZOrder(), layer->card(1)->getLocalZOrder()) << "the back of the ring is behind";
    EXPECT_TRUE(layer->canSwipe());
    EXPECT_TRUE(layer->getChildByTag(FishingLayer::kHighlightTag)->isVisible());
}

TEST_F(FishingLayerTest, TenPointsAreATapElevenASwipeAndASwipeWhileTurningIsIgnored) {
    FishingLayer* layer = open();
    drag(10, 100);  // beside the cards, so the tap opens nothing
    seconds(0.3f);
    EXPECT_EQ(layer->currentIndex(), 0) << "a tap, not a turn";
    // One point more than the drag that counted as a tap. The index changes at once, but
    // canSwipe() stays false until the turn ends, so the next drag is dropped.
    drag(-11, 100);
    EXPECT_EQ(layer->currentIndex(), 1);
    EXPECT_FALSE(layer->canSwipe());
    drag(-200);
    EXPECT_EQ(layer->currentIndex(), 1) << "still turning";
    seconds(0.55f);
    drag(200);
    seconds(0.55f);
    EXPECT_EQ(layer->currentIndex(), 0) << "a right turn goes back";
}

TEST_F(FishingLayerTest, FiveLeftTurnsBringTheRingBack) {
    FishingLayer* layer = open();
    std::vector<Place> before;
    for (int i = 0; i < FishingLayer::kCards; ++i) before.push_back(placeOf(layer, i));
    // The index runs 1, 2, 3, 4 and wraps to 0. Without the wait in each pass the following swipe
    // would be ignored as still turning.
    for (int turn = 0; turn < 5; ++turn) {
        drag(-100);
        seconds(0.55f);
    }
    EXPECT_EQ(layer->currentIndex(), 0);
    for (int i = 0; i < FishingLayer::kCards; ++i) {
        EXPECT_FLOAT_EQ(placeOf(layer, i).x, before[i].x) << i;
        EXPECT_FLOAT_EQ(placeOf(layer, i).scale, before[i].scale) << i;
    }
}

TEST_F(FishingLayerTest, CardsFollowTheRoomListAndTheTreasureMapIsAlwaysOpen) {
    // The arguments are room id, entry score, least cannon multiple and players online. Id 1 is
    // left out so that card 1 starts without a room.
    addFishingRoom(0, 0, 1, 37);
    addFishingRoom(2, 0, 1, 5);
    FishingLayer* layer = open();
    EXPECT_EQ(layer->card(0)->onlineLabel()->getString(), "37");
    EXPECT_TRUE(layer->card(0)->isEnable());
    EXPECT_FALSE(layer->card(1)->isEnable());
    EXPECT_TRUE(layer->card(1)->notOpenBadge()->isVisible());
    EXPECT_TRUE(layer->card(4)->isEnable());
    EXPECT_FALSE(layer->card(4)->onlineLabel()->isVisible());

    // A list that arrives later reaches the open carousel.
    addFishingRoom(1, 0, 1, 2);
    layer->refreshRooms();
    EXPECT_TRUE(layer->card(1)->isEnable());
    EXPECT_EQ(layer->card(1)->onlineLabel()->getString(), "2");
}

TEST_F(FishingLayerTest, ATapOnTheMiddleCardEntersTheRoomOrSaysWhyNot) {
    addFishingRoom(0, 5000, 50);
    addFishingRoom(1, 0, 1);
    FishingLayer* layer = open();
    // One gold short of 5000 with the multiple exactly at 50, so only the score can refuse entry.
    // The next attempt turns this round with 5000 and 49.
    user().lUserScore = 4999;
    user().dwMaxCannonMultiple = 50;
    tap({640, 360});
    seconds(0.2f);
    // The room's own requirements are named (gold and cannon multiple).
    EXPECT_EQ(toastText(), fillFormat(text("entry_room_notice"), {"5000", "50"}));
    // Time for this toast to go; if it were still up, it alone would satisfy the non-empty check
    // that follows.
    seconds(1.5f);

    user().lUserScore = 5000;
    user().dwMaxCannonMultiple = 49;
    tap({640, 360});
    seconds(0.2f);
    EXPECT_FALSE(toastText().empty()) << "the cannon multiple is short";
    seconds(1.5f);

    // A room missing from the list is not open.
    drag(-100);
    seconds(0.55f);
    drag(-100);
    seconds(0.55f);
    ASSERT_EQ(layer->currentIndex(), 2);
    tap({640, 360});
    seconds(0.2f);
    EXPECT_EQ(toastText(), text("fish_room_not_open"));
    seconds(1.5f);

    // Room 1 is open to everybody: the launcher enters it.
    drag(200);
    seconds(0.55f);
    tap({640, 360});
    seconds(0.2f);
    EXPECT_EQ(Launcher::getInstance()->gameType(), GAME_TYPE_FISHING);
    EXPECT_EQ(Launcher::getInstance()->roomValue(), 1);
    EXPECT_NE(dynamic_cast<viewtest::QuietLoadingScene*>(director->getRunningScene()), nullptr);
}

TEST_F(FishingLayerTest, TheTreasureMapCardOpensItsPanel) {
    addFishingRoom(4, 0, 1);
    user().dwMaxCannonMultiple = 1;
    FishingLayer* layer = open();
    drag(200);  // card 4 comes into the middle
    seconds(0.55f);
    ASSERT_EQ(layer->currentIndex(), 4);
    tap({640, 360});
    seconds(0.2f);
    ServicePanel* panel = onTop<ServicePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitle(), text("treasure_map_txt"));
    EXPECT_EQ(panel->getLocalZOrder(), 100);
}

}  // namespace
