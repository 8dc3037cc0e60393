// SdlAudioEngine: the audio engine on SDL2_mixer. Effects are decoded once and kept by path;
// each playing effect has a mixer channel, and its id finds the channel again while it plays.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioEngine : public AudioEngine {
public:
    // Opens the default audio device; null (with the reason) when there is none.
    static std::unique_ptr<SdlAudioEngine> open(std::string* reason = nullptr);
    ~SdlAudioEngine() override;

    const char* backendName() const override { return "sdl"; }

    // Defaults as in AudioEngine, so that calls through this type read the same.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    bool isBackgroundMusicPlaying() const override;
    void preloadBackgroundMusic(const std::string& path) override;

    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;

    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // The mixer channel an effect plays on, or -1 when it has ended or been stopped.
    int channelOfEffect(int id) const;

private:
    struct PlayingEffect {
        int channel;
        Mix_Chunk* chunk;
        float gain;
    };

    SdlAudioEngine() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    void forgetEndedEffects();

    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::map<std::string, Mix_Music*> music_;   // by full path
    std::map<int, PlayingEffect> effects_;      // by effect id
    std::string currentMusic_;                  // full path of the music started last
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
