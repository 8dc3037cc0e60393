// Small pieces the reward displays and panels share: a world point shown on screen, a sound effect
// by name, a frame animation of the cache played on a sprite, a numbered picture's name and the
// random scatter of a drop.
#pragma once

#include "engine/base/Geometry.h"
#include "game/world/MovePath.h"

#include <string>

namespace engine {
class Animate;
}

namespace kelp {

// A world point (y down) in screen coordinates (y up).
inline engine::Vec2 screenPoint(SPoint world) { return {world.x, 720.0f - world.y}; }

void playEffect(const char* name);

// One play of an animation of the cache; null when the cache has no such animation.
engine::Animate* animateNamed(const std::string& name);

// A name of a numbered family ("face_%d.png") for its number n.
std::string numberedName(const char* format, int n);

// A uniform whole number 0 … 99: where a drop scatters around the fish.
int scatter();

}  // namespace kelp
