/*
 * Colours a sprite and schedules one callback under a fixed key that whitens it again; that
 * pending callback is the only record of a running tint, so start, stop and query all go through
 * the key.
 */
#include "game/scene/SpriteTint.h"

#include "engine/scene/Sprite.h"

#include <algorithm>

namespace kelp {

namespace {

constexpr const char* kTintKey = "colorBlend";

// Clamping first keeps out-of-range input from wrapping in the byte; adding 0.5 rounds: 0.5 gives
// 127.5 + 0.5 = 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void onStartColorBlend(engine::Sprite* sprite, float duration, float r, float g, float b, float /*a*/) {
    if (sprite == nullptr) return;
    sprite->setColor(engine::Color3B(channel(r), channel(g), channel(b)));
    if (sprite->isScheduled(kTintKey)) return;
    // Ticks of 1/60 s: the tint lasts duration × 60 of them.
    const float ticks = std::max(1.0f, duration * 60.0f);
    sprite->scheduleOnce([sprite](float) { sprite->setColor(engine::Color3B::WHITE); }, ticks / 60.0f, kTintKey);
}

void onStopColorBlend(engine::Sprite* sprite) {
    if (sprite == nullptr) return;
    sprite->unschedule(kTintKey);
    sprite->setColor(engine::Color3B::WHITE);
}

bool isColorBlending(const engine::Sprite* sprite) { return sprite != nullptr && sprite->isScheduled(kTintKey); }

}  // namespace kelp
