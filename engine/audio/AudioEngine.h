// AudioEngine: the engine's sound interface — effects by file with an id each, one piece of
// background music, preloading, pause / resume of everything and the two volumes. Back ends:
// null/ (records every call, for tests and machines without sound) and sdl/ (SDL2_mixer).
// Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    // Returned by playEffect when nothing plays (a missing or unreadable file).
    static constexpr int kInvalidEffectId = 0;

    // The process's audio engine, chosen on first use: the null back end when the environment
    // says KELP_AUDIO=null, else SDL_mixer when an audio device opens, else the null back end
    // (with one log line).
    static AudioEngine* getInstance();
    // Puts a back end in place (tests install a NullAudioEngine); returns it.
    static AudioEngine* setInstance(std::unique_ptr<AudioEngine> engine);
    // Closes the audio engine; the next getInstance() chooses again.
    static void destroyInstance();

    virtual ~AudioEngine() = default;

    // Which back end this is: "null" or "sdl".
    virtual const char* backendName() const = 0;

    // Plays an effect (resolved through the search paths) and returns its id, unique for the
    // process; `pan` -1 (left) … 1 (right), `gain` 0 … 1 on top of the effects volume.
    virtual int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                           float gain = 1.0f) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    // Starts a piece of music in place of the current one; it loops unless told otherwise.
    virtual void playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    // Stops the music; its data stays loaded unless `releaseData`.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    // True from playBackgroundMusic until the music is stopped (paused music counts as playing).
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadBackgroundMusic(const std::string& path) = 0;

    // Pauses or resumes the music and every effect (the application going to the background).
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Stops the music and every effect.
    virtual void stopAll() = 0;

    // Volumes from 0 to 1; values outside are clamped.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

protected:
    // A fresh effect id (ids stay unique across back ends within the process).
    static int nextEffectId();
    // Clamps to 0 … 1; not-a-number becomes 0.
    static float clampVolume(float volume);
};

// Chooses a back end as getInstance() does, without installing it.
std::unique_ptr<AudioEngine> createAudioEngine();

}  // namespace engine
