/*
 * Plays sounds by name through the SoundManager singleton and checks which calls reach a null
 * audio engine that records them. The fixture writes two small tables from names to files into a
 * temporary directory and installs the recording engine before a test first calls
 * SoundManager::shared(), because making the manager already preloads and starts music. The
 * manager, engine, settings and file lookup are singletons of the process, so they are torn down
 * around each test. Tests of saved settings make the manager again and look at what the new one
 * tells a new engine.
 */
#include "audio/SoundManager.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class SoundManagerTest : public ::testing::Test {
protected:
    // Leaves the manager unmade: the first shared() in a test makes it, so a test can still change
    // the files before that, as MissingTablesPlayNothing does.
    void SetUp() override {
        // The two tables share no name, which lets a test ask for an effect's name as music and
        // expect silence.
        write("sounds.plist", "<dict><key>click</key><string>sounds/click.wav</string>"
                              "<key>coin</key><string>sounds/coin.wav</string></dict>");
        write("music.plist", "<dict><key>room</key><string>music/room.ogg</string>"
                             "<key>fight</key><string>music/fight.ogg</string></dict>");
        // Drops the paths and settings an earlier test left in these singletons before the new
        // paths are set.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.path()});
        // Writable files go below the test's own directory, so one test's saved settings do not
        // reach the next.
        engine::FileUtils::getInstance()->setWritablePath(dir_.file("data"));
        engine::UserDefault::destroyInstance();
        SoundManager::purge();
        audio_ = engine::NullAudioEngine::install();
    }
    // Takes the singletons down from the top: the manager first, then the engine it plays through,
    // then settings and files.
    void TearDown() override {
        SoundManager::purge();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    // Adds the XML header and the plist element, so callers pass just the dict.
    void write(const std::string& name, const std::string& body) {
        dir_.write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>");
    }
    // The manager made again, as after a restart of the game (settings reloaded from their file).
    SoundManager* restart() {
        // The settings object must go too: kept in memory, it could hand unsaved volumes to the
        // new manager and hide a missing save. FileUtils stays, so the same directory is read
        // again. Pointers from an earlier shared() are stale after this; use the returned one.
        SoundManager::purge();
        engine::UserDefault::destroyInstance();
        audio_ = engine::NullAudioEngine::install();
        return SoundManager::shared();
    }
    int musicStarts() const { return audio_->count("playBackgroundMusic"); }

    testsupport::TempDir dir_{"kelp-sound"};
    // Borrowed: the engine goes with AudioEngine::destroyInstance(). restart() points this at a
    // new engine, whose call record starts afresh.
    engine::NullAudioEngine* audio_ = nullptr;
};

// Two preloads, one for each entry of music.plist, and one start, all caused by shared() alone.
TEST_F(SoundManagerTest, StartsByPreloadingTheMusicAndPlayingTheRoomLoop) {
    SoundManager* sound = SoundManager::shared();
    EXPECT_EQ(audio_->count("preloadBackgroundMusic"), 2);
    EXPECT_EQ(audio_->currentMusic(), "music/room.ogg");
    EXPECT_EQ(sound->currentMusicFile(), "music/room.ogg");
    EXPECT_EQ(musicStarts(), 1);
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);
}

// The room loop already runs when the test begins, so playing it twice more keeps the count at 1
// and "fight" makes it 2.
TEST_F(SoundManagerTest, PlayingTheSameMusicTwiceDoesNotRestartIt) {
    SoundManager* sound = SoundManager::shared();
    sound->play("room", AUDIO_MUSIC);
    sound->play("room", AUDIO_MUSIC);
    EXPECT_EQ(musicStarts(), 1);
    sound->play("fight", AUDIO_MUSIC);
    EXPECT_EQ(musicStarts(), 2);
    EXPECT_EQ(audio_->currentMusic(), "music/fight.ogg");
    EXPECT_TRUE(audio_->calls().back().flag);  // it loops
}

TEST_F(SoundManagerTest, EffectsPlayOnceAndUnknownNamesPlayNothing) {
    SoundManager* sound = SoundManager::shared();
    // Forgets the preloads and the first music start, so the single call expected below can be
    // just the click.
    audio_->clearCalls();
    sound->play("click", AUDIO_EFFECT);
    sound->play("", AUDIO_EFFECT);
    sound->play("missing", AUDIO_EFFECT);
    sound->play("click", AUDIO_MUSIC);  // an effect's name is not music
    sound->play("", AUDIO_MUSIC);
    ASSERT_EQ(audio_->calls().size(), 1u);
    const auto& call = audio_->calls()[0];
    EXPECT_EQ(call.op, "playEffect");
    EXPECT_EQ(call.path, "sounds/click.wav");
    // The flag of a play call says whether it loops: false for an effect, true for the music in
    // the test above.
    EXPECT_FALSE(call.flag);
    EXPECT_FLOAT_EQ(call.pitch, 1.0f);
    EXPECT_FLOAT_EQ(call.pan, 0.0f);
    EXPECT_FLOAT_EQ(call.gain, 1.0f);
}

