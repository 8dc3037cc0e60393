// A bomb shell: flies at 500 world units a second per unit of speed towards its target fish, turning
// every step while the fish is registered; it does not bounce and marks itself out of area once it
// passes an edge of the 1280 × 720 area.
#pragma once

#include <cstdint>

#include "game/world/Projectile.h"

namespace kelp {

class IFishRegistry;

class CBomb : public CProjectile {
public:
    void OnUpdate(float dt) override;

    void Step(float dt, const IFishRegistry* registry);

    uint32_t GetValue() const { return value_; }
    void SetValue(uint32_t value) { value_ = value; }
    bool IsOutOfArea() const { return outOfArea_; }

private:
    uint32_t value_ = 0;  // carried for the displayed class
    bool outOfArea_ = false;
};

}  // namespace kelp
