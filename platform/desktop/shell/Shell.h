// The `kelp` program's window loop: opens a window (or none with --headless), runs the first
// scene, then makes one Director frame per interval — waiting for the deadline unless --fast, which
// waits only for the pictures being decoded —
// while feeding mouse, keys, text and window life into the engine, until the window closes, a
// signal arrives or the run limit (--frames / --seconds) is reached. At exit it writes the last
// frame as PNG when --screenshot asked for one.
#pragma once

#include "platform/desktop/shell/CommandLine.h"
#include "platform/desktop/shell/HostInput.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Renderer;
}

namespace kelp::shell {

struct ShellCallbacks {
    // Called once the renderer exists (the Director knows the frame size): runs the first scene.
    std::function<void()> start;
    // Minimise / restore; empty: stop and start the Director's frame loop.
    AppLifecycle lifecycle;
    // After the last frame, before the screenshot.
    std::function<void()> finish;
};

class Shell {
public:
    explicit Shell(ShellOptions options);
    ~Shell();

    // Creates the renderer; false (logged) when no window or frame can be made.
    bool open();
    // Runs until the end; the exit status: 0 after the run limit or a closed window, 1 when the
    // screenshot cannot be written, 128 + the signal number after SIGINT or SIGTERM.
    int run(const ShellCallbacks& callbacks);

    engine::Renderer* renderer() const { return renderer_.get(); }
    uint64_t framesRun() const { return frames_; }

    // Asks the loop to end after the current frame (a signal handler may call it).
    static void requestStop(int signal);
    // Asks the loop to end after the current frame with status 0 (the player left the game).
    static void requestQuit();
    // Draws the running scene now and writes it as PNG; false when it cannot be written.
    bool saveFrame(const std::string& path);

private:
    bool limitReached(int64_t startMs, int64_t nowMs) const;
    int finish(const ShellCallbacks& callbacks, int status);

    ShellOptions options_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool window_ = false;
    uint64_t frames_ = 0;
};

}  // namespace kelp::shell
