// The desktop analytics SDK: every report becomes one log line ("analytics: ..."); nothing leaves
// the machine. The application key is never written out, only whether one was given.
#pragma once

#include "app/Analytics.h"

#include <string>

namespace kelp {

class LoggingAnalytics : public Analytics {
public:
    void start(const std::string& appKey, const std::string& channel) override;
    void update(float dt) override;
    void onBackground() override;
    void onForeground() override;
    void signIn(const std::string& userId) override;
    void event(const std::string& name) override;
    void end() override;

    bool started() const { return started_; }
    // Frames seen since start (the per-frame update is not logged).
    long frames() const { return frames_; }

private:
    bool started_ = false;
    long frames_ = 0;
};

}  // namespace kelp
