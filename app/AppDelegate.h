// Start-up and the application's background / foreground life: what runs when the host reports
// that the application finished launching, went to the background or came back, and the end
// notice at exit. The host program owns one AppDelegate and calls these in that order.
#pragma once

#include <functional>
#include <string>

namespace kelp {

// The drawing surface the game asks the host for.
struct DrawingContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// What the host supplies around the engine: its window. Empty functions mean "nothing to do"
// (the headless host has no window).
struct HostWindow {
    std::function<void(const DrawingContextAttributes&)> requestDrawingContext;
    std::function<bool()> hasView;
    std::function<void(const std::string& title)> createView;
};

// Notifications of the application's life (no object).
inline constexpr const char* kAppDidEnterBackground = "APP_DID_ENTERBACKGROUND";
inline constexpr const char* kAppDidEnterForeground = "APP_DID_ENTERFORGROUND";
inline constexpr const char* kBackgroundTimeoutBackToHall = "BACKGROUND_TIMEOUT_BACKTO_HALL";

// More than this many seconds away sends the player back to the hall (360 s or more).
inline constexpr int kLongestShortAbsenceSeconds = 359;

class AppDelegate {
public:
    explicit AppDelegate(HostWindow window = {});
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Runs start-up once; returns true.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The analytics end notice; nothing else is torn down.
    void applicationWillTerminate();

private:
    HostWindow window_;
    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace kelp
