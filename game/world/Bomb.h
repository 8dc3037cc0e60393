// A bomb shell: flies at 500 world units a second per unit of speed towards its target fish, turning
// every step while the fish is registered; it does not bounce and marks itself out of area once it
// passes an edge of the 1280 × 720 area.
#pragma once

#include <cstdint>

#include "game/world/Entity.h"

namespace kelp {

class IFishRegistry;

class CBomb : public CEntity {
public:
    void OnUpdate(float dt) override;
    virtual void Create();

    void Step(float dt, const IFishRegistry* registry);
    void onRefreshDirection();

    uint16_t GetChairID() const { return chair_; }
    void SetChairID(uint16_t chair) { chair_ = chair; }
    uint32_t GetUserID() const { return user_; }
    void SetUserID(uint32_t user) { user_ = user; }
    uint32_t GetTarget() const { return target_; }
    void SetTarget(uint32_t fishId) { target_ = fishId; }
    uint32_t GetValue() const { return value_; }
    void SetValue(uint32_t value) { value_ = value; }
    float GetNetRadius() const { return netRadius_; }
    bool IsOutOfArea() const { return outOfArea_; }
    float GetDirectionAngle() const { return angle_; }
    float GetDirectionX() const { return dirX_; }
    float GetDirectionY() const { return dirY_; }

private:
    uint16_t chair_ = 0xFFFF;
    uint32_t value_ = 0;       // carried for the displayed class
    float netRadius_ = 12.0f;  // not used by the bomb's tests
    float angle_ = 0.0f;
    float dirX_ = 0.0f;
    float dirY_ = 0.0f;
    uint32_t user_ = 0;
    uint32_t target_ = 0xFFFFFFFF;
    bool outOfArea_ = false;
};

}  // namespace kelp
