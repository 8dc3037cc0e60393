/*
 * Turns animation property lists into Animation objects and keeps them by name. A file is loaded
 * into a value tree, its sprite sheets go into the sprite-frame cache, and then each entry is read
 * by the reader for its format, which looks its frames up in that cache. Entries that end up with
 * frames are stored through addAnimation(), where the map's reference keeps the autoreleased
 * object alive.
 */
#include "engine/resources/AnimationCache.h"

#include <algorithm>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"

namespace engine {

namespace {

// Holds the single instance in a function-local static, so it exists before its first use from any
// other static. After destroyInstance() the next getInstance() starts with an empty cache.
std::unique_ptr<AnimationCache>& instanceSlot() {
    static std::unique_ptr<AnimationCache> instance;
    return instance;
}

// Format 1: { frames = [names], delay = seconds per frame }.
Animation* readFormat1(const ValueMap& entry) {
    std::vector<AnimationFrame> frames;
    for (const Value& name : valueAt(entry, "frames").asValueVector()) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name.asString());
        if (frame != nullptr) frames.push_back(AnimationFrame{frame, 1.0f, {}});
    }
    return Animation::create(std::move(frames), valueAt(entry, "delay").asFloat(), 1);
}

// Format 2: { frames = [{ spriteframe, delayUnits, notification }], delayPerUnit, loops,
// restoreOriginalFrame }.
Animation* readFormat2(const ValueMap& entry) {
    std::vector<AnimationFrame> frames;
    for (const Value& item : valueAt(entry, "frames").asValueVector()) {
        const ValueMap& map = item.asValueMap();
        SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(valueAt(map, "spriteframe").asString());
        if (frame == nullptr) continue;
        const Value& units = valueAt(map, "delayUnits");
        // An absent delayUnits means one unit, while an explicit 0 is kept as 0.
        frames.push_back(AnimationFrame{frame, units.isNull() ? 1.0f : units.asFloat(),
                                        valueAt(map, "notification").asValueMap()});
    }
    const Value& loops = valueAt(entry, "loops");
    Animation* animation = Animation::create(std::move(frames), valueAt(entry, "delayPerUnit").asFloat(),
                                             loops.isNull() ? 1u : static_cast<unsigned>(std::max(loops.asInt(), 0)));
    animation->setRestoreOriginalFrame(valueAt(entry, "restoreOriginalFrame").asBool());
    return animation;
}

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new AnimationCache());
    return instance.get();
}

void AnimationCache::destroyInstance() { instanceSlot().reset(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) return;
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it != animations_.end()) return it->second.get();
    // The name is part of the key, so each missing name gets its own single warning.
    logOnce("AnimationCache:" + name, LogLevel::Warn, "AnimationCache: no animation named " + name);
    return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

bool AnimationCache::addAnimationsWithFile(const std::string& plist) {
    const ValueMap root = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (root.empty()) return false;  // the reader has logged why
    return addAnimationsWithDictionary(root, plist);
}

bool AnimationCache::addAnimationsWithDictionary(const ValueMap& root, const std::string& plist) {
    const Value& animations = valueAt(root, "animations");
    if (animations.type() != Value::Type::Map) {
        logWarn("AnimationCache: %s has no \"animations\" dictionary", plist.c_str());
        return false;
    }
    const ValueMap& properties = valueAt(root, "properties").asValueMap();
    // A list without properties is format 1, and a format below 1 is raised to 1. Anything from 2
    // upwards goes to the format 2 reader.
    const int format = properties.empty() ? 1 : std::max(valueAt(properties, "format").asInt(), 1);
    // The sheets must be added before the loop below, or the readers would not find the frames
    // they define.
    for (const Value& sheet : valueAt(properties, "spritesheets").asValueVector()) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
    }

    for (const auto& [name, entry] : animations.asValueMap()) {
        Animation* animation = format >= 2 ? readFormat2(entry.asValueMap()) : readFormat1(entry.asValueMap());
        // A skipped entry leaves any earlier animation of that name in place and does not change
        // the result, which stays true. The unused object is autoreleased and needs no clean-up
        // here.
        if (animation->getFrames().empty()) {
            logWarn("AnimationCache: %s: animation %s has no frames", plist.c_str(), name.c_str());
            continue;
        }
        addAnimation(animation, name);
    }
    return true;
}

}  // namespace engine
