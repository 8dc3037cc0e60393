// AnimationCache: named frame animations, added one by one or read from an animations property
// list ("animations" dictionary; format 1: frame names with one delay, format 2: frames with
// delay units, loops, restoreOriginalFrame and the sheets to add first). Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/resources/Animation.h"

namespace engine {

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Stores (retains) the animation under the name, replacing any earlier one.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation, or null; a missing name is logged the first time it is asked for.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { animations_.clear(); }
    size_t getAnimationCount() const { return animations_.size(); }

    // Reads an animations file. Frames whose sprite frame is not in the sprite-frame cache are
    // left out; an animation left with no frame is not stored. False when the file cannot be read
    // or has no "animations" dictionary.
    bool addAnimationsWithFile(const std::string& plist);
    bool addAnimationsWithDictionary(const ValueMap& root, const std::string& plist);

private:
    AnimationCache() = default;

    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
