// The table's side panels on the table fixture: taps at engine-frame points, the toasts the
// panels show, and the users of a PK duel.
#pragma once

#include "../table/TableFixture.h"
#include "app/FrontEnd.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

namespace contesttest {

class ContestTest : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        kelp::setToastHandler([this](const std::string& text) { toasts.push_back(text); });
        GlobelDef::Hall_Into_type = -1;
    }
    void TearDown() override {
        kelp::setToastHandler(nullptr);
        GlobelDef::Hall_Into_type = -1;
        TableTest::TearDown();
    }

    // A tap at an engine-frame point (y up), through the dispatcher as a finger would.
    void tap(const engine::Vec2& p) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 view(p.x, 720 - p.y);
        events->handleTouchBegan(9, view);
        events->handleTouchEnded(9, view);
    }
    // A tap on the middle of a node, wherever it is on screen.
    void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // Whether the game is still on: a panel that leaves for the hall ends it.
    bool inGame() { return IClientKernel::get() != nullptr && scene() != nullptr; }

    std::vector<std::string> toasts;
};

// Whether the sprite shows the named frame (which must exist).
inline bool shows(const engine::Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return sprite != nullptr && wanted != nullptr && sprite->getSpriteFrame() == wanted;
}

// A second player at the table, with a face and a nickname.
inline tagUserInfo opponent(uint16_t chair, uint16_t face = 7) {
    tagUserInfo other = roomtest::user(2002, "rival", 0, chair, US_PLAYING);
    other.wFaceID = face;
    return other;
}

}  // namespace contesttest
