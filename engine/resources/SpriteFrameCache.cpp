/*
 * Keeps sprite frames by name and, beside them, a count of adds for each sheet. The file overloads
 * lead to addSheet, which reads and parses the property list, settles on a texture and stores each
 * fitting frame under its name and aliases, tagged with the sheet's path. On removal the count
 * decides when a sheet goes and the tag decides which entries go with it. Paths are compared as
 * given, so a sheet must be removed under the spelling it was added with.
 */
#include "engine/resources/SpriteFrameCache.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteSheetFormat.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

// The slot can be refilled: after destroyInstance the next getInstance makes a new, empty cache,
// and pointers to the old one are dead.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// "ui/common/common.plist" → "ui/common/".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts only after the last slash: "ui/common.plist" gives "ui/common.png", while
// "v1.2/common" has no extension and gives "v1.2/common.png".
std::string defaultTextureName(const std::string& plist) {
    const size_t dot = plist.find_last_of('.');
    const size_t slash = plist.find_last_of('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}

// Expects the region as it lies in the texture, sides already swapped for a rotated frame. A
// rotated 30 by 16 picture at x 100 ends at 116 and fits a texture 128 wide; its unswapped rect
// would end at 130 and be refused.
bool fitsIn(const Rect& region, const Texture2D& texture) {
    return region.getMinX() >= 0 && region.getMinY() >= 0 && region.size.width >= 0 && region.size.height >= 0 &&
           region.getMaxX() <= static_cast<float>(texture.getPixelsWide()) &&
           region.getMaxY() <= static_cast<float>(texture.getPixelsHigh());
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new SpriteFrameCache());
    return instance.get();
}

void SpriteFrameCache::destroyInstance() { instanceSlot().reset(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return addSheet(plist, nullptr, ""); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    return addSheet(plist, texture, "");
}

// The name goes to the texture cache as given, without the sheet's folder in front, unlike a name
// taken from the metadata.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    return addSheet(plist, nullptr, textureFileName);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loadedSheets_.count(plist) != 0;
}

bool SpriteFrameCache::addSheet(const std::string& plist, Texture2D* texture, const std::string& textureFileName) {
    // For a sheet already loaded the texture arguments have no effect; its frames keep the texture
    // of the first add.
    if (auto loaded = loadedSheets_.find(plist); loaded != loadedSheets_.end()) {
        ++loaded->second;
        return true;
    }

    FileUtils& files = *FileUtils::getInstance();
    if (!files.isFileExist(plist)) {
        logWarn("SpriteFrameCache: sprite sheet %s not found", plist.c_str());
        return false;
    }
    const ValueMap root = files.getValueMapFromFile(plist);
    if (root.empty()) return false;  // the reader has logged why
    std::vector<std::string> problems;
    const SpriteSheet sheet = parseSpriteSheet(root, &problems);
    for (const auto& problem : problems) logWarn("SpriteFrameCache: %s: %s", plist.c_str(), problem.c_str());

    if (texture == nullptr) {
        std::string name = textureFileName;
        if (name.empty() && !sheet.textureFileName.empty()) name = folderOf(plist) + sheet.textureFileName;
        if (name.empty()) name = defaultTextureName(plist);
        texture = TextureCache::getInstance()->addImage(name);
        if (texture == nullptr) {
            logWarn("SpriteFrameCache: no texture for sprite sheet %s", plist.c_str());
            return false;
        }
    }

    // Frames come sorted by name, so a clash between a name and an alias ends the same way on each
    // load: the later assignment wins and takes over the tag.
    for (const SheetFrame& entry : sheet.frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset, entry.originalSize);
        if (!fitsIn(frame->getTextureRegion(), *texture)) {
            logWarn("SpriteFrameCache: %s: frame %s lies outside its texture", plist.c_str(), entry.name.c_str());
            continue;
        }
        frames_[entry.name] = Entry{frame, plist};
        for (const auto& alias : entry.aliases) frames_[alias] = Entry{frame, plist};
    }
    // Recorded only at the end, so an add that failed earlier is not counted and the next one
    // reads the file again.
    loadedSheets_[plist] = 1;
    return true;
}

// After two adds the first call takes the count from 2 to 1 and returns; the second takes it to 0
// and goes on to the sweep.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // Another holder of the sheet (the new screen that replaces ours) keeps its frames.
    if (auto loaded = loadedSheets_.find(plist); loaded != loadedSheets_.end() && --loaded->second > 0) return;
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second.sheet == plist) {
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    loadedSheets_.erase(plist);
}

// The empty tag keeps the frame when a sheet is removed by its path, even if that sheet had
// supplied the name before.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) return;
    frames_[name] = Entry{frame, ""};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.frame.get();
    logOnce("SpriteFrameCache:" + name, LogLevel::Warn, "SpriteFrameCache: no sprite frame named " + name);
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the reference held by the cache entry itself.
        if (it->second.frame->getReferenceCount() == 1) {
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The counts go with the frames; otherwise the next add of a sheet would only be counted and
    // bring no frames back.
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace engine
