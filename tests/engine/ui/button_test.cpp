/*
 * Sends synthesised touches to a button and an image view and compares the events that come out,
 * in order. The button's touch and click listeners and a scene listener beneath it all append to
 * one list, so a single comparison shows both what the button reported and whether the touch got
 * past it. The picture on show is checked separately, by comparing pointers. Tests that look at a
 * later part of a sequence clear the list first.
 */
#include "engine/ui/Button.h"

#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "tests/engine/ui/UiTestSupport.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives the words used in the expected lists. The switch has no default, so a compiler can warn
// about an enumerator left out, and the final return covers values outside the four.
const char* name(TouchEventType type) {
    switch (type) {
        case TouchEventType::Began: return "began";
        case TouchEventType::Moved: return "moved";
        case TouchEventType::Ended: return "ended";
        case TouchEventType::Canceled: return "canceled";
    }
    return "?";
}

// A 100 × 40 button centred at (640, 360) over a listener that records what reaches the scene.
class ButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        addFrame("notice_yes.png", 100, 40);
        // Larger than the normal picture, so the size check of 100 × 40 would notice if the button
        // took its size from this one.
        addFrame("notice_yes_down.png", 110, 44);
        addFrame("notice_yes_off.png", 100, 40);
        auto* behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            events.push_back("behind");
            // Leaves the touch unclaimed, so a whole tap that gets this far adds one entry and not
            // one for each phase.
            return false;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(behind, scene);
        button = Button::create("notice_yes.png", "notice_yes_down.png", "notice_yes_off.png");
        button->setPosition(640, 360);
        button->addTouchEventListener([this](Ref*, TouchEventType type) { events.push_back(name(type)); });
        button->addClickEventListener([this](Ref*) { events.push_back("click"); });
        scene->addChild(button);
    }
    // Identifies the picture by pointer; whatever is neither the pressed nor the disabled one
    // counts as normal.
    std::string shown() const {
        Sprite* shown = button->getShownPicture();
        if (shown == button->getPressedPicture()) return "pressed";
        if (shown == button->getDisabledPicture()) return "disabled";
        return "normal";
    }

    Button* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(ButtonTest, PressAndReleaseInsideAndOutside) {
    EXPECT_EQ(button->getContentSize(), Size(100, 40));  // the normal picture's size
    struct Case {
        const char* name;
        std::function<void(ButtonTest&)> touches;
        std::vector<std::string> events;
    };
    // The button covers x 590 to 690 and y 340 to 380. So (689, 379) is just inside its corner,
    // (691, 360) just outside its right edge, and y 400 is 20 above it.
    const std::vector<Case> cases = {
        {"tap", [](auto& t) { t.tap({600, 350}); }, {"began", "ended", "click"}},
        {"released outside", [](auto& t) { t.down({640, 360}); t.move({640, 400}); t.up({640, 400}); },
         {"began", "moved", "canceled"}},
        {"out and back in", [](auto& t) { t.down({640, 360}); t.move({800, 360}); t.move({689, 379}); t.up({689, 379}); },
         {"began", "moved", "moved", "ended", "click"}},
        {"cancelled", [](auto& t) { t.down({640, 360}); t.cancel({640, 360}); }, {"began", "canceled"}},
        {"outside", [](auto& t) { t.tap({691, 360}); }, {"behind"}},
    };
    for (const Case& c : cases) {
        events.clear();
        c.touches(*this);
        EXPECT_EQ(events, c.events) << c.name;
        // However the touch ended, no pressed picture may be left on show.
        EXPECT_EQ(shown(), "normal") << c.name;
    }
}

TEST_F(ButtonTest, ShowsPressedOnlyWhileOverItAndNothingWhenDisabled) {
    down({640, 360});
    EXPECT_EQ(shown(), "pressed");
    EXPECT_TRUE(button->getPressedPicture()->isVisible());
    EXPECT_FALSE(button->getNormalPicture()->isVisible());
    // Leaving the button brings the normal picture back while the finger is still down.
    move({640, 500});
    EXPECT_EQ(shown(), "normal");
    // Ends this touch first, so that disabling the button is tested with none in progress.
    up({640, 500});

    button->setEnabled(false);
    EXPECT_EQ(shown(), "disabled");
    events.clear();
    tap({640, 360});
    // A disabled button lets the touch through to the scene instead of swallowing it.
    EXPECT_EQ(events, (std::vector<std::string>{"behind"}));
    button->setEnabled(true);
    button->setVisible(false);
    tap({640, 360});
    // The list was not cleared, so the second entry belongs to the tap on the hidden button.
    EXPECT_EQ(events, (std::vector<std::string>{"behind", "behind"}));
}

TEST_F(ButtonTest, ZoomsThePictureWhilePressed) {
    button->setPressedActionEnabled(true);
    button->loadTexturePressed("");  // the normal picture stands in for the pressed one
    down({640, 360});
    EXPECT_EQ(shown(), "normal");
    // Two frames are allowed for the zoom to reach its full 1.1, and two more after the release
    // for the way back.
    ticks(2);
    EXPECT_FLOAT_EQ(button->getPictureHolder()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);  // the button and its touch area keep their size
    events.clear();
    up({689, 379});  // near the corner: inside the button, not just inside the grown picture
    EXPECT_EQ(events, (std::vector<std::string>{"ended", "click"}));
    ticks(2);
    EXPECT_FLOAT_EQ(button->getPictureHolder()->getScale(), 1.0f);
}

TEST_F(ButtonTest, ACallbackMayRemoveTheButton) {
    // The button leaves the scene in the middle of its own touch handling, so it has to stay
    // usable until the callback has returned.
    button->addClickEventListener([this](Ref*) { button->removeFromParent(); });
    tap({640, 360});
    ticks(1);
    // The button was the scene's one child; the listener behind it is not a node.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ButtonTest, MissingPicturesGiveAnEmptyButton) {
    // An unknown frame still gives a button that can be placed and added. Its size is zero, so
    // even a tap exactly on its position goes to the scene.
    Button* empty = Button::create("no_such_frame.png");
    empty->setPosition(100, 100);
    scene->addChild(empty);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    events.clear();
    tap({100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"behind"}));
}

TEST_F(ButtonTest, ImageViewSwallowsTouchesOnlyWhenAsked) {
    addFrame("more_unlock.png", 300, 100);
    ImageView* image = ImageView::create("more_unlock.png");
    image->setPosition(200, 600);
    scene->addChild(image);
    EXPECT_EQ(image->getContentSize(), Size(300, 100));
    events.clear();
    tap({200, 600});
    // The image covers the tapped point, yet without touch enabled the tap passes through it.
    EXPECT_EQ(events, (std::vector<std::string>{"behind"}));
    image->setTouchEnabled(true);
    tap({200, 600});
    EXPECT_EQ(events, (std::vector<std::string>{"behind"}));  // no second one
}

}  // namespace
