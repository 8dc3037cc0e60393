// The beginner guide: the skill menu unlocks its buttons one step at a time (freeze, lamp, lock,
// frenzy, laser, the bombs) and points at the next one; GuideNode is the pointer.
#include "game/scene/GuideNode.h"

#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/TableText.h"
#include "game/skills/SkillTable.h"
#include "room/IClientKernel.h"
#include "room/IClientUserItem.h"

#include <cmath>
#include <string>

namespace kelp {

namespace {

constexpr const char* kGuideFont = "Droid Sans";
constexpr engine::Color3B kGuideTextColour{255, 200, 48};  // the game's TTF text colour
constexpr engine::Color3B kLockedColour{150, 150, 150};
constexpr engine::Color3B kOpenColour{255, 255, 255};
constexpr float kGuideAfterRefusal = 20.0f;

}  // namespace

// ---- The menu's guide ----

int RightMenuLayer::guideButtonOf(int step) {
    // The place in the table is the step number, so the order here is the order of unlocking: step
    // 2 is kSkillLock. A step outside the table gives 0.
    static constexpr int kButtons[kGuideSteps] = {kSkillFreeze, kSkillLamp, kSkillLock, kSkillFrenzy, kSkillLaser,
                                                  kBombButtonTag};
    return step >= 0 && step < kGuideSteps ? kButtons[step] : 0;
}

// Without a kernel or a local user the answer is kGuideSteps, one past the last step, which
// scheduleGuide and onGuideById both take as nothing left to guide.
int RightMenuLayer::nextGuideStep() const {
    IClientKernel* kernel = IClientKernel::get();
    IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr;
    return me ? static_cast<int>(me->GetUserNextGuideId()) : kGuideSteps;
}

// The wait runs as an action of the menu, so stopAllActions on the menu cancels a message not yet
// posted. The step is captured now and does not follow later progress.
void RightMenuLayer::postGuideAfter(int step, float seconds) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create([step] {
                                           engine::NotificationCenter::getInstance()->postNotification(
                                               "SKILL_GUIDE_MSG", MTData::create(static_cast<unsigned long>(step)));
                                       })));
}

void RightMenuLayer::scheduleGuide(float seconds) {
    const int step = nextGuideStep();
    if (step >= 0 && step < kGuideSteps) postGuideAfter(step, seconds);
}

// Holds the given step and all after it: step 3 locks frenzy, laser and the bombs and leaves the
// first three alone. A negative step counts as 0 and locks everything.
void RightMenuLayer::onShowByGuideId(int step) {
    for (int s = std::max(step, 0); s < kGuideSteps; ++s) {
        const int tag = guideButtonOf(s);
        // Recorded even when the button is not there, so the hold does not depend on the button
        // existing.
        heldByGuide_.insert(tag);
        if (engine::Button* button = buttonOf(tag)) {
            button->setEnabled(false);
            button->setColor(kLockedColour);
        }
    }
}

// Lifts the guide's hold only. A button that the room also holds stays disabled and grey, since
// the two holds are kept apart.
void RightMenuLayer::unLockByGuideId(int step) {
    const int tag = guideButtonOf(step);
    heldByGuide_.erase(tag);
    engine::Button* button = buttonOf(tag);
    if (button == nullptr || heldByRoom(tag)) return;
    button->setEnabled(true);
    button->setColor(kOpenColour);
}

void RightMenuLayer::onSkillGuide(int step) {
    engine::Button* button = buttonOf(guideButtonOf(step));
    if (button == nullptr) return;
    guideIndex_ = step;
    // Unlocked before the pointer appears, because a touch in the hole passes through to this
    // button and a disabled one would not react.
    unLockByGuideId(step);
    const engine::Size size = button->getContentSize();
    const engine::Vec2 at = button->convertToWorldSpace({size.width / 2, size.height / 2});
    GuideNode::showByType(step, std::trunc(at.x), std::trunc(at.y));
}

void RightMenuLayer::onGuideById() {
    const int step = nextGuideStep();
    if (step < 0 || step >= kGuideSteps) return;
    // Drops a guide message still waiting, so repeated calls leave one message due 20 seconds
    // after the last call. It stops the menu's other running actions too.
    stopAllActions();
    postGuideAfter(step, kGuideAfterRefusal);
    onShowByGuideId(step);
}

// ---- The pointer ----

GuideNode* GuideNode::showByType(int step, float x, float y) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) return nullptr;
    GuideNode* guide = create(step, x, y);
    running->addChild(guide, kZOrder);
    return guide;
}

GuideNode* GuideNode::create(int step, float x, float y) { return engine::createAutoreleased<GuideNode>(step, x, y); }

// Only stores the values; the pictures and the touch listener are made in onEnter.
bool GuideNode::init(int step, float x, float y) {
    if (!Layer::init()) return false;
    step_ = step;
    x_ = x;
    y_ = y;
    return true;
}

// The accepted area has the size of the finger picture but is centred on the target, not on the
// finger. With a picture of 80 by 60 it reaches 40 to each side and 30 up and down.
bool GuideNode::onHole(const engine::Vec2& p) const {
    const engine::Size size = finger_ ? finger_->getContentSize() : engine::Size();
    return std::abs(p.x - x_) <= size.width / 2 && std::abs(p.y - y_) <= size.height / 2;
}

void GuideNode::onEnter() {
    Layer::onEnter();
    if (finger_ != nullptr) return;  // built once

    engine::Sprite* hole = engine::Sprite::createWithSpriteFrameName("frozen_skill.png");
    hole->setPosition(x_, y_);
    engine::ClippingNode* dark = engine::ClippingNode::create(hole);
    dark->setInverted(true);
    // Inverted, the darkness is drawn everywhere but on the stencil. Threshold 0 makes only the
    // stencil's visible pixels count, so the hole takes the picture's shape and not its full
    // rectangle.
    dark->setAlphaThreshold(0);
    dark->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 150)));
    addChild(dark);

    finger_ = engine::Sprite::createWithSpriteFrameName("finger.png");
    finger_->setPosition(x_ - 100, y_ - 50);
    finger_->runAction(engine::RepeatForever::create(engine::Blink::create(1.0f, 1)));
    addChild(finger_, 1);

    text_ = engine::Label::create(TableText(("finger_notice_" + std::to_string(step_)).c_str()), kGuideFont, 32,
                                  engine::Size(400, 200));
    // Anchored at its top right corner, the text box runs left and down: for a target at 900, 400
    // it covers x 400 to 800 and y 100 to 300.
    text_->setAnchorPoint({1.0f, 1.0f});
    text_->setPosition(x_ - 100, y_ - 100);
    text_->setColor(kGuideTextColour);
    addChild(text_, 1);

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!onHole(touch->getLocation())) return true;  // swallowed
        // Through to the button below; the bomb button's pointer leads on to the bomb panel.
        if (step_ == RightMenuLayer::kGuideSteps - 1) showByType(kBombPanelStep, x_ - kBombPanelOffset, y_);
        removeFromParent();
        return false;
    };
    // Scene graph priority offers touches to nodes drawn on top first, so the guide can swallow
    // one before the menu beneath sees it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
}

}  // namespace kelp
