// The one place that plays music and sound effects. Callers name a sound ("click", "room" ...)
// and say whether it is music or an effect; the tables "sounds.plist" and "music.plist" map the
// names to files. One piece of music loops at a time; the two volumes and the two switches (music
// on / off, effects on / off) are kept in the settings.
#pragma once

#include <string>
#include <unordered_map>

enum AUDIO_TYPE { AUDIO_EFFECT = 0, AUDIO_MUSIC = 1 };

class SoundManager {
public:
    // Made and initialised on first use: loads the tables, preloads the music, plays "room" and
    // applies the stored volumes.
    static SoundManager* shared();
    static void purge();

    // An empty or unknown name plays nothing; the music already playing is not restarted.
    void play(const std::string& name, AUDIO_TYPE type);
    // Stops the effect of that name last played (a warning cut short); nothing when none plays.
    void stopEffect(const std::string& name);
    // Stops the music; the next play of any music starts it again.
    void stopMusic();
    // Stops the music and every effect.
    void stopAll();
    // The application going to the background and coming back.
    void pause();
    void resume();

    void setMusicVolume(float volume);
    void setSoundVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    float getSoundVolume() const { return soundVolume_; }
    // A switched-off music plays silently (its volume is kept for when it is on again); switched-off
    // effects are not played at all.
    void setMusicEnabled(bool enabled);
    void setSoundEnabled(bool enabled);
    bool isMusicEnabled() const { return musicOn_; }
    bool isSoundEnabled() const { return soundOn_; }
    // Writes both volumes ("music", "sound") and both switches to the stored settings.
    void saveSettings();

    const std::string& currentMusicFile() const { return currentMusic_; }

private:
    SoundManager() = default;
    void init();

    std::unordered_map<std::string, std::string> effects_;
    std::unordered_map<std::string, std::string> music_;
    std::string currentMusic_;
    std::unordered_map<std::string, int> lastEffectIds_;
    float musicVolume_ = 1.0f;
    float soundVolume_ = 1.0f;
    bool musicOn_ = true;
    bool soundOn_ = true;
};

// Stored-settings keys of the two volumes.
inline constexpr const char* kMusicVolumeKey = "music";
inline constexpr const char* kSoundVolumeKey = "sound";
// Stored-settings keys of the two switches (booleans, on when absent).
inline constexpr const char* kMusicSwitchKey = "music_on";
inline constexpr const char* kSoundSwitchKey = "sound_on";
