// Drives missions from a command line the way the game does: the main-thread pump (socket events
// first, then queued notifications) runs until the command's condition holds or its time is up.
#pragma once

#include <chrono>
#include <functional>

namespace kelp::cli {

class MissionRunner {
public:
    explicit MissionRunner(int timeoutMs);

    // Pumps until `done` holds (true) or the command's deadline passes (false).
    bool runUntil(const std::function<bool()>& done);
    // Milliseconds the command was given.
    int timeoutMs() const { return timeoutMs_; }

private:
    int timeoutMs_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace kelp::cli
