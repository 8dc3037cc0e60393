#include "tools/cli/MissionRunner.h"

#include <thread>

#include "app/MTNotification.h"
#include "engine/base/Ref.h"

namespace kelp::cli {

MissionRunner::MissionRunner(int timeoutMs)
    : timeoutMs_(timeoutMs), deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}

bool MissionRunner::runUntil(const std::function<bool()>& done) {
    constexpr float kPumpInterval = 1.0f / 60;
    while (true) {
        MTNotification::shared()->post(kPumpInterval);
        engine::AutoreleasePool::current().clear();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline_) return false;
        // A command line has no frame loop to wait for; a short nap keeps the pump from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace kelp::cli
