// The `kelp` program: the game on the desktop. It reads the command line, prepares the data
// folder, the resources and the server to play against, opens the window (or runs headless) and
// drives the frame loop. `--demo` runs the engine demo instead of the game and prints its node
// tree at the end.
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/game/GameStartup.h"
#include "platform/desktop/shell/CommandLine.h"
#include "platform/desktop/shell/DemoScene.h"
#include "platform/desktop/shell/Shell.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace kelp::shell;
    const CommandLineResult parsed = parseCommandLine(argc, argv);
    if (parsed.stop) return kelp::options::finish("kelp", *parsed.stop);

    kelp::GameStartup game(parsed.options);
    ShellCallbacks callbacks;
    if (parsed.options.demo) {
        callbacks.start = [] { engine::Director::getInstance()->runWithScene(createDemoScene()); };
        callbacks.finish = [] {
            engine::Director* director = engine::Director::getInstance();
            if (engine::Scene* scene = director->getRunningScene()) {
                std::printf("after %llu frames:\n%s", static_cast<unsigned long long>(director->getTotalFrames()),
                            scene->describeTree().c_str());
            }
        };
    } else {
        std::string error;
        if (!game.prepare(&error)) {
            std::fprintf(stderr, "kelp: %s\n", error.c_str());
            return 1;
        }
        callbacks = game.callbacks();
    }

    Shell shell(parsed.options);
    if (!shell.open()) return 1;
    game.setFrameWriter([&shell](const std::string& path) { return shell.saveFrame(path); });
    const int status = shell.run(callbacks);
    engine::Director::getInstance()->reset();  // the scenes leave the screen before the process ends
    return status;
}
