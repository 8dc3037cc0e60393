/*
 * Runs a carousel of five fishing rooms and takes the player into the chosen one. A card's index
 * serves as its child tag, its place in the image list and its key in the room table. A released
 * touch either turns the carousel through onAnimate() or, on the centre card, starts a press whose
 * end decides about entry. While a turn runs, canSwipe_ is zero and releases are ignored; the last
 * card to arrive sets it again.
 */
#include "view/fishing/FishingLayer.h"

#include "app/CGlobalUserInfo.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "plaza/RoomData.h"
#include "room/Launcher.h"
#include "view/fishing/FishCardNode.h"
#include "view/hall/panels/HallPanels.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"

#include <cmath>

namespace {

// Null when the list holds no room of that index. The pointer leads into RoomData's own table, so
// it is looked up afresh for each use and not stored.
const RoomInfo* fishingRoom(int index) {
    const auto& table = RoomData::getInstance()->rooms[GAME_TYPE_FISHING];
    const auto found = table.find(index);
    return found == table.end() ? nullptr : &found->second;
}

// The treasure-map panel sits 10 points above the middle of the screen.
constexpr float kTreasurePanelX = 640;
constexpr float kTreasurePanelY = 370;

}  // namespace

FishingLayer* FishingLayer::create() { return engine::createAutoreleased<FishingLayer>(); }

bool FishingLayer::init() {
    if (!Layer::init()) return false;
    sheets_.add("ui/hall_scene/fish_room/fish_room.plist");
    const char* images[kCards] = {"fr_jinchan.png", "fr_dasheng.png", "fr_likui.png", "fr_shexing.png", "fr_dahai.png"};
    for (int i = 0; i < kCards; ++i) cardImages_[i] = images[i];
    // Starting at the last card lets the opening left turn below bring card 0 to the front: (4 +
    // 1) % 5 = 0.
    currentIndex_ = 4;
    engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName("fr_bright_frame.png");
    highlight->setPosition(0, 0);
    highlight->setVisible(false);
    addChild(highlight, 1, kHighlightTag);
    // The images have to be set before this, and the cards and highlight have to exist before
    // onAnimate(), which looks them up by tag and uses them unchecked.
    initSprite();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    onAnimate(SWITCH_LEFT);
    return true;
}

FishingLayer::~FishingLayer() { sheets_.release(); }

FishCardNode* FishingLayer::card(int index) const { return getChildByTag<FishCardNode>(index); }

void FishingLayer::initSprite() {
    for (int i = 0; i < kCards; ++i) {
        FishCardNode* node = FishCardNode::create(cardImages_[i]);
        node->setPosition(0, 0);
        node->setVisible(false);
        addChild(node, 0, i);
    }
    applyRoomList();
}

// Brings the cards in line with the room list; it runs when they are built and on each refresh.
// The treasure-map card is corrected after the loop, because the loop may have disabled it or
// shown its count.
void FishingLayer::applyRoomList() {
    for (int i = 0; i < kCards; ++i) {
        FishCardNode* node = card(i);
        if (const RoomInfo* room = fishingRoom(i))
            node->setOnLineCount(room->onlineCount);
        else
            node->setEnable(false);
    }
    // The treasure-map card is always open and shows no count.
    card(kTreasureCard)->setEnable(true);
    card(kTreasureCard)->setLabelEnable(false);
}

void FishingLayer::refreshRooms() { applyRoomList(); }

// Moves every card one slot on. Slot k receives card current - k on a left turn or current + k on
// a right one, and slot 4 ends up with the new current card. From current 4, a left turn sends
// cards 4, 3, 2, 1, 0 to slots 0 to 4, and card 0 becomes current.
void FishingLayer::onAnimate(SWITCH_ORENTATION direction) {
    getChildByTag(kHighlightTag)->setVisible(false);
    canSwipe_ = 0;
    const bool left = direction == SWITCH_LEFT;
    const float* xs = left ? kLeftX : kRightX;
    for (int k = 0; k < kCards; ++k) {
        // Each card starts from the slot before its target; the one bound for slot 0 comes from
        // slot 4, where the current card stood.
        const int from = k == 0 ? 4 : k - 1;
        int index = left ? currentIndex_ - k : currentIndex_ + k;
        if (index < 0) index += kCards;
        if (index >= kCards) index -= kCards;
        FishCardNode* node = card(index);
        // Leftover actions would pull the card against the new move and scale.
        node->stopAllActions();
        node->setPosition(xs[from], 0);
        node->setScale(kSlotScale[from]);
        reorderChild(node, kSlotZ[k]);
        node->runAction(engine::Sequence::create(engine::MoveTo::create(kTurnSeconds, {xs[k], 0}),
                                                 engine::CallFunc::create([this, node] { onAnimateEnd(node); })));
        node->runAction(engine::ScaleTo::create(kTurnSeconds, kSlotScale[k]));
        // Cards are created hidden and first appear with the opening turn, which goes left.
        if (left && !node->isVisible()) node->setVisible(true);
    }
    // Adding kCards before the remainder keeps a right turn from 0 at 4 instead of -1.
    currentIndex_ = left ? (currentIndex_ + 1) % kCards : (currentIndex_ + kCards - 1) % kCards;
}

