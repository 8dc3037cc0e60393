/*
 * Cuts a frame's picture into a 3 × 3 grid and draws each cell stretched to its place in the
 * content box. slices() pairs picture rectangles with node rectangles, and draw() turns each pair
 * into a quad. Nothing is cached: the grid is worked out from the frame, cap insets and content
 * size on each draw, so a change to one of them shows at the next.
 */
#include "engine/scene/Scale9Sprite.h"

#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>

namespace engine {

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    SpriteFrame* frame = texture ? SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize())) : nullptr;
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithFrame(frame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Scale9Sprite::initWithFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    capInsets_ = capInsets;
    setSpriteFrame(frame);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame leaves the former frame and size in place; during creation that means an empty
    // node.
    if (!frame) return;
    frame_ = frame;
    // Overwrites a preferred size set earlier, so set the size after the frame.
    setContentSize(frame->getRect().size);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size(); }

std::vector<Scale9Sprite::Slice> Scale9Sprite::slices() const {
    std::vector<Slice> out;
    Size picture = getOriginalSize();
    Size size = getContentSize();
    if (picture.width <= 0 || picture.height <= 0 || size.width <= 0 || size.height <= 0) return out;
    Rect centre = capInsets_;
    // One side without length is enough to drop the whole rectangle, its origin included.
    if (centre.size.width <= 0 || centre.size.height <= 0) {
        centre = Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
    }
    // Keep the centre inside the picture.
    float cx0 = clampf(centre.getMinX(), 0, picture.width), cx1 = clampf(centre.getMaxX(), cx0, picture.width);
    // The far edge is clamped from the near one upwards, so the cuts never run backwards; insets
    // beyond the picture give empty cells, skipped below.
    float cy0 = clampf(centre.getMinY(), 0, picture.height), cy1 = clampf(centre.getMaxY(), cy0, picture.height);
    // Picture columns and rows (rows from the top), and their node-space sizes.
    float pxs[4] = {0, cx0, cx1, picture.width};
    float pys[4] = {0, cy0, cy1, picture.height};
    float left = cx0, right = picture.width - cx1, top = cy0, bottom = picture.height - cy1;
    // With left 20, right 30 and a width of 25 the factor is 0.5: the cuts fall at 0, 10, 10, 25
    // and the centre column vanishes.
    float shrinkX = left + right > size.width ? size.width / (left + right) : 1.0f;
    float shrinkY = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;
    float nxs[4] = {0, left * shrinkX, size.width - right * shrinkX, size.width};
    // Node rows run upwards: the picture's bottom row is at y 0.
    float nys[4] = {size.height, size.height - top * shrinkY, bottom * shrinkY, 0};
    // Rows count from the picture's top, so starting at 2 puts the bottom row first. nys falls as
    // the row grows, which makes nys[row + 1] the lower edge.
    for (int row = 2; row >= 0; --row) {
        for (int col = 0; col < 3; ++col) {
            Rect pictureRect(pxs[col], pys[row], pxs[col + 1] - pxs[col], pys[row + 1] - pys[row]);
            Rect nodeRect(nxs[col], nys[row + 1], nxs[col + 1] - nxs[col], nys[row] - nys[row + 1]);
            if (pictureRect.size.width <= 0 || pictureRect.size.height <= 0) continue;
            if (nodeRect.size.width <= 0 || nodeRect.size.height <= 0) continue;
            out.push_back({nodeRect, pictureRect});
        }
    }
    return out;
}

void Scale9Sprite::draw(DrawTarget& target, const AffineTransform& nodeToWorld) {
    if (!frame_ || !frame_->getTexture()) return;
    PictureMapping mapping{frame_->getRect(), frame_->isRotated()};
    Color4B color = displayedColor4B(*this);
    for (const Slice& slice : slices()) {
        DrawVertex quad[4];
        makeQuad(nodeToWorld, slice.nodeRect, mapping, slice.pictureRect, color, quad);
        target.addQuad(frame_->getTexture(), quad, BlendMode::Alpha);
    }
}

}  // namespace engine
