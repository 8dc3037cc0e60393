// The social-share service of the host: an open-share call with a picture and the platforms to
// offer (the service's own codes). The host installs an implementation; without one, the call is
// logged and goes nowhere.
#pragma once

#include <string>
#include <vector>

namespace kelp {

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual void openShare(const std::string& imagePath, const std::vector<int>& platforms) = 0;
};

// The installed service, or one that only logs.
ShareService& shareService();
// Installs a service (not owned; null: the logging one again). Returns the previous one.
ShareService* setShareService(ShareService* service);

}  // namespace kelp
