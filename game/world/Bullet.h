// A bullet: flies straight at 1000 world units a second per unit of speed, bounces off the edges of
// the 1280 × 720 area, and, while locked, turns every step towards its target fish. It never leaves
// the area and has no lifetime; the collision pass decides when it nets.
#pragma once

#include <cstdint>

#include "game/world/Entity.h"

namespace kelp {

class IFishRegistry;

class CBullet : public CEntity {
public:
    void OnUpdate(float dt) override;
    virtual void Create();

    // One flight step homing through `registry` (null: no fish can be found).
    void Step(float dt, const IFishRegistry* registry);
    // Direction angle := rotation; direction := the unit vector of that angle (radians clockwise
    // from up).
    void onRefreshDirection();

    uint16_t GetChairID() const { return chair_; }
    void SetChairID(uint16_t chair) { chair_ = chair; }
    uint32_t GetUserID() const { return user_; }
    void SetUserID(uint32_t user) { user_ = user; }
    int32_t GetMultiple() const { return multiple_; }
    void SetMultiple(int32_t multiple) { multiple_ = multiple; }
    float GetNetRadius() const { return netRadius_; }
    void SetNetRadius(float radius) { netRadius_ = radius; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    uint32_t GetTarget() const { return target_; }
    void SetTarget(uint32_t fishId) { target_ = fishId; }
    float GetDirectionAngle() const { return angle_; }
    float GetDirectionX() const { return dirX_; }
    float GetDirectionY() const { return dirY_; }

private:
    uint16_t chair_ = 0xFFFF;
    int32_t multiple_ = 0;
    float netRadius_ = 12.0f;
    float angle_ = 0.0f;
    float dirX_ = 0.0f;
    float dirY_ = 0.0f;
    uint32_t user_ = 0;
    bool locked_ = false;
    uint32_t target_ = 0xFFFFFFFF;
};

}  // namespace kelp
