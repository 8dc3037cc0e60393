// FishingLayer: the hall's fishing-room carousel — five room cards on a ring that a swipe turns
// one step left or right. Tapping the card in the centre checks the player's gold and cannon
// multiple against that room and enters it through the launcher, opens the treasure-map panel
// (the fifth card), or says why the room cannot be entered. Card i stands for the fishing room
// whose id is i; the layer's children are the cards (tags 0–4) and the highlight frame (tag 20).
#pragma once

#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "view/common/ScreenSheets.h"

#include <cstdint>
#include <string>

class FishCardNode;

enum SWITCH_ORENTATION { SWITCH_LEFT = 0, SWITCH_RIGHT = 1 };

class FishingLayer : public engine::Layer {
public:
    static constexpr int kCards = 5;
    static constexpr int kHighlightTag = 20;
    static constexpr int kTreasureCard = 4;
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kPressSeconds = 0.08f;
    static constexpr float kSwipeThreshold = 10;
    // Slot positions (x when turning left, x when turning right), scales and drawing orders.
    static constexpr float kLeftX[kCards] = {-400, -200, 200, 400, 0};
    static constexpr float kRightX[kCards] = {400, 200, -200, -400, 0};
    static constexpr float kSlotScale[kCards] = {0.8f, 0.5f, 0.5f, 0.8f, 1.0f};
    static constexpr int kSlotZ[kCards] = {-5, -10, -10, -5, 0};

    static FishingLayer* create();
    bool init() override;
    ~FishingLayer() override;

    void onAnimate(SWITCH_ORENTATION direction);
    void onAnimateEnd(FishCardNode* card);
    bool onClickValidate(const engine::Vec2& worldPoint) const;
    void onZoom();
    void onZoomEnd(FishCardNode* card);
    void initSprite();
    // The room list arrived (again): online counts and "not open" badges follow it.
    void refreshRooms();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch*, engine::Event*) {}

    int currentIndex() const { return currentIndex_; }
    bool canSwipe() const { return canSwipe_ != 0; }
    bool canZoom() const { return canZoom_ != 0; }
    FishCardNode* card(int index) const;
    FishCardNode* centreCard() const { return card(currentIndex_); }

private:
    void applyRoomList();

    std::string cardImages_[kCards];
    engine::Vec2 touchStart_;
    uint8_t canSwipe_ = 1;
    uint8_t canZoom_ = 1;
    int32_t animEndCount_ = 0;
    int32_t currentIndex_ = 0;
    ScreenSheets sheets_;
};
