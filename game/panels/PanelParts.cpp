/*
 * Builds click buttons, sends records to the table, leaves for the hall, blocks touches and plays
 * the last-seconds digit. The functions keep no state of their own: table calls fetch the kernel
 * anew each time and give up quietly when there is none. The countdown works on sprites its caller
 * owns.
 */
#include "game/panels/PanelParts.h"

#include "app/FrontEnd.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "room/IClientKernel.h"

#include <cstdio>

namespace kelp {

namespace {
constexpr float kLastSecondDuration = 0.8f;
constexpr float kLastSecondScale = 1.5f;
}  // namespace

engine::Button* makePanelButton(const std::string& normal, const std::string& pressed,
                                std::function<void(engine::Button*)> onClick) {
    engine::Button* button = engine::Button::create(normal, pressed);
    button->setTouchEnabled(true);
    button->addClickEventListener([onClick = std::move(onClick)](engine::Ref* sender) {
        SoundManager::shared()->play("click", AUDIO_EFFECT);
        auto* pressedButton = static_cast<engine::Button*>(sender);
        // The handler may close the panel that holds the button.
        engine::RefPtr<engine::Button> keep(pressedButton);
        // An empty handler is allowed; the button then just plays its sound.
        if (onClick) onClick(pressedButton);
    });
    return button;
}

bool SendTableRecord(uint16_t sub, const void* data, int size) {
    IClientKernel* kernel = IClientKernel::get();
    // The kernel takes a 16-bit size, so 65535 bytes is the limit; 65536 would be cast to 0.
    if (kernel == nullptr || size < 0 || size > 0xFFFF) return false;
    if (size == 0) return kernel->SendSocketData(sub);
    return kernel->SendSocketData(sub, const_cast<void*>(data), static_cast<uint16_t>(size));
}

uint16_t LocalChair() {
    IClientKernel* kernel = IClientKernel::get();
    // 0xFFFF stands for no chair, so without a game a comparison with a real chair fails.
    return kernel ? kernel->GetMeChairID() : 0xFFFF;
}

void LeaveContestForHall(int hallPanel) {
    IClientKernel* kernel = IClientKernel::get();
    if (kernel == nullptr) return;
    // Set before Intermit, so code that runs during the leave already finds the panel to reopen.
    GlobelDef::Hall_Into_type = hallPanel;
    kernel->Intermit(0);
}

void SwallowEveryTouch(engine::Node* node) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from listeners behind the
    // node; nodes in front are asked first.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

std::string NumberedName(const char* pattern, long long n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

void ShowLastSecond(engine::Sprite* digit, engine::Node* banner, int seconds) {
    if (seconds < 1 || digit == nullptr || banner == nullptr) return;
    // Drops the previous second's unfinished animation, whose closing callback would otherwise
    // hide the new digit. Scale and opacity are reset below because that animation may have
    // stopped halfway.
    digit->stopAllActions();
    digit->setSpriteFrame(NumberedName("more_%d.png", seconds));
    digit->setScale(1.0f);
    digit->setOpacity(255);
    digit->setVisible(true);
    banner->setVisible(true);
    digit->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kLastSecondDuration, kLastSecondScale),
                              engine::FadeOut::create(kLastSecondDuration)),
        engine::CallFunc::create([digit, banner] {
            digit->setScale(1.0f);
            digit->setOpacity(255);
            digit->setVisible(false);
            banner->setVisible(false);
        })));
}

}  // namespace kelp
