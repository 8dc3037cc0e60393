/*
 * Shows one owned item and sends gifts of it to another player. The fixed parts are built once in
 * init, and setItemInfo, which must come after it, fills in the item. The give count is kept in
 * giveCount_, which the plus and minus buttons and the typed text both change. A gift goes out
 * through the mission and its answer comes back in onGiveRes, with giving_ blocking a second one
 * in between.
 */
#include "view/ui/backpack/ItemInfoNode.h"

#include "app/CGlobalUserInfo.h"
#include "app/ConfigReader.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/PanelParts.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/backpack/ItemPurchase.h"
#include "view/ui/backpack/ItemTable.h"
#include "view/ui/backpack/UIBackPack.h"

#include <cstdlib>

namespace {

const std::string& text(const std::string& key) { return StringData::shared()->stringFromKey(key); }

// The level gift's description: what the next level awards.
std::string levelGiftDescription() {
    const uint32_t next = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserLevel + 1;
    ConfigReader* levels = ConfigReader::getInstance();
    // The level table is loaded on first need, before the lookup.
    if (levels->m_userLevelMap.empty()) levels->LoadAllConfig();
    auto row = levels->m_userLevelMap.find(static_cast<int>(next));
    // Without a row for the next level there is nothing to describe.
    if (row == levels->m_userLevelMap.end()) return {};
    // The arguments fill the text in this order: gold, diamonds, level. A player at level 4 sees
    // the row and the number of level 5.
    return formatKey("level_bag_notice",
                     {num(row->second.GetGainGold()), num(row->second.GetGainDiamond()), num(next)});
}

engine::EditBox* addNumberField(engine::Node* parent, const engine::Vec2& position, const char* placeholderKey) {
    engine::EditBox* field = engine::EditBox::create(engine::Size(180, 50), "backpack_border0.png");
    field->setPosition(position);
    field->setInputMode(engine::EditBoxInputMode::Numeric);
    // Nine digits make at most 999999999, which still fits an int when the text is converted.
    field->setMaxLength(9);
    field->setFontName(kUiFontName);
    field->setFontSize(24);
    field->setPlaceHolder(text(placeholderKey));
    field->setPlaceholderFontSize(18);
    parent->addChild(field, 1);
    return field;
}

}  // namespace

ItemInfoNode* ItemInfoNode::create() { return engine::createAutoreleased<ItemInfoNode>(); }

bool ItemInfoNode::init() {
    if (!Node::init()) return false;
    setPosition(640, 360);
    addScreenShield(this);
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("notice_background.png");
    addChild(background);
    const engine::Size size = background->getContentSize();

    // Holds just the parts that change with the item, so setItemInfo can empty it without touching
    // the buttons and fields.
    look_ = engine::Node::create();
    addChild(look_, 1);
    countLabel_ = engine::CharMapLabel::create("0", "more_number.png", 18, 24, '.');
    countLabel_->setAnchorPoint({0.5f, 0.5f});
    countLabel_->setPosition(-250, -60);
    addChild(countLabel_, 1);

    auto button = [&](const char* frame, const engine::Vec2& position) {
        engine::Button* b = createButton(frame, "", "",
                                         [this](engine::Button* pressed, engine::TouchEventType) { onItemClicked(pressed); },
                                         true);
        b->setPosition(position);
        // The frame name doubles as the child's name. getButton and onItemClicked both look for
        // it, so a changed picture name must be changed there as well.
        addChild(b, 2, std::string(frame));
    };
    button("notice_close.png", {size.width / 2 - 30, size.height / 2 - 30});
    button("backpack_minus.png", {30, -30});
    giveField_ = addNumberField(this, {160, -30}, "give_count_notice");
    giveField_->setDelegate(this);
    button("backpack_plus.png", {290, -30});
    targetField_ = addNumberField(this, {160, -100}, "other_id_notice");
    button("backpack_give.png", {60, -190});
    button("purchase.png", {260, -190});
    // Writes into giveField_, so it has to follow that field's creation.
    showGiveCount();
    mission_ = std::make_unique<BackPackMission>();
    mission_->setBackPackSink(this);
    return true;
}

ItemInfoNode::~ItemInfoNode() {
    // Detaches the card so that the mission no longer points at it while it is being destroyed.
    // The mission is null if init stopped early.
    if (mission_) mission_->setBackPackSink(nullptr);
}

