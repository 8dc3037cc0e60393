// Scale9Sprite: a picture cut into nine parts by cap insets so that it stretches to any size
// without distorting its corners — corners keep their size, edges stretch along one axis, the
// centre along both (panels, dialog and task backgrounds). When the size is smaller than the
// corners together, the corners shrink in proportion.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/DrawTarget.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class Scale9Sprite : public Node, public Drawable {
public:
    // `capInsets` is the stretchable centre in picture pixels from the picture's top-left; an
    // empty rectangle takes the middle third on each axis. A missing frame or file gives an empty
    // node (logged once by the caches), never null.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The drawn size (the content size); the picture's own size until set.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const;

    struct Slice {
        Rect nodeRect;     // node space, y up
        Rect pictureRect;  // picture pixels from the top-left
    };
    // The parts with an area, bottom row first.
    std::vector<Slice> slices() const;

    void draw(DrawTarget& target, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;
    bool initWithFrame(SpriteFrame* frame, const Rect& capInsets);

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
};

}  // namespace engine
