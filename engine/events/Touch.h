// One finger on the screen, from touch-down to lift-off. Locations are in design coordinates:
// getLocation() in the engine frame (y up), getLocationInView() in the view frame (y down from
// the top-left corner), which is the game's world frame.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location, float designHeight)
        : id_(id), designHeight_(designHeight), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    Vec2 getLocationInView() const { return toView(location_); }
    Vec2 getPreviousLocationInView() const { return toView(previous_); }
    Vec2 getStartLocationInView() const { return toView(start_); }

    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Vec2 toView(const Vec2& p) const { return {p.x, designHeight_ - p.y}; }

    int id_;
    float designHeight_;
    Vec2 start_, previous_, location_;
};

}  // namespace engine