void ItemInfoNode::setItemInfo(int itemId, int count) {
    itemId_ = itemId;
    count_ = count;
    // A count chosen for the previous item must not carry over to this one.
    giveCount_ = 0;
    showGiveCount();
    countLabel_->setString(std::to_string(count));
    look_->removeAllChildren();
    const ItemLook* look = findItemLook(itemId);
    // An unknown item leaves the picture and text area empty; the counts are already set.
    if (look == nullptr) return;
    title_ = text(look->titleKey);
    // The level gift's text depends on the player's level, so it is composed now instead of read
    // from the item table.
    description_ = itemId == kLevelGiftItemId ? levelGiftDescription() : text(look->descriptionKey);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(look->picture);
    picture->setPosition(-250, 60);
    picture->setScale(1.5f);
    look_->addChild(picture);
    LabelEx* title = LabelEx::create(title_, kUiFontName, 30);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(-250, -120);
    look_->addChild(title);
    LabelEx* description = LabelEx::create(description_, kUiFontName, 22, engine::Size(440, 120),
                                           engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    description->setAnchorPoint({0.5f, 0.5f});
    description->setPosition(130, 110);
    look_->addChild(description);
}

engine::Button* ItemInfoNode::getButton(const std::string& frame) const {
    return dynamic_cast<engine::Button*>(getChildByName(frame));
}

void ItemInfoNode::showGiveCount() { giveField_->setText(std::to_string(giveCount_)); }

// Only the give field has this delegate, so the box needs no check. "120" gives 120 and an empty
// field gives 0. The number is not limited to the owned count here, because the give button checks
// it.
void ItemInfoNode::editBoxTextChanged(engine::EditBox*, const std::string& typed) {
    giveCount_ = static_cast<int>(std::strtol(typed.c_str(), nullptr, 10));
}

void ItemInfoNode::onItemClicked(engine::Button* button) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    const std::string& name = button->getName();
    if (name == "notice_close.png") {
        removeFromParent();
    } else if (name == "backpack_plus.png") {
        // With 80 owned and 200 typed, plus does nothing while minus steps down to 199.
        if (giveCount_ < count_) {
            ++giveCount_;
            showGiveCount();
        }
    } else if (name == "backpack_minus.png") {
        if (giveCount_ > 0) {
            --giveCount_;
            showGiveCount();
        }
    } else if (name == "purchase.png") {
        // Copied first, because removing the card may destroy it; nothing after the removal may
        // touch a member.
        const int item = itemId_;
        removeFromParent();
        openItemPurchase(item);
    } else if (name == "backpack_give.png") {
        if (giving_) return;
        const long target = std::strtol(targetField_->getText().c_str(), nullptr, 10);
        // With 60 owned, counts from 50 to 60 pass, while 49 and 61 bring the notice. An empty
        // target field reads as 0 and is refused too.
        if (target < 1 || giveCount_ < kMinimumGift || giveCount_ > count_) {
            TipBox::Toast(text("give_check_notice"));
            return;
        }
        // Set before the request goes out, so that the lock already holds when an answer arrives.
        giving_ = true;
        mission_->onGive(static_cast<int>(target), itemId_, giveCount_);
    }
}

void ItemInfoNode::onGiveRes(CMD_KELP_GIVE_ITEM_RET* result) {
    // Released for every result, so the player can try again after a refusal.
    giving_ = false;
    const int code = result->nResult;
    if (code >= 1 && code <= 9) {
        // Code 3, for example, looks up "give_error_3" and offers 3 as the value for a conversion
        // in that text.
        TipBox::Toast(formatKey(("give_error_" + std::to_string(code)).c_str(), {num(code)}));
        return;
    }
    if (code != 0) return;
    TipBox::Toast(text("give_success"));
    count_ = result->nRemaining;
    // Keeps the chosen count within what is left: after giving 50 of 70, 20 remain and the field
    // drops from 50 to 20.
    if (giveCount_ > count_) giveCount_ = count_;
    showGiveCount();
    countLabel_->setString(std::to_string(count_));
    // Posted last, when the card already shows the new count.
    engine::NotificationCenter::getInstance()->postNotification(kBackpackRefreshNotify);
}
