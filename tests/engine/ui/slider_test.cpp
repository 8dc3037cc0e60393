/*
 * Taps and drags a slider and checks its percentage, its fill and thumb, and which changes reach
 * the listener. The listener stores the percentage at the moment of each event, so the list shows
 * both the values and how many were reported.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <vector>

using namespace engine;

namespace {

// A 200 × 20 bar centred at (400, 300): x 300 … 500; a 30 × 30 thumb.
class SliderTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        addFrame("set_bar.png", 200, 20);
        addFrame("set_bar_fill.png", 200, 20);
        addFrame("set_thumb.png", 30, 30);
        slider = Slider::create("set_bar.png", "set_bar_fill.png", "set_thumb.png");
        slider->setPosition(400, 300);
        slider->addEventListener([this](Ref*, SliderEventType) { changes.push_back(slider->getPercent()); });
        scene->addChild(slider);
    }
    Slider* slider = nullptr;
    std::vector<int> changes;
};

TEST_F(SliderTest, TouchesSetAndDragThePercentage) {
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
    // The bar starts at x 300 and is 200 wide, so x 350 is 50 / 200 = 25 %.
    tap({350, 300});
    EXPECT_EQ(slider->getPercent(), 25);
    EXPECT_FLOAT_EQ(slider->getProgressBar()->getPercentage(), 25);
    // Measured within the bar: 50 along it and half its height up.
    EXPECT_EQ(slider->getThumb()->getPosition(), Vec2(50, 10));

    // From the thumb (sticking out above the bar) to past the right end.
    down({350, 313});
    // The thumb reaches y 315 and the bar y 310, so the press at 313 hit the thumb alone. It left
    // the value at 25 and reported nothing. Here (450 - 300) / 200 gives 75, and x 520 is then
    // held at 100.
    move({450, 305});
    move({520, 300});
    up({520, 300});
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_EQ(changes, (std::vector<int>{25, 75, 100}));

    tap({300, 340});  // above everything
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(SliderTest, SetPercentClampsAndIsNotReported) {
    slider->setPercent(140);
    EXPECT_EQ(slider->getPercent(), 100);
    // A lower maximum also pulls the current value down, from 100 to 10.
    slider->setMaxPercent(10);
    EXPECT_EQ(slider->getPercent(), 10);
    tap({310, 300});  // 5 % of the way: half a step of ten rounds up
    EXPECT_EQ(slider->getPercent(), 1);
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

}  // namespace
