// ProgressTimer: shows part of a sprite's picture by a percentage — radial (a sweep from twelve
// o'clock around the midpoint, clockwise unless reversed; skill cool-downs) or bar (a rectangle
// growing from the midpoint along the change rate's axes; level and PK bars). The sprite is held,
// not a child; its colour and the timer's displayed colour and opacity both tint the picture.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/DrawTarget.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace engine {

class ProgressTimer : public Node, public Drawable {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // 0 … 100; values outside are clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // In the unit square of the content box: the radial centre, or the point a bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // For bars: 1 on an axis makes it grow with the percentage along that axis, 0 keeps it whole.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial timers sweep counter-clockwise when reversed.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The shown part in node space as triangles (three points each), before clipping to the
    // picture's trimmed rectangle.
    std::vector<Vec2> shownTriangles() const;

    void draw(DrawTarget& target, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
