#include "game/world/Bomb.h"

#include "game/world/Fish.h"
#include "game/world/FishRegistry.h"

namespace kelp {

void CBomb::OnUpdate(float dt) { Step(dt, GetFishRegistry()); }

void CBomb::Step(float dt, const IFishRegistry* registry) {
    const Point next = Advance(dt, 500.0f);
    if (next.x < 0.0f || next.x > 1280.0f || next.y < 0.0f || next.y > 720.0f) outOfArea_ = true;
    // A shell whose target is gone flies straight on.
    if (const CFish* fish = registry ? registry->FindFish(target_) : nullptr) TurnTowards(*fish);
    Land(next);
}

}  // namespace kelp
