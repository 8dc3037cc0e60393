/*
 * Builds frames over a texture in two steps, a bare constructor and then init, and hands them out
 * autoreleased, so a caller that wants to keep one must retain it.
 */
#include "engine/resources/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->init(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

// The origin stays and only the sides swap: a rotated frame shown as 30 by 16 covers 16 by 30
// texture pixels.
Rect SpriteFrame::getTextureRegion() const {
    if (!rotated_) return rect_;
    return Rect(rect_.origin, Size(rect_.size.height, rect_.size.width));
}

SpriteFrame* SpriteFrame::clone() const { return create(texture_.get(), rect_, rotated_, offset_, originalSize_); }

}  // namespace engine
