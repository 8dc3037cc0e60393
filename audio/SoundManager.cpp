/*
 * Maps sound names to file paths from two tables and drives the audio engine with them, with one
 * current music track at a time. The chosen volumes and switches are kept apart from what the
 * engine is told: a channel switched off is sent volume 0 while its chosen volume is remembered,
 * so switching it on restores the level. Changes reach the stored settings only through
 * saveSettings.
 */
#include "audio/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

SoundManager* g_instance = nullptr;

std::unordered_map<std::string, std::string> loadTable(const char* file) {
    std::unordered_map<std::string, std::string> table;
    for (const auto& [name, path] : engine::FileUtils::getInstance()->getValueMapFromFile(file))
        table[name] = path.asString();
    return table;
}

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

}  // namespace

SoundManager* SoundManager::shared() {
    if (g_instance == nullptr) {
        g_instance = new SoundManager();
        g_instance->init();
    }
    return g_instance;
}

void SoundManager::purge() {
    delete g_instance;
    g_instance = nullptr;
}

void SoundManager::init() {
    effects_ = loadTable("sounds.plist");
    music_ = loadTable("music.plist");
    for (const auto& [name, path] : music_)
        audio()->preloadBackgroundMusic(path);
    // Starts the track whatever the music switch says; when music is off, the volume set below
    // silences it, and switching music on later needs only a volume change.
    play("room", AUDIO_MUSIC);
    auto* settings = engine::UserDefault::getInstance();
    // Both switches must be read before the volumes are set, because the volume setters consult
    // them.
    musicOn_ = settings->getBoolForKey(kMusicSwitchKey, true);
    soundOn_ = settings->getBoolForKey(kSoundSwitchKey, true);
    setMusicVolume(settings->getFloatForKey(kMusicVolumeKey, 1.0f));
    setSoundVolume(settings->getFloatForKey(kSoundVolumeKey, 1.0f));
}

void SoundManager::play(const std::string& name, AUDIO_TYPE type) {
    if (name.empty())
        return;
    if (type == AUDIO_EFFECT) {
        if (!soundOn_) return;
        const auto found = effects_.find(name);
        // A repeat of the same name overwrites the id, so stopEffect reaches only the latest one
        // started.
        if (found != effects_.end())
            lastEffectIds_[name] = audio()->playEffect(found->second, false, 1.0f, 0.0f, 1.0f);
        return;
    }
    const auto found = music_.find(name);
    // Asking for the current track lets it run on instead of restarting it, and an unknown name
    // leaves the music as it is.
    if (found == music_.end() || found->second == currentMusic_)
        return;
    currentMusic_ = found->second;
    audio()->stopBackgroundMusic(false);
    audio()->playBackgroundMusic(currentMusic_, true);
}

void SoundManager::stopEffect(const std::string& name) {
    const auto found = lastEffectIds_.find(name);
    if (found == lastEffectIds_.end()) return;
    if (found->second != engine::AudioEngine::kInvalidEffectId) audio()->stopEffect(found->second);
    lastEffectIds_.erase(found);
}

void SoundManager::stopMusic() {
    audio()->stopBackgroundMusic(false);
    // Forgotten so that play can start the same track again; its comparison would otherwise skip
    // it.
    currentMusic_.clear();
}

void SoundManager::stopAll() {
    audio()->stopAll();
    currentMusic_.clear();
}

void SoundManager::pause() {
    audio()->pauseAll();
}

void SoundManager::resume() {
    audio()->resumeAll();
}

void SoundManager::setMusicVolume(float volume) {
    musicVolume_ = volume;
    // With music off, a request for 0.6 is remembered but 0 is sent; setMusicEnabled(true) then
    // sends the 0.6.
    audio()->setBackgroundMusicVolume(musicOn_ ? volume : 0.0f);
}

void SoundManager::setSoundVolume(float volume) {
    soundVolume_ = volume;
    audio()->setEffectsVolume(soundOn_ ? volume : 0.0f);
}

void SoundManager::setMusicEnabled(bool enabled) {
    musicOn_ = enabled;
    setMusicVolume(musicVolume_);
}

void SoundManager::setSoundEnabled(bool enabled) {
    // Besides the volume, this flag makes play skip new effects; effects already started are not
    // stopped here.
    soundOn_ = enabled;
    setSoundVolume(soundVolume_);
}

void SoundManager::saveSettings() {
    auto* settings = engine::UserDefault::getInstance();
    // The remembered volumes are saved, not the 0 sent while a switch is off, so a muted channel
    // keeps its level across restarts.
    settings->setFloatForKey(kMusicVolumeKey, musicVolume_);
    settings->setFloatForKey(kSoundVolumeKey, soundVolume_);
    settings->setBoolForKey(kMusicSwitchKey, musicOn_);
    settings->setBoolForKey(kSoundSwitchKey, soundOn_);
}
