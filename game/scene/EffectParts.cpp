/*
 * Thin helpers over the sound manager, the animation cache and the C library, so that callers need
 * only a name or a number.
 */
#include "game/scene/EffectParts.h"

#include "audio/SoundManager.h"
#include "engine/actions/Animate.h"
#include "engine/resources/AnimationCache.h"

#include <cstdio>
#include <cstdlib>

namespace kelp {

void playEffect(const char* name) { SoundManager::shared()->play(name, AUDIO_EFFECT); }

engine::Animate* animateNamed(const std::string& name) {
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    return animation ? engine::Animate::create(animation) : nullptr;
}

// The format must take exactly one int; a result longer than 63 characters is cut.
std::string numberedName(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

int scatter() { return std::rand() % 100; }

}  // namespace kelp
