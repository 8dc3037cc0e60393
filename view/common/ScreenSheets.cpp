/*
 * Loads sprite sheets and remembers those a screen owns, so that release() can take back their
 * frames and then their textures. Sheets added through keep() are not recorded and so outlive the
 * object.
 */
#include "view/common/ScreenSheets.h"

#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace {

// "ui/common/vip/vip.plist" gives "ui/common/vip/vip.png"; a name without a dot just gets ".png"
// added.
std::string pictureOf(const std::string& plist) {
    const std::size_t dot = plist.rfind('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

}  // namespace

void ScreenSheets::add(const std::string& plist) {
    // Only a successful add is recorded, so release() never takes back one that failed.
    if (engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) owned_.push_back(plist);
}

void ScreenSheets::keep(const std::string& plist) { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist); }

void ScreenSheets::keepShared() {
    for (const char* plist : {"ui/common/common/common.plist", "ui/hall_scene/notice/notice.plist",
                              "ui/hall_scene/background/background.plist", "ui/hall_scene/icon/icon.plist",
                              "ui/common/vip/vip.plist", "ui/common/face/face.plist", "animations/gold2/gold2.plist"})
        keep(plist);
}

void ScreenSheets::release() {
    for (const std::string& plist : owned_) {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->removeSpriteFramesFromFile(plist);
        // The screen replacing this one may still show the sheet.
        if (!frames->isSpriteFramesWithFileLoaded(plist))
            engine::TextureCache::getInstance()->removeTextureForKey(pictureOf(plist));
    }
    // Emptying the list makes a second release(), such as the destructor's, do nothing.
    owned_.clear();
}
