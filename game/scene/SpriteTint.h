// The tint the game adds to the engine's sprites for hit flashes: the sprite is drawn in a colour
// for a while, then in its normal colours again. A start while a tint runs only replaces the
// colour (the tint still ends when the first one would); a stop restores the colours at once.
#pragma once

namespace engine {
class Sprite;
}

namespace kelp {

// Tints for `duration` seconds (60 ticks of 1/60 s per second) with the channels r, g, b in 0 … 1;
// `a` is carried for the callers and does not change the sprite's opacity.
void onStartColorBlend(engine::Sprite* sprite, float duration, float r, float g, float b, float a);
void onStopColorBlend(engine::Sprite* sprite);
// Whether a tint runs on the sprite.
bool isColorBlending(const engine::Sprite* sprite);

}  // namespace kelp
