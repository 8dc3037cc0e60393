/*
 * Holds the factories of four plain scene nodes; each returns a new autoreleased object and sets
 * up nothing more here.
 */
#include "game/scene/SeaLayers.h"

namespace kelp {

FishLayer* FishLayer::create() { return engine::createAutoreleased<FishLayer>(); }
BulletLayer* BulletLayer::create() { return engine::createAutoreleased<BulletLayer>(); }
CWater* CWater::create() { return engine::createAutoreleased<CWater>(); }
BroadcastLayer* BroadcastLayer::create() { return engine::createAutoreleased<BroadcastLayer>(); }

}  // namespace kelp
