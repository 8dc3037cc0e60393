// The desktop's stand-in for the phone host's platform-account SDK. Its "login" asks the player
// nothing: it reports the --user id (or an id made once for the data folder and kept there) and
// whether that id has a game account — known on this machine from the account records a
// completed login leaves in the settings store. "Exit" hands the decision to the desktop shell.
#pragma once

#include "app/FrontEnd.h"

#include <functional>
#include <string>

namespace kelp {

class DesktopAccountLogin : public Kelp::IHostAccountSdk {
public:
    // `user`: the --user id, or empty for the data folder's own; `dataDir` keeps that id.
    DesktopAccountLogin(std::string user, std::string dataDir, std::function<void()> exit);

    void onBaiduLogin() override;
    void onBaiduExit() override;

    // The id it reports (made and stored on first use when there is no --user).
    const std::string& userId();
    // Whether an account record of this device names the id's plaza account.
    bool hasAccount();

private:
    std::string user_;
    std::string dataDir_;
    std::function<void()> exit_;
};

// Ten decimal digits, not starting with 0.
std::string makeDesktopUserId();
inline constexpr const char* kDesktopUserIdFile = "host-user-id";

}  // namespace kelp
