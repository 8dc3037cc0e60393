// A crowd of bots on one event loop: they start a few milliseconds apart, every bot plays its
// 0.025 s frames in turn (the crowd is cut into slices that the loop visits one after another,
// so that no visit holds the loop for long), and when the time is up every bot stops and the
// crowd reports. Bounded by the number of bots and the seconds given.
#pragma once

#include "game/world/PathManager.h"
#include "tools/bots/Bot.h"
#include "tools/bots/BotFigures.h"
#include "tools/bots/ServerWatch.h"

#include <asio.hpp>

#include <optional>
#include <chrono>
#include <memory>
#include <vector>

namespace kelp::bots {

struct CrowdPlan {
    BotPlan bot;
    int bots = 1;
    std::chrono::milliseconds length{10000};
    // One bot starts every this often.
    std::chrono::milliseconds startEvery{5};
    // The kelp-server process whose CPU and memory the report gives (0: none).
    pid_t serverPid = 0;
    // SIGINT and SIGTERM end the run early, the report still made (the program's way).
    bool endOnSignals = false;
};

class Crowd {
public:
    static constexpr int kMostBots = 5000;

    explicit Crowd(CrowdPlan plan);
    ~Crowd();

    // Plays the whole run on this thread and reports.
    CrowdReport run();
    // Ends the run early (from any thread, not from a signal handler): the report covers what
    // was played.
    void finish();

private:
    void arm();
    void onSlice();
    CrowdReport report(Clock::time_point end) const;

    CrowdPlan plan_;
    asio::io_context loop_;
    asio::steady_timer sliceTimer_;
    asio::steady_timer endTimer_;
    asio::signal_set signals_;
    std::vector<std::unique_ptr<Bot>> bots_;
    std::optional<ServerWatch> server_;
    Clock::time_point began_{};
    Clock::time_point nextSlice_{};
    int slice_ = 0;
    int started_ = 0;
    bool over_ = false;
    CrowdReport report_;
};

}  // namespace kelp::bots
