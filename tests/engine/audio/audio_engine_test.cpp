/*
 * Tests the audio interface through its two back ends. The null one keeps a record of calls and
 * mirrors the playing state, and the SDL one plays a generated tone through SDL's dummy driver.
 * The back end is picked when the shared instance is first asked for, so a test sets the
 * environment, destroys the old instance if there may be one, and only then calls getInstance. The
 * fixture points file lookup at a temporary directory and tears both singletons down afterwards,
 * so no choice or search path reaches the next test.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/audio/sdl/SdlAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using engine::AudioEngine;
using engine::NullAudioEngine;

namespace {

using testsupport::ScopedEnv;

// A tenth of a second of a quiet 16-bit mono tone.
std::string waveFile() {
    // 2205 samples at 22050 per second are 0.1 s, and at 2 bytes each they fill 4410 bytes.
    const uint32_t rate = 22050, samples = 2205, dataBytes = samples * 2;
    std::string bytes;
    // WAV fields are little-endian, so the low byte is written first whatever the byte order of
    // the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<char>(v >> (8 * i))); };
    bytes += "RIFF";
    // The RIFF size counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header, 36 in all, plus the samples. Here that is 4446.
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame and bits per sample. They must agree with one
    // another: one channel of 16 bits is 2 bytes, so 44100 bytes a second.
    u32(rate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    // A square wave with a period of 50 samples, which is 441 Hz. The level of 1000 is low against
    // the 16-bit limit of 32767.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 50) < 25 ? 1000 : -1000));
    return bytes;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({dir.path()}); }
    void TearDown() override {
        // The engine goes first, while the file lookup and the temporary directory, a member that
        // outlives TearDown, are still there.
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    testsupport::TempDir dir;
};

TEST_F(AudioEngineTest, TheNullBackEndRecordsEveryCallInOrder) {
    NullAudioEngine* audio = NullAudioEngine::install();
    ASSERT_EQ(AudioEngine::getInstance(), audio);

    audio->preloadBackgroundMusic("music/room.mp3");
    audio->playBackgroundMusic("music/room.mp3");
    const int click = audio->playEffect("sounds/click.wav");
    // The effect loops, so it stays in the list of looping effects until it is stopped by the id
    // returned here. The last two arguments come back as pan and gain.
    const int wheel = audio->playEffect("sounds/wheel.wav", true, 1.0f, -0.5f, 0.8f);
    // Volumes are limited to 1, and the record keeps the limited value, not the 1.5 passed in.
    audio->setEffectsVolume(1.5f);
    audio->setBackgroundMusicVolume(0.25f);
    audio->pauseAll();
    EXPECT_TRUE(audio->isPaused());
    // Pausing holds the music without ending it, so it still counts as playing until it is
    // stopped.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->resumeAll();
    audio->stopEffect(wheel);
    audio->stopBackgroundMusic(true);

    EXPECT_EQ(audio->callTexts(), (std::vector<std::string>{
                                      "preloadBackgroundMusic music/room.mp3",
                                      "playBackgroundMusic music/room.mp3 loop",
                                      "playEffect sounds/click.wav",
                                      "playEffect sounds/wheel.wav loop",
                                      "setEffectsVolume 1",
                                      "setBackgroundMusicVolume 0.25",
                                      "pauseAll",
                                      "resumeAll",
                                      "stopEffect " + std::to_string(wheel),
                                      "stopBackgroundMusic release",
                                  }));
    EXPECT_NE(click, AudioEngine::kInvalidEffectId);
    EXPECT_GT(wheel, click);
    // Index 3 is the wheel, after the preload, the music and the click. Pan and gain are read from
    // the record because its text form leaves them out.
    EXPECT_FLOAT_EQ(audio->calls()[3].pan, -0.5f);
    EXPECT_FLOAT_EQ(audio->calls()[3].gain, 0.8f);
    EXPECT_EQ(audio->count("playEffect"), 2);
    EXPECT_FALSE(audio->isPaused());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->loopingEffects().empty());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.25f);

    audio->playEffect("sounds/loop.wav", true);
    audio->playBackgroundMusic("music/game.mp3");
    EXPECT_EQ(audio->currentMusic(), "music/game.mp3");
    audio->stopAll();
    EXPECT_TRUE(audio->loopingEffects().empty());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, ChoosesTheNullBackEndWhenAskedOrWithoutADevice) {
    struct Case {
        const char* name;
        const char* kelpAudio;
        const char* sdlDriver;
    };
    // In the first case the dummy driver would work, so only the request can lead to the null back
    // end. In the second nothing is requested and the driver name does not exist, so opening the
    // device fails.
    for (const Case& c : {Case{"asked for", "null", "dummy"}, Case{"no device", nullptr, "no-such-driver"}}) {
        ScopedEnv audio("KELP_AUDIO", c.kelpAudio);
        ScopedEnv driver("SDL_AUDIODRIVER", c.sdlDriver);
        engine::ScopedLogCapture log;
        // An instance that already exists would be returned as it is, so it has to go before the
        // new environment can have an effect.
        AudioEngine::destroyInstance();
        EXPECT_STREQ(AudioEngine::getInstance()->backendName(), "null") << c.name;
        // Falling back to silence is reported, and just once, so that missing sound can be traced
        // in the log.
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
}

TEST_F(AudioEngineTest, TheSdlBackEndPlaysThroughAnOpenDevice) {
    // SDL's dummy driver mixes without hardware, so the real back end runs on any machine.
    ScopedEnv audio("KELP_AUDIO", nullptr);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    dir.write("sounds/tone.wav", waveFile());
    AudioEngine* engine = AudioEngine::getInstance();
    ASSERT_STREQ(engine->backendName(), "sdl");
    auto* sdl = static_cast<engine::SdlAudioEngine*>(engine);

    // The tone is only 0.1 s long. Looping keeps it on its channel, so the lookup cannot fail
    // because the sound has already run out.
    const int looping = sdl->playEffect("sounds/tone.wav", true);
    ASSERT_NE(looping, AudioEngine::kInvalidEffectId);
    EXPECT_GE(sdl->channelOfEffect(looping), 0);
    sdl->stopEffect(looping);
    EXPECT_EQ(sdl->channelOfEffect(looping), -1);

    // A message logged once per key may have been used up earlier in the same process. Clearing
    // the keys lets the first failure be seen, and the second must then stay quiet.
    engine::resetLogOnceKeys();
    engine::ScopedLogCapture log;
    EXPECT_EQ(sdl->playEffect("sounds/missing.wav"), AudioEngine::kInvalidEffectId);
    EXPECT_EQ(sdl->playEffect("sounds/missing.wav"), AudioEngine::kInvalidEffectId);
    EXPECT_EQ(log.count("missing.wav"), 1);

    sdl->playBackgroundMusic("sounds/tone.wav");
    EXPECT_TRUE(sdl->isBackgroundMusicPlaying());
    sdl->pauseAll();
    EXPECT_TRUE(sdl->isBackgroundMusicPlaying());  // paused music still counts
    sdl->resumeAll();
    // The lower limit is 0, so a negative volume means silence.
    sdl->setEffectsVolume(-2.0f);
    EXPECT_FLOAT_EQ(sdl->getEffectsVolume(), 0.0f);
    sdl->stopAll();
    EXPECT_FALSE(sdl->isBackgroundMusicPlaying());
    sdl->unloadEffect("sounds/tone.wav");
}

}  // namespace
