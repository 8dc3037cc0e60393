/*
 * Copies the device identity from the host's helper into plain fields that the getters return, and
 * shows messages through the same helper, or logs them when there is none.
 */
#include "app/KelpCore.h"

#include "engine/base/Log.h"

KelpCore* KelpCore::getInstance() {
    static KelpCore* instance = new KelpCore();
    return instance;
}

void KelpCore::initPlatform() {
    // Without a helper the fields keep their present values, so this can be called again once one
    // is installed.
    if (helper_ == nullptr)
        return;
    // A getter the helper lacks leaves its field empty, whatever an earlier helper answered.
    auto take = [](std::string& field, std::optional<std::string> answer) { field = answer ? std::move(*answer) : ""; };
    // Each field is a copy taken now; a later change on the host's side shows only after another
    // call.
    take(deviceID, helper_->getDeviceID());
    take(deviceName, helper_->getDeviceName());
    take(packageName, helper_->getPackageName());
    take(version, helper_->getVersion());
    take(versionCode, helper_->getVersionCode());
}

void KelpCore::Toast(const std::string& text) {
    if (helper_ != nullptr)
        helper_->showMessage("", text);
    else
        engine::logInfo("%s", text.c_str());
}
