// The analytics SDK the client reports to: started with the application key at launch, updated
// every frame, told about background and foreground, the signed-in profile, named events and the
// end of the process. The host installs an implementation; without one, calls go nowhere.
#pragma once

#include <string>

namespace kelp {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void start(const std::string& appKey, const std::string& channel) = 0;
    virtual void update(float dt) = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    // The signed-in user, as the user id in decimal.
    virtual void signIn(const std::string& userId) = 0;
    virtual void event(const std::string& name) = 0;
    virtual void end() = 0;
};

// The installed SDK, or one that ignores every call.
Analytics& analytics();
// Installs an SDK (not owned; null: the ignoring one again). Returns the previous one.
Analytics* setAnalytics(Analytics* sdk);

}  // namespace kelp
