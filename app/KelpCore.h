// The device identity the host supplies (device id, device name, package name, version, version
// code) and its message box. The host installs its device helper; initPlatform() copies what the
// helper answers, and a getter the helper does not offer leaves its field empty.
#pragma once

#include <optional>
#include <string>

// The host's device helper. Each getter answers nullopt when the host lacks it.
class IKelpDeviceHelper {
public:
    virtual ~IKelpDeviceHelper() = default;
    virtual std::optional<std::string> getDeviceID() = 0;
    virtual std::optional<std::string> getDeviceName() = 0;
    virtual std::optional<std::string> getPackageName() = 0;
    virtual std::optional<std::string> getVersion() = 0;
    virtual std::optional<std::string> getVersionCode() = 0;
    // A platform message box with a title and a text.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
};

class KelpCore {
public:
    static KelpCore* getInstance();

    // The host's helper (not owned; null: none, every field stays empty). Set before initPlatform.
    void setDeviceHelper(IKelpDeviceHelper* helper) { helper_ = helper; }

    // Asks the helper, in order: device id, device name, package name, version, version code.
    void initPlatform();

    const std::string& getDeviceID() const { return deviceID; }
    const std::string& getDeviceName() const { return deviceName; }
    const std::string& getPackageName() const { return packageName; }
    const std::string& getVersion() const { return version; }
    const std::string& getVersionCode() const { return versionCode; }

    // Shows `text` in the platform message box with an empty title.
    void Toast(const std::string& text);

    std::string deviceID;
    std::string deviceName;
    std::string packageName;
    std::string version;
    std::string versionCode;

private:
    KelpCore() = default;
    IKelpDeviceHelper* helper_ = nullptr;
};
