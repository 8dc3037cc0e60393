/*
 * Draws the player's items as a table of six rows with three buttons each. Coming on screen or a
 * refresh notification asks the mission for the list; the answer arrives in onBackPackRes, which
 * rebuilds items_ and reloads the table, and cellAt then draws from items_. A filled button
 * carries an InfoStruct, and a tap reads that copy rather than items_ to choose between the
 * purchase and the item card. The table, the mission and the notification centre all refer back to
 * the node, so the destructor detaches it from each.
 */
#include "view/ui/backpack/UIBackPack.h"

#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/backpack/ItemInfoNode.h"
#include "view/ui/backpack/ItemPurchase.h"
#include "view/ui/backpack/ItemTable.h"

#include <algorithm>

namespace {

// Six rows of 100 make 600 against a view 320 high, so about three rows are visible at a time.
const engine::Size kTableSize(400, 320);
const engine::Size kRowSize(600, 100);

}  // namespace

// Returned autoreleased: a caller that wants to keep it must retain it or hand it to an owner that
// does.
InfoStruct* InfoStruct::create(int itemId, int count) {
    auto* info = new InfoStruct();
    info->itemId = itemId;
    info->count = count;
    info->autorelease();
    return info;
}

UIBackPack* UIBackPack::create() { return engine::createAutoreleased<UIBackPack>(); }

bool UIBackPack::init() {
    if (!Node::init()) return false;
    engine::Scale9Sprite* frame =
        engine::Scale9Sprite::createWithSpriteFrameName("backpack_right.png", engine::Rect(20, 20, 40, 40));
    frame->setPreferredSize({340, 335});
    frame->setPosition(180, -25);
    addChild(frame);
    table_ = engine::TableView::create(this, kTableSize);
    table_->setDelegate(this);
    table_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    table_->setPosition(20, -190);
    addChild(table_, 5);
    mission_ = std::make_unique<BackPackMission>();
    mission_->setBackPackSink(this);
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, kRefreshSkillNotify, [this](engine::Ref* object) {
        if (auto* data = dynamic_cast<MTData*>(object)) onRefreshSkill(data);
    });
    centre->addObserver(this, kBackpackRefreshNotify, [this](engine::Ref*) { onRefreshItem(); });
    // items_ is still empty here, so the grid starts as disabled, empty frames until the first
    // answer comes.
    table_->reloadData();
    return true;
}

UIBackPack::~UIBackPack() {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, kRefreshSkillNotify);
    centre->removeObserver(this, kBackpackRefreshNotify);
    if (table_ != nullptr) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    mission_->setBackPackSink(nullptr);
}

void UIBackPack::onEnter() {
    Node::onEnter();
    onRefreshItem();
}

void UIBackPack::onRefreshItem() { mission_->onGetBackPackInfo(); }

// num1 selects the outcome: 0 fetches the list again, so the new counts come from the server, and
// toasts num3; 1 and 2 toast an error text; other values do nothing.
void UIBackPack::onRefreshSkill(MTData* data) {
    switch (data->num1) {
        case 0:
            onRefreshItem();
            TipBox::Toast(formatKey("buy_suc_notice", {num(data->num3)}));
            break;
        case 1: TipBox::Toast(StringData::shared()->stringFromKey("skill_error_4")); break;
        case 2: TipBox::Toast(StringData::shared()->stringFromKey("give_error_4")); break;
        default: break;
    }
}

void UIBackPack::onBackPackRes(CMD_KELP_GET_ITEM_INFO_RET* list) {
    // The capped count keeps the copy below within kEntries, however large the dwCount that was
    // received.
    const uint32_t used = std::min<uint32_t>(list->dwCount, CMD_KELP_GET_ITEM_INFO_RET::kEntries);
    items_.assign(list->items, list->items + used);
    // If the server lists only 1000 and 1014, the list becomes 1000, 1014, 1001, 1003, 1013, 1002,
    // 1004, 1005, 1006: server entries keep their order and the missing standard ones follow in
    // table order.
    for (int standard : kStandardItems) {
        const bool listed = std::any_of(items_.begin(), items_.end(), [&](const auto& e) { return e.nItemID == standard; });
        if (!listed) items_.push_back({standard, 0, 0});
    }
    table_->reloadData();
}

std::size_t UIBackPack::numberOfCells(engine::TableView*) { return kRows; }

engine::Size UIBackPack::cellSize(engine::TableView*) { return kRowSize; }

engine::TableViewCell* UIBackPack::cellAt(engine::TableView* table, std::size_t index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A recycled cell still holds the buttons of the row it showed before.
    cell->removeAllChildren();
    for (int slot = 0; slot < kSlotsPerRow; ++slot) {
        // Row 2, slot 1 gives entry 2 * 3 + 1 = 7, the eighth item of the list.
        const std::size_t entry = index * kSlotsPerRow + static_cast<std::size_t>(slot);
        engine::Button* button = createButton("backpack_border0.png", "", "",
                                              [this](engine::Button* b, engine::TouchEventType) { onMenuClicked(b); },
                                              false);
        const engine::Size size = button->getContentSize();
        button->setPosition(110.0f * slot + size.width / 2, size.height / 2);
        // Enabled again only once an item is drawn, so slots past the list, with a negative count
        // or with an unknown id do not answer taps.
        button->setEnabled(false);
        cell->addChild(button, 0, static_cast<int>(entry) + 1);
        if (entry >= items_.size() || items_[entry].nCount < 0) continue;
        const tagKelpItemInfo& item = items_[entry];
        const ItemLook* look = findItemLook(item.nItemID);
        if (look == nullptr) {
            engine::logWarn("none item id: %d********************", item.nItemID);
            continue;
        }
        engine::CharMapLabel* count = engine::CharMapLabel::create(std::to_string(item.nCount), "more_number.png", 18, 24, '.');
        count->setAnchorPoint({1, 0.5f});
        count->setPosition(size.width - 15, size.height - 25);
        button->addChild(count, 2, kCountLabelTag);
        button->setEnabled(true);
        button->setUserObject(InfoStruct::create(item.nItemID, item.nCount));
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(look->picture);
        picture->setPosition(size.width / 2, size.height / 2);
        button->addChild(picture, 1);
        // Replaces the slot tag given at addChild: a filled button is tagged with its item id, an
        // empty one with entry + 1.
        button->setTag(item.nItemID);
    }
    return cell;
}

// Finds the button by its place among the cell's children, because the tags of filled and empty
// slots differ in meaning. Slot 7 is child 1 of row 2; null when the table has no cell for that
// row now.
engine::Button* UIBackPack::getSlotButton(int slot) const {
    engine::TableViewCell* cell = table_->cellAtIndex(static_cast<std::size_t>(slot / kSlotsPerRow));
    if (cell == nullptr) return nullptr;
    const std::vector<engine::Node*>& buttons = cell->getChildren();
    const std::size_t at = static_cast<std::size_t>(slot % kSlotsPerRow);
    return at < buttons.size() ? dynamic_cast<engine::Button*>(buttons[at]) : nullptr;
}

void UIBackPack::onMenuClicked(engine::Button* button) {
    auto* info = dynamic_cast<InfoStruct*>(button->getUserObject());
    if (info == nullptr || info->itemId == 0) return;
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    if (info->count < 1) {
        openItemPurchase(info->itemId);
        return;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return;
    ItemInfoNode* card = ItemInfoNode::create();
    card->setItemInfo(info->itemId, info->count);
    // The card hangs on the running scene rather than on this node, so its z-order is weighed
    // against the scene's other children.
    scene->addChild(card, kItemPurchaseZOrder);
}
