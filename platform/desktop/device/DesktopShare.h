// The desktop stand-in of the social-share service: the picture to share is kept in the data
// directory (copied there when it was written elsewhere), and the player is told where it is, by
// a toast and a log line. Nothing leaves the machine.
#pragma once

#include "app/ShareService.h"

#include <string>
#include <vector>

namespace kelp {

class DesktopShare : public ShareService {
public:
    void openShare(const std::string& imagePath, const std::vector<int>& platforms) override;

    // Where the last shared picture is now (empty before the first share, or when it was missing).
    const std::string& lastPicture() const { return lastPicture_; }

private:
    std::string lastPicture_;
};

}  // namespace kelp
