// The game in a real window (the test command gives the suite a virtual display): `kelp` plays a
// few seconds with the autoplayer against its embedded server, drawing every frame in the window,
// and the shell's mouse input reaches the scene through the window system.
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "platform/desktop/shell/Shell.h"
#include "tests/e2e/front/ProgramRun.h"
#include "tests/platform/shell/ClickScene.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

#define SKIP_WITHOUT_DISPLAY() \
    if (!haveDisplay()) GTEST_SKIP() << "no display (the test command starts Xvfb; none could be started here)"

// A real window: no video driver forced by an earlier test of the process, and no sound card.
struct WindowEnvironment {
    testsupport::ScopedEnv video{"SDL_VIDEODRIVER", nullptr};
    testsupport::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

TEST(WindowPlay, KelpPlaysInAWindowAndPicturesItsScreens) {
    SKIP_WITHOUT_DISPLAY();
    WindowEnvironment environment;
    testsupport::TempDir temp("kelp-window");
    const std::string& dir = temp.path();
    e2e::ProgramRun kelp(KELP_PATH, {"--autoplay", "--seconds", "6", "--data-dir", dir, "--screenshot", dir + "last.png"},
                         dir + "kelp.log");
    ASSERT_TRUE(kelp.started());
    EXPECT_EQ(kelp.wait(60s), 0) << kelp.output();
    EXPECT_NE(kelp.output().find("autoplay: signed in as"), std::string::npos) << kelp.output();
    std::ifstream log(dir + "kelp.log");
    std::stringstream logText;
    logText << log.rdbuf();
    EXPECT_NE(logText.str().find("renderer: SDL window"), std::string::npos) << "not drawn in a window";
    std::string why;
    EXPECT_TRUE(e2e::isLivelyPicture(dir + "last.png", &why)) << why;
    EXPECT_TRUE(e2e::isLivelyPicture(dir + "autoplay-2-hall.png", &why)) << why;
}

TEST(WindowPlay, TheMouseReachesTheSceneThroughARealWindow) {
    SKIP_WITHOUT_DISPLAY();
    WindowEnvironment environment;
    engine::Director::getInstance()->reset();
    kelp::shell::ShellOptions options;
    options.fast = true;
    options.frames = 6;
    kelp::shell::Shell windowed(options);
    ASSERT_TRUE(windowed.open());
    int clicks = 0;
    kelp::shell::ShellCallbacks callbacks;
    callbacks.start = [&] { platformtest::runClickScene(&clicks); };
    EXPECT_EQ(windowed.run(callbacks), 0);
    EXPECT_EQ(clicks, 1);
    engine::Director::getInstance()->reset();
}

}  // namespace
