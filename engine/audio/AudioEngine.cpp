/*
 * Holds the process's single audio engine in one slot, which getInstance fills on demand and
 * setInstance or destroyInstance empties. Emptying it destroys the engine, so pointers handed out
 * earlier are dead after either call.
 */
#include "engine/audio/AudioEngine.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/audio/sdl/SdlAudioEngine.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

}  // namespace

std::unique_ptr<AudioEngine> createAudioEngine() {
    const char* choice = std::getenv("KELP_AUDIO");
    if (choice != nullptr && std::strcmp(choice, "null") == 0) {
        logInfo("audio: KELP_AUDIO=null, sounds are recorded, not played");
        return std::make_unique<NullAudioEngine>();
    }
    std::string reason;
    if (auto sdl = SdlAudioEngine::open(&reason)) return sdl;
    logWarn("audio: no audio device (%s), sounds are recorded, not played", reason.c_str());
    return std::make_unique<NullAudioEngine>();
}

AudioEngine* AudioEngine::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance = createAudioEngine();
    return instance.get();
}

AudioEngine* AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    auto& instance = instanceSlot();
    instance.reset();  // close the old device before a new one may open
    instance = std::move(engine);
    return instance.get();
}

void AudioEngine::destroyInstance() { instanceSlot().reset(); }

int AudioEngine::nextEffectId() {
    // Starts at the invalid id and increments before returning, so the first effect gets 1.
    static int next = kInvalidEffectId;
    return ++next;
}

float AudioEngine::clampVolume(float volume) {
    // The negated test also catches not-a-number, which `volume <= 0.0f` would let through to the
    // next line, where it would come out as 1.
    if (!(volume > 0.0f)) return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

}  // namespace engine
