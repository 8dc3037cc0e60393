// A bullet: flies straight at 1000 world units a second per unit of speed, bounces off the edges of
// the 1280 × 720 area, and, while locked, turns every step towards its target fish. It never leaves
// the area and has no lifetime; the collision pass decides when it nets.
#pragma once

#include <cstdint>

#include "game/world/Projectile.h"

namespace kelp {

class IFishRegistry;

class CBullet : public CProjectile {
public:
    void OnUpdate(float dt) override;

    // One flight step homing through `registry` (null: no fish can be found).
    void Step(float dt, const IFishRegistry* registry);

    int32_t GetMultiple() const { return multiple_; }
    void SetMultiple(int32_t multiple) { multiple_ = multiple; }
    bool IsLocked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }

private:
    int32_t multiple_ = 0;
    bool locked_ = false;
};

}  // namespace kelp
