// The game's named frame animations, loaded once while the resources load: "animations.plist"
// lists animation files by base name (each base name + ".plist" an array of animation records),
// and "lightAni.plist" is itself such an array. A record names the animation, the printf pattern
// of its frame names, the seconds of one delay unit, and its frames as "index,units" texts.
#pragma once

#include "engine/base/Value.h"

#include <string>

namespace kelp {

// Loads both files into the engine's animation cache; returns how many animations were stored.
int loadGameAnimations();
// One array of animation records (already read); frames missing from the sprite-frame cache are
// skipped and an animation left without frames is not stored. Returns how many were stored.
int addAnimationRecords(const engine::ValueVector& records);

}  // namespace kelp
