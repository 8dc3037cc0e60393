// One call that puts the desktop stand-ins in place of the phone host's services: the device
// helper behind KelpCore and the logging analytics SDK. The `kelp` program calls it before
// start-up (AppDelegate::applicationDidFinishLaunching).
#pragma once

namespace kelp {

class DesktopDeviceHelper;
class LoggingAnalytics;

// Installs process-lifetime instances (once; later calls change nothing).
void installDesktopHost();
DesktopDeviceHelper& desktopDeviceHelper();
LoggingAnalytics& desktopAnalytics();

}  // namespace kelp
