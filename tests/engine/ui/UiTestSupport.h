// Helpers for the widget tests: a running scene from DirectorFixture and touches synthesised
// through the Director's event dispatcher at engine-frame points (y up).
#pragma once

#include "engine/events/EventDispatcher.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "tests/engine/scene/DirectorFixture.h"

#include <string>

namespace uitest {

class UiFixture : public enginetest::DirectorFixture {
public:
    void TearDown() override {
        DirectorFixture::TearDown();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    // A frame of the given size, named as the screens name theirs, cut from a plain 256 × 256 texture.
    void addFrame(const std::string& name, float width, float height) {
        if (!texture_) {
            engine::Image image;
            image.width = image.height = 256;
            image.rgba.assign(256 * 256 * 4, 255);
            texture_ = engine::Texture2D::createWithImage(std::move(image));
        }
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture_.get(), {0, 0, width, height}), name);
    }

    engine::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    engine::Vec2 view(const engine::Vec2& p) const { return {p.x, director->getWinSize().height - p.y}; }

    void down(const engine::Vec2& p, int id = 0) { dispatcher()->handleTouchBegan(id, view(p)); }
    void move(const engine::Vec2& p, int id = 0) { dispatcher()->handleTouchMoved(id, view(p)); }
    void up(const engine::Vec2& p, int id = 0) { dispatcher()->handleTouchEnded(id, view(p)); }
    void cancel(const engine::Vec2& p, int id = 0) { dispatcher()->handleTouchCancelled(id, view(p)); }
    void tap(const engine::Vec2& p) {
        down(p);
        up(p);
    }
    // Down at `from`, `steps` moves in equal parts to `to` (one frame ticked after each), up there.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / steps));
            ticks(1);
        }
        up(to);
    }

private:
    engine::RefPtr<engine::Texture2D> texture_;
};

}  // namespace uitest
