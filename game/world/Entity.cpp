/*
 * Stamps each new entity with a reading of one replaceable clock, held in a function-local static
 * so that it exists before the first entity reads it.
 */
#include "game/world/Entity.h"

#include <chrono>
#include <utility>

namespace kelp {
namespace {

uint32_t ProcessMilliseconds() {
    using namespace std::chrono;
    // The first call sets the zero, so later readings count from there.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

EntityClock& CurrentClock() {
    static EntityClock clock = ProcessMilliseconds;
    return clock;
}

}  // namespace

EntityClock SetEntityClock(EntityClock clock) {
    if (!clock) clock = ProcessMilliseconds;
    return std::exchange(CurrentClock(), std::move(clock));
}

CEntity::CEntity() : created_(CurrentClock()()) {}

void CEntity::OnUpdate(float) {}

}  // namespace kelp