// Each of the five cards reports here once a turn. The first four calls only count; the fifth
// finds the counter at 4, allows touches again and resets it for the next turn.
void FishingLayer::onAnimateEnd(FishCardNode*) {
    if (animEndCount_++ < kCards - 1) return;
    canSwipe_ = 1;
    animEndCount_ = 0;
    getChildByTag(kHighlightTag)->setVisible(true);
}

bool FishingLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchStart_ = touch->getLocation();
    return true;
}

void FishingLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // A new turn during a running one would stop actions whose callbacks have yet to be counted.
    if (!canSwipe_) return;
    const engine::Vec2 end = touch->getLocation();
    const float dx = end.x - touchStart_.x;
    // Only sideways travel counts, and it has to exceed the threshold; a distance equal to it is
    // still treated as a tap.
    if (std::fabs(dx) > kSwipeThreshold) {
        onAnimate(dx < 0 ? SWITCH_LEFT : SWITCH_RIGHT);
        return;
    }
    if (onClickValidate(end) && canZoom_) onZoom();
}

// Tests the point in world coordinates against the card's unscaled size, edges included. A card
// 200 wide centred at x = 640 takes 540 to 740.
bool FishingLayer::onClickValidate(const engine::Vec2& point) const {
    const FishCardNode* node = centreCard();
    const engine::Vec2 centre = convertToWorldSpace(node->getPosition());
    const engine::Size size = node->getContentSize();
    return centre.x - size.width / 2 <= point.x && point.x <= centre.x + size.width / 2 &&
           centre.y - size.height / 2 <= point.y && point.y <= centre.y + size.height / 2;
}

void FishingLayer::onZoom() {
    canZoom_ = 0;
    FishCardNode* node = centreCard();
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(kPressSeconds, 1.2f),
                                             engine::ScaleTo::create(kPressSeconds, 1.0f),
                                             engine::CallFunc::create([this, node] { onZoomEnd(node); })));
}

// Decides what a finished press leads to. The checks run in order: room listed, gold and cannon,
// card enabled, treasure map; only a room that passes them all reaches the launcher.
void FishingLayer::onZoomEnd(FishCardNode*) {
    canZoom_ = 1;
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    const int index = currentIndex_;
    const RoomInfo* room = fishingRoom(index);
    FishCardNode* node = card(index);
    // A room missing from the list cannot be checked: it counts as not open, except the treasure
    // map, whose panel explains itself.
    if (room == nullptr) {
        if (index == kTreasureCard) {
            hallpanels::treasureMap()->showOn(getParent())->setPosition(kTreasurePanelX, kTreasurePanelY);
            return;
        }
        TipBox::Toast(StringData::shared()->stringFromKey("fish_room_not_open"));
        return;
    }
    const tagGlobalUserData& me = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    // Having exactly the required amount is enough, and both conditions must hold.
    const bool enoughGold = me.lUserScore >= static_cast<int64_t>(room->enterScore);
    const bool enoughCannon = me.dwMaxCannonMultiple >= static_cast<uint32_t>(room->minCannonMultiple);
    if (!enoughGold || !enoughCannon) {
        // The text asks for the room's gold and cannon multiple, so it is filled with both.
        TipBox::Toast(formatKey("entry_room_notice", {num(room->enterScore), num(room->minCannonMultiple)}));
        return;
    }
    // The card's state dates from the last time the list was applied, so a room listed since then
    // can still be refused here until refreshRooms() runs.
    if (!node->isEnable()) {
        TipBox::Toast(StringData::shared()->stringFromKey("fish_room_not_open"));
        return;
    }
    // Reached when the list does hold a room under the treasure card's index: the gold and cannon
    // checks then apply, but the panel opens instead of a connection.
    if (index == kTreasureCard) {
        hallpanels::treasureMap()->showOn(getParent())->setPosition(kTreasurePanelX, kTreasurePanelY);
        return;
    }
    Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, index, false);
}
