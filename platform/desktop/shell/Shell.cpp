/*
 * Drives the game from one loop over the Director and a renderer that is either an SDL window or
 * headless. run() calls open() if nobody has, then each pass sleeps until the pacer's deadline,
 * feeds events, ticks the Director, draws, and tests the reasons to end. Signal handlers and other
 * code reach the loop through two process-wide atomics, which run() clears before its first frame.
 * Leaving the loop leads to finish(), which may still change the exit status.
 */
#include "platform/desktop/shell/Shell.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/shell/FramePacer.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace kelp::shell {

namespace {

// Zero means that no stop is asked for; another value is the signal number that run() turns into
// the exit status. It lives outside Shell because a signal handler has no object to work with.
std::atomic<int> stopSignal{0};
std::atomic<bool> quitRequested{false};

void onSignal(int signal) { Shell::requestStop(signal); }

int64_t nowMs() { return engine::currentClock().monotonicMillis(); }

}  // namespace

// Zero would read as no request, so a number that is not positive becomes SIGTERM: requestStop(0)
// ends the loop with 128 + 15 = 143.
void Shell::requestStop(int signal) { stopSignal.store(signal > 0 ? signal : SIGTERM); }

void Shell::requestQuit() { quitRequested.store(true); }

// Draws first because the loop leaves headless frames undrawn, so the renderer may hold no current
// picture. Needs open() to have succeeded, otherwise it returns false.
bool Shell::saveFrame(const std::string& path) {
    if (!renderer_) return false;
    renderer_->drawScene(engine::Director::getInstance()->getRunningScene());
    return renderer_->saveFrame(path);
}

Shell::Shell(ShellOptions options) : options_(std::move(options)) {}

Shell::~Shell() = default;

bool Shell::open() {
    engine::RendererOptions renderOptions;
    if (options_.headless) {
        renderer_ = engine::Renderer::create(engine::RenderBackend::Headless, renderOptions);
    } else {
        // SDL reads this hint while it initialises, so it has to be set before the renderer is
        // created.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the shell handles SIGINT and SIGTERM itself
        renderer_ = engine::Renderer::create(engine::RenderBackend::Sdl, renderOptions);
        // Stays false for a headless run, which then polls no events and draws nothing inside the
        // loop.
        window_ = renderer_ != nullptr;
    }
    if (!renderer_) {
        engine::logError("kelp: no renderer");
        return false;
    }
    const engine::Size frame = renderer_->getFrameSize();
    engine::Director::getInstance()->setFrameSize(frame.width, frame.height);
    if (window_) SDL_StartTextInput();
    return true;
}

// Either limit ends the run, whichever is met first; with neither set the loop goes on until a
// quit or a signal.
bool Shell::limitReached(int64_t startMs, int64_t now) const {
    if (options_.frames && frames_ >= *options_.frames) return true;
    if (!options_.seconds) return false;
    if (options_.fast) {
        // Game time: whole frames of the Director's interval.
        const double interval = engine::Director::getInstance()->getAnimationInterval();
        // The small tolerance absorbs rounding: with an interval of 1/60 s and a limit of 2 s the
        // run ends at frame 120 even if the product comes out just below 2.
        return static_cast<double>(frames_) * interval >= *options_.seconds - 1e-9;
    }
    return static_cast<double>(now - startMs) >= *options_.seconds * 1000.0;
}

int Shell::run(const ShellCallbacks& callbacks) {
    if (!renderer_ && !open()) return 1;
    // Requests left over from an earlier run must not end this one after its first frame.
    stopSignal.store(0);
    quitRequested.store(false);
    auto previousInt = std::signal(SIGINT, onSignal);
    auto previousTerm = std::signal(SIGTERM, onSignal);

    engine::Director* director = engine::Director::getInstance();
    HostInput input([this](const engine::Vec2& pixel) { return renderer_->windowToDesign(pixel); },
                    callbacks.lifecycle);
    if (callbacks.start) callbacks.start();

    // Made after the start callback, which may have changed the animation interval. The clock also
    // starts here, so time spent in that callback does not count towards the seconds limit.
    FramePacer pacer(director->getAnimationInterval(), options_.fast);
    const int64_t startMs = nowMs();
    pacer.start(startMs);
    int status = 0;
    bool quit = false;
    while (!quit) {
        // Sleeping comes before polling, so the tick works with the input that arrived during the
        // wait.
        if (const int64_t wait = pacer.millisToWait(nowMs()); wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        if (window_) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The renderer and the Director must agree on the size before later mouse
                    // events in the same queue are mapped to design units.
                    renderer_->setFrameSize(event.window.data1, event.window.data2);
                    director->setFrameSize(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
                }
                if (input.handle(event) == HostInput::Outcome::Quit) quit = true;
            }
        }
        // A closed window ends the run before another tick, with status 0.
        if (quit) break;
        if (options_.fast) {
            // Game time does not run ahead of the pictures being decoded: a loading screen takes
            // the same number of frames however fast they are ticked.
            engine::TextureCache::getInstance()->waitForPendingDecodes(std::chrono::seconds(10));
            director->tick(static_cast<float>(director->getAnimationInterval()));
        }
        else
            director->mainLoop();
        ++frames_;
        // Headless frames are drawn only for the screenshot, at the end.
        if (window_ && !input.inBackground()) {
            renderer_->drawScene(director->getRunningScene());
            renderer_->present();
        }
        const int64_t now = nowMs();
        // Tested before the run limit, so a signal in the last allowed frame still decides the
        // status: SIGINT (2) gives 130.
        if (const int signal = stopSignal.load()) {
            status = 128 + signal;
            break;
        }
        if (limitReached(startMs, now) || quitRequested.load()) break;
        // Read again after each frame, because a scene may change the interval while it runs.
        pacer.setInterval(director->getAnimationInterval());
        pacer.frameDone(now);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return finish(callbacks, status);
}

int Shell::finish(const ShellCallbacks& callbacks, int status) {
    if (callbacks.finish) callbacks.finish();
    if (options_.screenshot.empty()) return status;
    engine::Director* director = engine::Director::getInstance();
    renderer_->drawScene(director->getRunningScene());  // the state after the last frame
    if (!renderer_->saveFrame(options_.screenshot)) {
        engine::logError("kelp: cannot write the screenshot %s", options_.screenshot.c_str());
        // A status set by a signal wins over the failed write: 130 stays 130, while 0 becomes 1.
        return status != 0 ? status : 1;
    }
    engine::logInfo("kelp: screenshot written to %s", options_.screenshot.c_str());
    return status;
}

}  // namespace kelp::shell
