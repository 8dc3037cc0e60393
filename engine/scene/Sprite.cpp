/*
 * Reduces each picture source (file, cached frame, texture or rectangle) to one state that drawing
 * reads: the texture, the place in it and the place in the node. The factories make an empty
 * sprite and then call the same setters that later changes use. Those setters go through
 * showPicture, which keeps the three fields and the content size in step. When drawn,
 * makeWorldQuad turns that state into four corners, and draw queues them with the blend mode, or
 * queues nothing.
 */
#include "engine/scene/Sprite.h"

#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {
// A setup that finds no picture still leaves a usable empty sprite; null comes back only when
// create itself fails.
template <typename Setup>
Sprite* makeSprite(Setup&& setup) {
    Sprite* sprite = Sprite::create();
    if (sprite) setup(sprite);
    return sprite;
}
}  // namespace

Sprite::Sprite() = default;

Sprite* Sprite::create() {
    Sprite* sprite = new Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    // The autorelease pool takes over the first reference, so a caller must retain the sprite or
    // add it to a parent to keep it.
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite* s) { s->setTexture(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite([&](Sprite* s) {
        s->setTexture(file);
        // After a failed load the size has to stay 0; setTextureRect would give the sprite the
        // size of rect even without a texture.
        if (s->getTexture()) s->setTextureRect(rect);
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite([&](Sprite* s) { s->setSpriteFrame(name); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite* s) { s->setSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite* s) { s->setTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite* s) {
        s->setTexture(texture);
        if (texture) s->setTextureRect(rect);
    });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Sprite::showPicture(Texture2D* texture, const PictureMapping& picture, const Size& contentSize,
                         const Rect& inNode) {
    texture_ = texture;
    picture_ = picture;
    pictureInNode_ = inNode;
    setContentSize(contentSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    frame_ = frame;
    const Rect& rect = frame->getRect();
    Size original = frame->getOriginalSize();
    // A frame without a usable original size counts as untrimmed.
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    // The trimmed picture sits at the centre of the original, moved by the offset (y up).
    Vec2 origin((original.width - rect.size.width) / 2 + frame->getOffset().x,
                (original.height - rect.size.height) / 2 + frame->getOffset().y);
    // With a 100x80 original, a 60x40 rectangle and the offset (5, -10), origin is (20 + 5, 20 -
    // 10) = (25, 10), while the content size stays 100x80.
    showPicture(frame->getTexture(), PictureMapping{rect, frame->isRotated()}, original, Rect(origin, rect.size));
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame || !frame_) return false;
    if (frame == frame_.get()) return true;
    // Two frame objects count as the same when they cut the same pixels in the same way; offset
    // and original size are not compared.
    return frame->getTexture() == frame_->getTexture() && frame->getRect() == frame_->getRect() &&
           frame->isRotated() == frame_->isRotated();
}

void Sprite::setTexture(Texture2D* texture) {
    frame_.reset();
    if (!texture) {
        showPicture(nullptr, PictureMapping{}, Size(), Rect());
        return;
    }
    Size size = texture->getContentSize();
    showPicture(texture, PictureMapping{Rect(Vec2(), size), false}, size, Rect(Vec2(), size));
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    // A failed load keeps the current picture, whereas passing null on would empty the sprite.
    if (texture) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    frame_.reset();
    showPicture(texture_.get(), PictureMapping{rect, false}, rect.size, Rect(Vec2(), rect.size));
}

bool Sprite::makeWorldQuad(const AffineTransform& nodeToWorld, Color4B color, DrawVertex (&out)[4]) const {
    if (!texture_ || pictureInNode_.size.width <= 0 || pictureInNode_.size.height <= 0) return false;
    // Flips mirror the picture inside the content box: the node-space rectangle moves to the mirrored
    // place and its corners swap sides.
    const Size& box = getContentSize();
    Rect node = pictureInNode_;
    AffineTransform mirror = AffineTransform::identity();
    if (isFlippedX()) {
        mirror.a = -1;
        mirror.tx = box.width;
    }
    if (isFlippedY()) {
        mirror.d = -1;
        mirror.ty = box.height;
    }
    // The mirror acts in node space, before nodeToWorld. In a box 100 wide, a flipped x becomes
    // 100 - x, so a picture from 25 to 85 lands on 15 to 75.
    makeQuad(nodeToWorld.after(mirror), node, picture_, Rect(Vec2(), picture_.rect.size), color, out);
    return true;
}

void Sprite::draw(DrawTarget& target, const AffineTransform& nodeToWorld) {
    DrawVertex quad[4];
    if (makeWorldQuad(nodeToWorld, displayedColor4B(*this), quad)) target.addQuad(texture_.get(), quad, blend_);
}

std::string Sprite::describe() const {
    std::string out = Node::describe();
    if (!texture_) out += " empty";
    return out;
}

}  // namespace engine
