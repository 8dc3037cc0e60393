// NullAudioEngine: plays nothing and records every call in order, keeping the state a real back
// end would have (music playing, paused, volumes). Tests assert on its record; a machine without
// an audio device runs with it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class NullAudioEngine : public AudioEngine {
public:
    struct Call {
        std::string op;    // the method's name, e.g. "playEffect"
        std::string path;  // the file, for calls that take one
        bool flag = false; // loop, or releaseData for stopBackgroundMusic
        float value = 0;   // the volume (clamped) for the volume setters
        int id = 0;        // the effect id given or returned
        float pitch = 1, pan = 0, gain = 1;  // playEffect only

        // One line: "playEffect sounds/click.wav", "playEffect a.wav loop", "stopEffect 3",
        // "playBackgroundMusic music/room.mp3 loop", "stopBackgroundMusic release",
        // "setEffectsVolume 0.5", "pauseAll", ...
        std::string text() const;
    };

    // Installs a fresh null engine as the process's audio engine and returns it.
    static NullAudioEngine* install();

    const char* backendName() const override { return "null"; }

    // Defaults as in AudioEngine, so that calls through this type read the same.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    bool isBackgroundMusicPlaying() const override { return !music_.empty(); }
    void preloadBackgroundMusic(const std::string& path) override;

    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;

    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // The record.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callTexts() const;
    // How many calls of this method were made.
    int count(const std::string& op) const;
    void clearCalls() { calls_.clear(); }

    // The state.
    const std::string& currentMusic() const { return music_; }  // empty when none plays
    bool isPaused() const { return paused_; }
    // Looping effects started and not stopped.
    const std::set<int>& loopingEffects() const { return loopingEffects_; }

private:
    Call& record(const std::string& op, const std::string& path = "");

    std::vector<Call> calls_;
    std::string music_;
    bool paused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::set<int> loopingEffects_;
};

}  // namespace engine
