// The `kelp` program: the game on the desktop. It reads the command line, opens the window (or
// runs headless) and drives the frame loop. Until the game's start-up is wired in, every launch
// runs the engine demo; `--demo` keeps asking for it afterwards.
#include "engine/scene/Director.h"
#include "platform/desktop/shell/CommandLine.h"
#include "platform/desktop/shell/DemoScene.h"
#include "platform/desktop/shell/Shell.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace kelp::shell;
    const CommandLineResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "kelp: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    Shell shell(parsed.options);
    if (!shell.open()) return 1;
    ShellCallbacks callbacks;
    callbacks.start = [] { engine::Director::getInstance()->runWithScene(createDemoScene()); };
    const int status = shell.run(callbacks);
    engine::Director::getInstance()->reset();  // the scenes leave the screen before the process ends
    return status;
}
