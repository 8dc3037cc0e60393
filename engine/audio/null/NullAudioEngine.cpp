/*
 * Turns each sound request into an entry in calls_ and updates a small model of what would be
 * sounding: music_, paused_, the volumes and the looping effects. One-shot effects are recorded
 * but not tracked, as nothing here ever ends them. The record and the model are separate, so
 * clearing the calls leaves the state as it was.
 */
#include "engine/audio/null/NullAudioEngine.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

std::string formatVolume(float volume) {
    char text[32];
    // %g drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give "0.500000".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(volume));
    return text;
}

}  // namespace

std::string NullAudioEngine::Call::text() const {
    if (op == "stopEffect") return op + " " + std::to_string(id);
    if (op == "setBackgroundMusicVolume" || op == "setEffectsVolume") return op + " " + formatVolume(value);
    std::string line = op;
    if (!path.empty()) line += " " + path;
    // The same flag means two things, so the operation picks the word.
    if (flag) line += op == "stopBackgroundMusic" ? " release" : " loop";
    return line;
}

NullAudioEngine* NullAudioEngine::install() {
    return static_cast<NullAudioEngine*>(AudioEngine::setInstance(std::make_unique<NullAudioEngine>()));
}

// The reference points into calls_ and holds only until the next record(), which may move the
// vector's storage; callers fill in the details at once.
NullAudioEngine::Call& NullAudioEngine::record(const std::string& op, const std::string& path) {
    calls_.push_back(Call{op, path});
    return calls_.back();
}

int NullAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Call& call = record("playEffect", path);
    call.flag = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // An empty path is still recorded, with id 0, but uses up no effect id.
    if (path.empty()) return kInvalidEffectId;
    call.id = nextEffectId();
    if (loop) loopingEffects_.insert(call.id);
    return call.id;
}

void NullAudioEngine::stopEffect(int id) {
    record("stopEffect").id = id;
    // Unknown or already stopped ids are harmless here, and the call is recorded all the same.
    loopingEffects_.erase(id);
}

void NullAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    loopingEffects_.clear();
}

void NullAudioEngine::preloadEffect(const std::string& path) { record("preloadEffect", path); }
void NullAudioEngine::unloadEffect(const std::string& path) { record("unloadEffect", path); }

void NullAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path).flag = loop;
    // An empty path counts as no music, since isBackgroundMusicPlaying only tests for a non-empty
    // name.
    music_ = path;
}

void NullAudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic").flag = releaseData;
    music_.clear();
}

void NullAudioEngine::preloadBackgroundMusic(const std::string& path) { record("preloadBackgroundMusic", path); }

void NullAudioEngine::pauseAll() {
    record("pauseAll");
    paused_ = true;
}

void NullAudioEngine::resumeAll() {
    record("resumeAll");
    paused_ = false;
}

void NullAudioEngine::stopAll() {
    record("stopAll");
    music_.clear();
    loopingEffects_.clear();
}

void NullAudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before recording, so a request for 1.5 shows as 1 in the record.
    musicVolume_ = clampVolume(volume);
    record("setBackgroundMusicVolume").value = musicVolume_;
}

void NullAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume").value = effectsVolume_;
}

std::vector<std::string> NullAudioEngine::callTexts() const {
    std::vector<std::string> texts;
    texts.reserve(calls_.size());
    for (const auto& call : calls_) texts.push_back(call.text());
    return texts;
}

int NullAudioEngine::count(const std::string& op) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == op; }));
}

}  // namespace engine
