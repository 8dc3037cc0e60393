/*
 * Shows a timed message that removes itself. Toast picks the scene and places the box, while init
 * builds the content and starts two independent actions: one grows the content, the other times
 * the box's life. The scene owns the box once it is added, so a caller that keeps the returned
 * pointer must expect it to go stale.
 */
#include "view/ui/TipBox.h"

#include "app/FrontEnd.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/ShieldLayer.h"

TipBox* TipBox::Toast(const std::string& text, std::function<void()> callback) {
    // A toast shown while the screen is changing belongs to the screen that is coming.
    engine::Scene* scene = kelp::sceneForMessages();
    if (scene == nullptr) {
        engine::logInfo("toast: %s", text.c_str());
        return nullptr;
    }
    auto* box = new TipBox();
    // Until autorelease the box belongs to this function, hence the plain delete on failure.
    if (!box->init(text, std::move(callback))) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->setPosition(640, 360);
    scene->addChild(box, kZOrder);
    return box;
}

bool TipBox::init(const std::string& text, std::function<void()> callback) {
    if (!Node::init()) return false;
    text_ = text;
    ShieldLayer* shield = ShieldLayer::create();
    shield->setPosition(-640, -360);  // the whole screen around the box's centre
    addChild(shield);
    swallowAllTouches(this);

    content_ = engine::Node::create();
    addChild(content_, 1);
    content_->addChild(engine::Sprite::createWithSpriteFrameName("notice_background.png"));
    LabelEx* label = LabelEx::create(text, kUiFontName, 30, engine::Size(400, 500), engine::TextHAlignment::Center,
                                     engine::TextVAlignment::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    content_->addChild(label, 1);
    // Only content_ is scaled, from 0 to 0.8; scaling the box itself would shrink the shield too
    // and leave the screen partly uncovered.
    content_->setScale(0);
    content_->runAction(engine::ScaleTo::create(kGrowSeconds, kContentScale));

    if (!callback) {
        runAction(engine::Sequence::create(engine::DelayTime::create(kGrowSeconds + kStaySeconds),
                                           engine::RemoveSelf::create()));
        return true;
    }
    // The delay includes the growing time: 2.3 seconds here, 1.3 without a callback. The callback
    // runs before the removal, so the box is still on the scene at that moment.
    runAction(engine::Sequence::create(engine::DelayTime::create(kGrowSeconds + kStayWithCallbackSeconds),
                                       engine::CallFunc::create(std::move(callback)), engine::RemoveSelf::create()));
    return true;
}
