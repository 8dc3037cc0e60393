// One call that puts the desktop stand-ins in place of the phone host's services: the device
// helper behind KelpCore, the logging analytics SDK and the share service that keeps the picture
// in the data directory. The `kelp` program calls it before
// start-up (AppDelegate::applicationDidFinishLaunching).
#pragma once

namespace kelp {

class DesktopDeviceHelper;
class LoggingAnalytics;
class DesktopShare;

// Installs process-lifetime instances (once; later calls change nothing).
void installDesktopHost();
DesktopDeviceHelper& desktopDeviceHelper();
LoggingAnalytics& desktopAnalytics();
DesktopShare& desktopShare();

}  // namespace kelp