TEST_F(SoundManagerTest, AnEffectIsStoppedByName) {
    SoundManager* sound = SoundManager::shared();
    sound->stopEffect("click");  // never played: nothing to stop
    EXPECT_EQ(audio_->count("stopEffect"), 0);
    sound->play("coin", AUDIO_EFFECT);
    sound->play("click", AUDIO_EFFECT);
    // The click is played last, so the newest recorded call carries its id; the coin played before
    // it must not be the one stopped.
    const int clickId = audio_->calls().back().id;
    sound->stopEffect("click");
    ASSERT_EQ(audio_->count("stopEffect"), 1);
    EXPECT_EQ(audio_->calls().back().id, clickId) << "only the effect of that name";
    sound->stopEffect("click");
    EXPECT_EQ(audio_->count("stopEffect"), 1) << "stopped once";
}

TEST_F(SoundManagerTest, StoppedMusicStartsAgainWhenPlayed) {
    SoundManager* sound = SoundManager::shared();
    sound->stopMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    sound->play("room", AUDIO_MUSIC);
    EXPECT_EQ(audio_->currentMusic(), "music/room.ogg");
    sound->stopAll();
    EXPECT_EQ(audio_->count("stopAll"), 1);
    sound->play("room", AUDIO_MUSIC);
    // One start from shared(), one after stopMusic() and one after stopAll(): both kinds of stop
    // must make the manager forget its current music, or playing "room" again would count as
    // already playing.
    EXPECT_EQ(musicStarts(), 3);
}

TEST_F(SoundManagerTest, PauseAndResumeCoverMusicAndEffects) {
    SoundManager* sound = SoundManager::shared();
    sound->play("coin", AUDIO_EFFECT);
    sound->pause();
    EXPECT_TRUE(audio_->isPaused());
    sound->resume();
    EXPECT_FALSE(audio_->isPaused());
    EXPECT_EQ(audio_->currentMusic(), "music/room.ogg");
    EXPECT_EQ(musicStarts(), 1);  // the music resumes, it is not started again
}

TEST_F(SoundManagerTest, VolumesSurviveARestartOnceSaved) {
    SoundManager* sound = SoundManager::shared();
    sound->setMusicVolume(0.25f);
    sound->setSoundVolume(0.0f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.0f);

    // Volumes reach the engine at once but the file only through saveSettings(), so the 0.25 set
    // above is gone.
    sound = restart();  // not saved: the defaults again
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 1.0f);

    sound->setMusicVolume(0.25f);
    sound->setSoundVolume(0.0f);
    sound->saveSettings();
    sound = restart();
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 0.25f);
    // A saved 0 must come back as 0 and not be taken for a missing value, which would give the
    // default of 1.
    EXPECT_FLOAT_EQ(sound->getSoundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.0f);
}

TEST_F(SoundManagerTest, SwitchedOffSoundsStaySilentAndTheSwitchesSurviveARestart) {
    SoundManager* sound = SoundManager::shared();
    sound->setMusicVolume(0.6f);
    sound->setMusicEnabled(false);
    sound->setSoundEnabled(false);
    // Switching music off sets the engine's volume to 0 and leaves the manager's own 0.6 alone.
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(sound->getMusicVolume(), 0.6f) << "the volume is kept for when the music is on again";
    const int effects = audio_->count("playEffect");
    sound->play("click", AUDIO_EFFECT);
    EXPECT_EQ(audio_->count("playEffect"), effects);
    sound->saveSettings();

    sound = restart();
    EXPECT_FALSE(sound->isMusicEnabled());
    EXPECT_FALSE(sound->isSoundEnabled());
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.0f);
    sound->setMusicEnabled(true);
    // The 0.6 was saved while the music was off, so the file has to hold volume and switch
    // separately; saving the engine's volume would bring back 0.
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.6f);
}

TEST_F(SoundManagerTest, MissingTablesPlayNothing) {
    // Must come before shared(), which starts the room loop from these tables when it makes the
    // manager.
    std::filesystem::remove(dir_.file("sounds.plist"));
    std::filesystem::remove(dir_.file("music.plist"));
    SoundManager* sound = SoundManager::shared();
    sound->play("click", AUDIO_EFFECT);
    sound->play("room", AUDIO_MUSIC);
    EXPECT_EQ(audio_->count("playEffect"), 0);
    // Not even the loop that normally starts with the manager.
    EXPECT_EQ(musicStarts(), 0);
}

}  // namespace
