// How bullets and bomb shells find the fish they home on: the game logic's fish registry seen as a
// lookup by fish id. The process-wide registry is a raw pointer that its owner clears before it goes.
#pragma once

#include <cstdint>

namespace kelp {

class CFish;

class IFishRegistry {
public:
    virtual ~IFishRegistry() = default;
    // The registered fish with this id, or null.
    virtual const CFish* FindFish(uint32_t id) const = 0;
};

void SetFishRegistry(const IFishRegistry* registry);
const IFishRegistry* GetFishRegistry();

}  // namespace kelp
