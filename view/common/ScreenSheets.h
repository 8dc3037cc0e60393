// The sprite sheets of one screen: added when the screen is built, and — for those the screen
// owns — their frames and textures removed when it goes. Sheets shared by every screen (those
// the logon scene keeps for the process) are added without being removed.
#pragma once

#include <string>
#include <vector>

class ScreenSheets {
public:
    ScreenSheets() = default;
    ScreenSheets(const ScreenSheets&) = delete;
    ScreenSheets& operator=(const ScreenSheets&) = delete;
    ~ScreenSheets() { release(); }

    // "ui/…/name.plist": its frames now, its frames and "ui/…/name.png" away on release.
    void add(const std::string& plist);
    // Frames that stay for the process.
    void keep(const std::string& plist);
    // The sheets every screen shows frames of (common, notice, background, icon, vip, face, gold):
    // the logon scene brings them; a screen that may come first adds them too (the adds count).
    void keepShared();
    // Removes what add() brought (also done by the destructor).
    void release();

private:
    std::vector<std::string> owned_;
};
