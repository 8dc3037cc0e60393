/*
 * Turns arrays of animation records into engine animations and stores them in the animation cache
 * under their own names. loadGameAnimations reads the list of files and hands each file's array to
 * addAnimationRecords, which gives the map entries to addRecord. There the "index,units" texts are
 * split, the index is put into the record's name pattern, and the sprite frame is looked up. The
 * sprite frames must therefore be in the sprite-frame cache before the load runs: a frame not
 * found is left out.
 */
#include "game/scene/GameAnimations.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/SpriteFrameCache.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kelp {

namespace {

// "%d,%f": a missing index counts as −1, a missing delay as 0.
void parseFrame(const std::string& text, int& index, float& units) {
    index = -1;
    units = 0.0f;
    const char* p = text.c_str();
    char* end = nullptr;
    const long i = std::strtol(p, &end, 10);
    if (end != p) index = static_cast<int>(i);
    // Without digits strtol leaves end at the start of the text, so ",2" still reaches its comma
    // and gives index -1 with 2 units.
    p = end;
    while (*p == ' ') ++p;
    if (*p != ',') return;
    ++p;
    const float u = std::strtof(p, &end);
    if (end != p) units = u;
}

// The frame name of `format` with one integer; empty when the pattern is not one integer field.
std::string frameName(const std::string& format, int index) {
    // The letter right after the percent sign must be d, because snprintf below gets one int:
    // "a_%d.png" with 7 gives "a_7.png", while "%02d" and "%s" are refused. A doubled percent sign
    // is literal text and is not counted.
    size_t fields = 0;
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (format[i + 1] == '%') {
            ++i;
            continue;
        }
        if (format[i + 1] != 'd') return {};
        ++fields;
    }
    if (fields != 1) return {};
    char name[256];
    const int n = std::snprintf(name, sizeof name, format.c_str(), index);
    // snprintf returns the length it wanted to write, so 256 or more means the name was cut, and a
    // cut name could match a wrong frame.
    if (n < 0 || n >= static_cast<int>(sizeof name)) return {};
    return name;
}

bool addRecord(const engine::ValueMap& record) {
    const std::string name = engine::valueAt(record, "name").asString();
    const std::string format = engine::valueAt(record, "format").asString();
    const float delay = engine::valueAt(record, "delay").asFloat();
    if (name.empty()) return false;
    std::vector<engine::AnimationFrame> frames;
    for (const auto& entry : engine::valueAt(record, "frames").asValueVector()) {
        int index = -1;
        float units = 0.0f;
        parseFrame(entry.asString(), index, units);
        const std::string frame = frameName(format, index);
        if (frame.empty()) continue;
        engine::SpriteFrame* sprite = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        if (sprite == nullptr) continue;
        // The units multiply the record's delay: with a delay of 0.1, a frame of 2 units stays for
        // 0.2 s.
        frames.push_back({sprite, units, {}});
    }
    if (frames.empty()) return false;
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::create(std::move(frames), delay, 1), name);
    return true;
}

}  // namespace

int addAnimationRecords(const engine::ValueVector& records) {
    int stored = 0;
    // Entries that are not maps are passed over without ending the load. Two stored records with
    // the same name count twice.
    for (const auto& record : records)
        if (record.type() == engine::Value::Type::Map && addRecord(record.asValueMap())) ++stored;
    return stored;
}

int loadGameAnimations() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    int stored = 0;
    for (const auto& base : files->getValueVectorFromFile("animations.plist")) {
        const std::string file = base.asString();
        if (file.empty()) continue;
        stored += addAnimationRecords(files->getValueVectorFromFile(file + ".plist"));
    }
    stored += addAnimationRecords(files->getValueVectorFromFile("lightAni.plist"));
    engine::logInfo("game animations: %d", stored);
    return stored;
}

}  // namespace kelp
