/*
 * Creates the desktop's device helper, analytics and share service and registers them with the
 * game. Each is a function-local static, built on first use and kept until the program exits, so
 * the registered pointers stay valid while it runs.
 */
#include "platform/desktop/device/DesktopHost.h"

#include "app/Analytics.h"
#include "app/KelpCore.h"
#include "app/ShareService.h"
#include "platform/desktop/device/DesktopDeviceHelper.h"
#include "platform/desktop/device/DesktopShare.h"
#include "platform/desktop/device/LoggingAnalytics.h"

namespace kelp {

DesktopDeviceHelper& desktopDeviceHelper() {
    static DesktopDeviceHelper helper;
    return helper;
}

LoggingAnalytics& desktopAnalytics() {
    static LoggingAnalytics sdk;
    return sdk;
}

DesktopShare& desktopShare() {
    static DesktopShare share;
    return share;
}

void installDesktopHost() {
    // Later calls return early and leave the registered services alone.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KelpCore::getInstance()->setDeviceHelper(&desktopDeviceHelper());
    setAnalytics(&desktopAnalytics());
    setShareService(&desktopShare());
}

}  // namespace kelp
