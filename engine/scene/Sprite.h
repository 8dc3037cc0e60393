// Sprite: a node that shows a picture — a sprite frame (from the frame cache by name), a whole
// texture file, a rectangle of a texture, or nothing (an empty sprite, e.g. for an animation to
// fill). Its content size is the picture's untrimmed size, its anchor the centre; flips mirror
// the picture inside the content box; colour and opacity tint it.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/DrawTarget.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite : public Node, public Drawable {
public:
    // An empty sprite: no picture, size 0.
    static Sprite* create();
    // A picture file through the texture cache. A missing file gives an empty sprite (the cache
    // logs it), never null, so that callers can go on placing it.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // A frame of the sprite-frame cache. A missing name gives an empty sprite (logged once).
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or a rectangle of it (texture pixels from the top-left).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;

    // Shows another frame; null or a missing name keeps the current one (a missing name is logged
    // once by the cache).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame shown, or null (empty sprite, or a texture set without a frame).
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // The whole texture (size and rectangle follow it); null empties the sprite.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }
    // Shows this rectangle of the texture (texture pixels from the top-left, untrimmed); the content
    // size becomes its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return picture_.rect; }
    bool isTextureRectRotated() const { return picture_.rotated; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    // Where the shown picture lies in node space (the trimmed rectangle inside the content box,
    // before flips) and where it lies in the texture.
    Rect getPictureRectInNode() const { return pictureInNode_; }
    const PictureMapping& getPictureMapping() const { return picture_; }

    // The picture's corners in world space for this transform (flips applied), with the colour.
    // False when there is nothing to draw.
    bool makeWorldQuad(const AffineTransform& nodeToWorld, Color4B color, DrawVertex (&out)[4]) const;

    void draw(DrawTarget& target, const AffineTransform& nodeToWorld) override;
    std::string describe() const override;

protected:
    Sprite();

private:
    void showPicture(Texture2D* texture, const PictureMapping& picture, const Size& contentSize, const Rect& inNode);

    RefPtr<SpriteFrame> frame_;
    RefPtr<Texture2D> texture_;
    PictureMapping picture_;
    Rect pictureInNode_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
