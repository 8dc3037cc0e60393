/*
 * Plays sounds through SDL_mixer. Names are resolved to full paths, which key the two caches
 * chunks_ and music_, so different names for one file share its data; the caches own that data
 * until it is unloaded or the engine goes. effects_ maps our ids to mixer channels. The mixer
 * reuses channels once a sound ends, so an entry is checked against the channel's present chunk
 * before it is acted on.
 */
#include "engine/audio/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// Serves both to allocate the channels and to scan them in unloadEffect, so the two stay in step.
constexpr int kChannels = 32;

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// The file of a sound, or empty (logged once per name) when it is nowhere.
std::string resolve(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) logOnce("audio:" + path, LogLevel::Warn, "audio: sound file " + path + " not found");
    return full;
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open(std::string* reason) {
    auto fail = [&](const char* what) {
        if (reason != nullptr) *reason = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Balances the SDL_InitSubSystem above; no engine exists yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("audio device");
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // WAV needs nothing; a missing codec shows when a file fails
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine());
}

SdlAudioEngine::~SdlAudioEngine() {
    // Playback stops before the data it reads is freed, and the data is freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : music_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns a chunk that stays owned by chunks_, or null. A failed load is not cached, so a later
// call tries the file again, though the warning comes only once.
Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& path) {
    const std::string full = resolve(path);
    if (full.empty()) return nullptr;
    if (auto it = chunks_.find(full); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (chunk == nullptr) {
        logOnce("audio:" + full, LogLevel::Warn, "audio: cannot decode " + full + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[full] = chunk;
    return chunk;
}

Mix_Music* SdlAudioEngine::musicFor(const std::string& path) {
    const std::string full = resolve(path);
    if (full.empty()) return nullptr;
    if (auto it = music_.find(full); it != music_.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(full.c_str());
    if (music == nullptr) {
        logOnce("audio:" + full, LogLevel::Warn, "audio: cannot decode " + full + ": " + Mix_GetError());
        return nullptr;
    }
    music_[full] = music;
    return music;
}

void SdlAudioEngine::forgetEndedEffects() {
    for (auto it = effects_.begin(); it != effects_.end();) {
        const PlayingEffect& effect = it->second;
        // A channel may be busy with a newer sound, so the chunk has to match too. Paused channels
        // count as playing and keep their entries.
        const bool playing = Mix_Playing(effect.channel) != 0 && Mix_GetChunk(effect.channel) == effect.chunk;
        it = playing ? std::next(it) : effects_.erase(it);
    }
}

int SdlAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    // SDL_mixer has no pitch control; effects play at their own pitch.
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) return kInvalidEffectId;
    forgetEndedEffects();
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return kInvalidEffectId;  // every channel busy
    // If the channel last played this same chunk, the old entry would pass the chunk test and its
    // id would control the new sound, so it is dropped here.
    for (auto it = effects_.begin(); it != effects_.end();) {
        it = it->second.channel == channel ? effects_.erase(it) : std::next(it);
    }

    // Stored clamped with the effect, so that setEffectsVolume can work out the product again:
    // volume 0.5 with gain 0.5 gives 32 of 128.
    gain = clampVolume(gain);
    Mix_Volume(channel, mixerVolume(effectsVolume_ * gain));
    // Only the side turned away from gets quieter: pan 0.5 gives left 128 and right 255, pan -1
    // gives right 0. Infinite or not-a-number values play centred.
    const float side = std::isfinite(pan) ? std::fmax(-1.0f, std::fmin(1.0f, pan)) : 0.0f;
    const auto left = static_cast<Uint8>(side > 0 ? std::lround(255 * (1 - side)) : 255);
    const auto right = static_cast<Uint8>(side < 0 ? std::lround(255 * (1 + side)) : 255);
    Mix_SetPanning(channel, left, right);

    const int id = nextEffectId();
    effects_[id] = PlayingEffect{channel, chunk, gain};
    return id;
}

int SdlAudioEngine::channelOfEffect(int id) const {
    auto it = effects_.find(id);
    if (it == effects_.end()) return -1;
    const PlayingEffect& effect = it->second;
    if (Mix_Playing(effect.channel) == 0 || Mix_GetChunk(effect.channel) != effect.chunk) return -1;
    return effect.channel;
}

void SdlAudioEngine::stopEffect(int id) {
    // Halts only while the channel still plays this effect's chunk; otherwise a later sound on the
    // same channel would be cut off.
    if (channelOfEffect(id) >= 0) Mix_HaltChannel(effects_[id].channel);
    effects_.erase(id);
}

void SdlAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    effects_.clear();
}

void SdlAudioEngine::preloadEffect(const std::string& path) { chunkFor(path); }

void SdlAudioEngine::unloadEffect(const std::string& path) {
    // Looks the path up directly rather than through resolve(), so unloading a file that is
    // nowhere logs no warning.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = chunks_.find(full);
    if (it == chunks_.end()) return;
    for (auto effect = effects_.begin(); effect != effects_.end();) {
        if (effect->second.chunk != it->second) {
            ++effect;
            continue;
        }
        // The channel may have moved on to another sound, which must go on playing.
        if (Mix_GetChunk(effect->second.channel) == it->second) Mix_HaltChannel(effect->second.channel);
        effect = effects_.erase(effect);
    }
    // Also channels playing it that our record no longer knows of: the chunk must be silent to go.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // Comes before loading, so a missing or unreadable file leaves silence rather than the
    // previous piece.
    Mix_HaltMusic();
    Mix_Music* music = musicFor(path);
    // Kept as the full path because that is the key stopBackgroundMusic needs to find the data in
    // music_.
    currentMusic_ = music == nullptr ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    if (music == nullptr) return;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // The music count is the number of plays, so 1 means once, whereas Mix_PlayChannel counts
    // repeats and takes 0 for once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logWarn("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
        currentMusic_.clear();
    }
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    // Frees only the current piece; other preloaded music stays in the cache.
    if (releaseData && !currentMusic_.empty()) {
        if (auto it = music_.find(currentMusic_); it != music_.end()) {
            Mix_FreeMusic(it->second);
            music_.erase(it);
        }
    }
    currentMusic_.clear();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0; }

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) { musicFor(path); }

void SdlAudioEngine::pauseAll() {
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioEngine::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void SdlAudioEngine::stopAll() {
    stopAllEffects();
    Mix_HaltMusic();
    currentMusic_.clear();
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    // Stale entries go first, or the volume of an ended effect would be applied to whatever now
    // plays on its channel.
    forgetEndedEffects();
    for (const auto& [id, effect] : effects_) Mix_Volume(effect.channel, mixerVolume(effectsVolume_ * effect.gain));
}

}  // namespace engine
