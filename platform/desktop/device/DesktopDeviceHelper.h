// The desktop stand-in for the phone host's device helper: a stable per-installation device id
// derived from the machine id (or a random id kept in the data directory), the host name as the
// device name, and the package name and versions of the build.
#pragma once

#include "app/KelpCore.h"

#include <string>

namespace kelp {

class DesktopDeviceHelper : public IKelpDeviceHelper {
public:
    // `machineIdFile` is read for the machine id; `dataDirectory` keeps the random id when there is
    // none (empty: the engine's writable path).
    explicit DesktopDeviceHelper(std::string machineIdFile = "/etc/machine-id", std::string dataDirectory = "");

    std::optional<std::string> getDeviceID() override;
    std::optional<std::string> getDeviceName() override;
    std::optional<std::string> getPackageName() override;
    std::optional<std::string> getVersion() override;
    std::optional<std::string> getVersionCode() override;
    // No window system is assumed: the message goes to the log.
    void showMessage(const std::string& title, const std::string& text) override;

private:
    std::string machineIdFile_;
    std::string dataDirectory_;
};

// 32 lower-case hex digits identifying this installation of the game on this machine: an HMAC of
// the machine id under the package name, so the machine id itself never leaves the machine.
std::string appSpecificDeviceId(const std::string& machineId, const std::string& packageName);

}  // namespace kelp
