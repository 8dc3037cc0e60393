// SpriteFrame: one picture inside a texture (usually a sprite sheet): the rectangle it occupies,
// whether the packer turned it, and how it sits in the untrimmed original picture.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // `rect` is in texture pixels, origin at the texture's top-left, with the size of the picture
    // as shown. A rotated frame is stored turned 90° clockwise in the sheet, so it covers
    // rect.size.height × rect.size.width pixels of the texture from rect.origin.
    // `offset` moves the trimmed picture from the centre of the original (y up);
    // `originalSize` is the untrimmed picture's size. All created autoreleased.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The whole rectangle, unrotated, untrimmed.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The texture pixels the frame covers (its rect with the sides swapped when rotated).
    Rect getTextureRegion() const;

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
