// What bullets and bomb shells share: the shooter (chair, user), the target fish, the net radius and
// the flight direction (radians clockwise from up, world frame with y down), with the steps both
// take: the straight advance, the turn towards a fish, and landing on the new position.
#pragma once

#include <cstdint>

#include "game/world/Entity.h"

namespace kelp {

class CFish;

struct Direction {
    float x;
    float y;
};

Direction DirectionOfAngle(float angle);

// The rotation (radians) pointing from (x, y) towards (fishX, fishY).
float RotationTowards(float x, float y, float fishX, float fishY);

class CProjectile : public CEntity {
public:
    // Direction angle := rotation and direction := its unit vector; once before the first step.
    virtual void Create();
    // The same, again after every turn.
    void onRefreshDirection();

    uint16_t GetChairID() const { return chair_; }
    void SetChairID(uint16_t chair) { chair_ = chair; }
    uint32_t GetUserID() const { return user_; }
    void SetUserID(uint32_t user) { user_ = user; }
    uint32_t GetTarget() const { return target_; }
    void SetTarget(uint32_t fishId) { target_ = fishId; }
    float GetNetRadius() const { return netRadius_; }
    void SetNetRadius(float radius) { netRadius_ = radius; }
    float GetDirectionAngle() const { return angle_; }
    float GetDirectionX() const { return dirX_; }
    float GetDirectionY() const { return dirY_; }

protected:
    struct Point {
        float x;
        float y;
    };
    // Where a straight flight of dt seconds at this many world units a second (per unit of speed) ends.
    Point Advance(float dt, float unitsPerSecond) const;
    // Turns towards the fish from the position this step began at.
    void TurnTowards(const CFish& fish);
    // Ends the step at `to`, facing the direction flown.
    void Land(Point to);

    uint16_t chair_ = 0xFFFF;
    float netRadius_ = 12.0f;
    float angle_ = 0.0f;
    float dirX_ = 0.0f;
    float dirY_ = 0.0f;
    uint32_t user_ = 0;
    uint32_t target_ = 0xFFFFFFFF;
};

}  // namespace kelp
