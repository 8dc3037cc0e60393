/*
 * Defines the named colours and converts float colours to bytes, one channel at a time.
 */
#include "engine/base/Color.h"

#include <cmath>

namespace engine {

namespace {
uint8_t toByte(float f) {
    if (!(f > 0)) return 0;  // also NaN
    if (f >= 1) return 255;
    // Rounds to nearest rather than truncating: 0.5 gives 127.5 and so 128. The checks above keep
    // the product within 0 to 255, so the cast cannot wrap.
    return static_cast<uint8_t>(std::lround(f * 255.0f));
}
}  // namespace

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color3B Color3B::MAGENTA(255, 0, 255);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::TRANSPARENT(0, 0, 0, 0);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);

Color4B::Color4B(const Color4F& f) : r(toByte(f.r)), g(toByte(f.g)), b(toByte(f.b)), a(toByte(f.a)) {}

}  // namespace engine
