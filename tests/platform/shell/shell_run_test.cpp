/*
 * Runs the shell's frame loop inside the test process and checks what ends it: a frame limit, an
 * amount of game time, a signal or a closed window. The headless tests go through runWith, which
 * builds a Shell, lets its start callback put a scene on the Director and returns the exit status;
 * the window test opens its shells itself. The Director is shared by the whole process, so it is
 * reset before and after each test.
 */
#include "platform/desktop/shell/Shell.h"
#include "tests/platform/shell/ClickScene.h"

#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "tests/support/ScopedEnv.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kelp::shell;

namespace {

class ShellRun : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        if (!screenshot.empty()) std::remove(screenshot.c_str());
    }
    // A headless, fast run of a scene painted one colour.
    int runWith(ShellOptions options, Shell** shellOut = nullptr) {
        // The options are a copy, so forcing these two leaves the caller's set unchanged and ready
        // for another run.
        options.headless = true;
        options.fast = true;
        // Kept in the fixture so that framesRun() can still be read after the run; the next
        // runWith destroys this shell.
        shell = std::make_unique<Shell>(options);
        if (shellOut) *shellOut = shell.get();
        ShellCallbacks callbacks;
        callbacks.start = [] {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create(engine::Color4B(200, 40, 10, 255)));
            engine::Director::getInstance()->runWithScene(scene);
        };
        return shell->run(callbacks);
    }

    std::unique_ptr<Shell> shell;
    std::string screenshot;
};

TEST_F(ShellRun, StopsAfterTheFramesOrTheGameTimeAsked) {
    engine::Director* director = engine::Director::getInstance();
    ShellOptions frames;
    frames.frames = 5;
    // The director's counter is compared as a difference, so its starting value does not matter.
    const uint64_t before = director->getTotalFrames();
    EXPECT_EQ(runWith(frames), 0);
    EXPECT_EQ(shell->framesRun(), 5u);
    EXPECT_EQ(director->getTotalFrames() - before, 5u);
    EXPECT_NE(director->getRunningScene(), nullptr);

    ShellOptions seconds;
    seconds.seconds = 0.5;  // twenty frames of 0.025 s
    EXPECT_EQ(runWith(seconds), 0);
    EXPECT_EQ(shell->framesRun(), 20u);
}

TEST_F(ShellRun, WritesTheLastFrameAsPng) {
    // The process id keeps test processes running side by side from sharing a file. Storing the
    // path in the fixture lets TearDown delete the picture even when an assertion ends the test
    // early.
    screenshot = ::testing::TempDir() + "kelp_shell_" + std::to_string(::getpid()) + ".png";
    ShellOptions options;
    options.frames = 2;
    options.screenshot = screenshot;
    ASSERT_EQ(runWith(options), 0);
    std::ifstream in(screenshot, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    ASSERT_TRUE(engine::decodeImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    // The painted colour (200, 40, 10, 255) in hexadecimal, packed as red, green, blue, alpha: C8
    // 28 0A FF.
    EXPECT_EQ(image.pixelAt(640, 360), 0xC8280AFFu);

    options.screenshot = ::testing::TempDir() + "no/such/folder/shot.png";
    EXPECT_EQ(runWith(options), 1);  // a screenshot that cannot be written is a failure
}

TEST_F(ShellRun, ASignalEndsTheLoop) {
    ShellOptions options;  // no limit: only the signal ends it
    Shell* running = nullptr;
    // Scheduled before the run starts and due after 0.1 s of game time. At 0.025 s a frame that
    // takes four frames, hence the lower bound on framesRun() below. The address of running serves
    // only as the timer's target.
    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) { Shell::requestStop(SIGTERM); }, &running, 0.1f, 0, 0.0f, false, "stop");
    // 128 plus the signal number is the status command shells report for a program ended by a
    // signal.
    EXPECT_EQ(runWith(options, &running), 128 + SIGTERM);
    EXPECT_GE(running->framesRun(), 4u);
}

// The window loop with SDL's dummy video driver: events queued before a frame reach the scene in
// that frame, and closing the window ends the run.
TEST_F(ShellRun, InAWindowTheMouseReachesTheScene) {
    // Set before open(), since SDL picks its video driver when video is initialised.
    testsupport::ScopedEnv video("SDL_VIDEODRIVER", "dummy");  // never a real window, display or not
    ShellOptions options;
    options.fast = true;
    options.frames = 4;
    Shell windowed(options);
    ASSERT_TRUE(windowed.open());
    int clicks = 0;
    ShellCallbacks callbacks;
    // The click is pushed from inside a frame and handled in a later one, so the limit of four
    // leaves it time to arrive.
    callbacks.start = [&] { platformtest::runClickScene(&clicks); };
    EXPECT_EQ(windowed.run(callbacks), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(windowed.framesRun(), 4u);

    options.frames = 100;
    Shell closing(options);
    ASSERT_TRUE(closing.open());
    callbacks.start = [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    EXPECT_EQ(closing.run(callbacks), 0);
    // The quit event is already queued when the loop begins, so it ends the run before the first
    // of the hundred frames.
    EXPECT_EQ(closing.framesRun(), 0u);
}

}  // namespace
