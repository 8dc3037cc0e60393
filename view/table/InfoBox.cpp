/*
 * Draws a plate with two centred lines of text and runs one timed sequence that ends in its own
 * removal. The owner is a plain pointer used once, at the end of the fade, so it must either
 * outlive the card or call forgetOwner() first.
 */
#include "view/table/InfoBox.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TextFormat.h"

InfoBox* InfoBox::create(const playerInfo_t& player, IInfoBox* owner) {
    auto* box = new InfoBox();
    if (!box->init(player, owner)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool InfoBox::init(const playerInfo_t& player, IInfoBox* owner) {
    if (!Node::init()) return false;
    owner_ = owner;
    // The fade runs on this node, which has no picture of its own; cascading passes its opacity on
    // to the plate and labels.
    setCascadeOpacityEnabled(true);
    engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("table_personal_information.png");
    plate->setCascadeOpacityEnabled(true);
    addChild(plate);
    const struct {
        std::string text;
        float y;
    } lines[] = {{formatKey("nick_format", {player.szNickName}), 20}, {formatKey("gameId_format", {num(player.dwGameID)}), 0}};
    for (const auto& line : lines) {
        engine::Label* label = engine::Label::create(line.text, kUiFontName, 20, engine::Size(), engine::TextHAlignment::Center,
                                                     engine::TextVAlignment::Center);
        label->setColor(engine::Color3B::BLACK);
        label->setPosition(-10, line.y);
        addChild(label, 1);
    }
    return true;
}

void InfoBox::startFade() {
    // The steps run in order, 3 s of waiting and 3 s of fading, so the owner is told after 6 s. It
    // is told before RemoveSelf, while the card still exists. The tag is read at that moment, not
    // when the fade starts.
    runAction(engine::Sequence::create(engine::DelayTime::create(kWaitSeconds), engine::FadeOut::create(kFadeSeconds),
                                       engine::CallFunc::create([this] {
                                           if (owner_) owner_->onInfoBoxFadeEnd(getTag());
                                       }),
                                       engine::RemoveSelf::create()));
}
