/*
 * Turns a share request into one reported path: the picture is checked, copied into the data
 * directory if it lies elsewhere, remembered and shown in a toast. The platform codes go no
 * further than the log line.
 */
#include "platform/desktop/device/DesktopShare.h"

#include "app/FrontEnd.h"
#include "app/StringData.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <filesystem>

namespace kelp {

void DesktopShare::openShare(const std::string& imagePath, const std::vector<int>& platforms) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path dataDir = engine::FileUtils::getInstance()->getWritablePath();
    fs::path picture = imagePath;
    if (!fs::exists(picture, error)) {
        engine::logError("share: the picture %s is missing", imagePath.c_str());
        lastPicture_.clear();
        return;
    }
    // Both folders are resolved first, so two spellings of one folder, say through a symbolic
    // link, count as equal. If the copy fails, picture keeps its first path and that one is
    // reported.
    if (!dataDir.empty() && fs::weakly_canonical(picture.parent_path(), error) != fs::weakly_canonical(dataDir, error)) {
        const fs::path copy = dataDir / picture.filename();
        if (fs::copy_file(picture, copy, fs::copy_options::overwrite_existing, error)) picture = copy;
    }
    lastPicture_ = picture.string();
    std::string codes;
    for (int code : platforms) codes += (codes.empty() ? "" : ", ") + std::to_string(code);
    engine::logInfo("share: picture for platforms %s is at %s", codes.c_str(), lastPicture_.c_str());
    std::string text = StringData::shared()->stringFromKey("share_picture_saved");
    // A text without the mark gets the path at its end, so the player sees it either way.
    const size_t mark = text.find("%s");
    if (mark != std::string::npos) text.replace(mark, 2, lastPicture_);
    else text += lastPicture_;
    showToast(text);
}

}  // namespace kelp
