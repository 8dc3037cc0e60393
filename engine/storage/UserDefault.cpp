/*
 * Keeps the settings in a map in memory and mirrors it to one property-list file in the writable
 * folder. The file is read once, when the instance is made; after that the getters read the map. A
 * change goes through store or deleteValueForKey, which mark the map dirty and call flush to write
 * the whole map at once. dirty_ stays set until a write succeeds, so a failed write is tried again
 * by the next change or flush.
 */
#include "engine/storage/UserDefault.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"

namespace engine {

namespace {

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kDamagedSuffix = ".damaged";

// The local static is built on first use, so getInstance also works during the start-up of other
// static objects.
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new UserDefault());
    return instance.get();
}

// Pointers from getInstance are invalid after this; the next getInstance call reads the file anew.
void UserDefault::destroyInstance() { instanceSlot().reset(); }

UserDefault::UserDefault() : path_(FileUtils::getInstance()->getWritablePath() + kFileName) { load(); }

void UserDefault::load() {
    std::error_code error;
    // A missing file is the normal first start and gives no warning. The error_code form does not
    // throw, and a failed check also counts as missing.
    if (!std::filesystem::exists(path_, error)) return;

    std::vector<uint8_t> bytes;
    Value root;
    // Stands as the reason if the bytes cannot be read; later steps put a more exact one in its
    // place.
    std::string reason = "unreadable";
    if (FileUtils::getInstance()->readBytes(path_, bytes)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (plist::parse(text, root, &reason) && root.type() != Value::Type::Map) reason = "not a dictionary";
    }
    if (root.type() == Value::Type::Map) {
        values_ = std::move(root.asValueMap());
        return;
    }

    // Start from the defaults, but keep the damaged file for whoever wants to look at it.
    const std::string aside = path_ + kDamagedSuffix;
    // Moved away before any setter runs, since the next flush writes to path_ and would overwrite
    // the damaged content. On POSIX systems the rename replaces an earlier file of that name.
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        logWarn("UserDefault: %s is damaged (%s); kept as %s, using defaults", path_.c_str(), reason.c_str(),
                aside.c_str());
    } else {
        logWarn("UserDefault: %s is damaged (%s); using defaults", path_.c_str(), reason.c_str());
    }
}

bool UserDefault::hasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

// The default serves for a missing key only; a value stored as another type goes through asBool.
// The other getters work the same way.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asInt();
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asFloat();
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asDouble();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.asString();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { store(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { store(key, Value(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { store(key, Value(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { store(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { store(key, Value(value)); }

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting an absent key changes nothing, so the file is not written.
    if (values_.erase(key) == 0) return;
    dirty_ = true;
    flush();
}

void UserDefault::store(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Setting an equal value costs no write, unless an earlier write failed: dirty_ is then still
    // set, and even an unchanged value leads to another try.
    if (it != values_.end() && it->second == value && !dirty_) return;
    values_[key] = std::move(value);
    dirty_ = true;
    flush();
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    // False leaves dirty_ set and the new values in memory, so the getters already return what the
    // file does not hold yet.
    if (!FileUtils::getInstance()->writeValueMapToFile(values_, path_)) return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
