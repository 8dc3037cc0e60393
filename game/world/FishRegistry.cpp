/*
 * Keeps one process-wide registry pointer, null until set; the setter stores it without taking
 * ownership.
 */
#include "game/world/FishRegistry.h"

namespace kelp {
namespace {

const IFishRegistry*& Current() {
    static const IFishRegistry* registry = nullptr;
    return registry;
}

}  // namespace

void SetFishRegistry(const IFishRegistry* registry) { Current() = registry; }

const IFishRegistry* GetFishRegistry() { return Current(); }

}  // namespace kelp
