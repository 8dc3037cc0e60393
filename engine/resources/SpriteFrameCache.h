// SpriteFrameCache: every sprite frame by name, filled from sprite-sheet property lists. Screens
// add their sheets when built and remove them by file when destroyed; a sheet stays until every
// add has been matched by a removal, because a new screen is built (and adds its sheets) before
// the screen it replaces is destroyed. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Adds the frames of a sheet. The texture is the one given, else the file the sheet's metadata
    // names (beside the sheet), else the sheet's name with ".png" for ".plist"; it is loaded
    // through the texture cache. A sheet already added is not read again; the add is counted.
    // False (with a log line) when the sheet or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Takes back one add of the sheet; the last one removes the frames that this sheet added (a
    // name another sheet has since taken stays).
    void removeSpriteFramesFromFile(const std::string& plist);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null; a missing name is logged the first time it is asked for.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // the sheet that added it; empty for frames added one by one
    };

    SpriteFrameCache() = default;
    bool addSheet(const std::string& plist, Texture2D* texture, const std::string& textureFileName);

    std::map<std::string, Entry> frames_;
    std::map<std::string, int> loadedSheets_;  // sheet → adds not yet removed
};

}  // namespace engine
