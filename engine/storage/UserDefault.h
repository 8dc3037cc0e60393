// UserDefault: the persistent key/value settings store. String, integer, float, double and
// boolean values under text keys, kept in "UserDefault.xml" (a property-list dictionary) in the
// writable data directory. Main thread only.
#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

class UserDefault {
public:
    // The process-wide store, loaded from the data directory on first use.
    static UserDefault* getInstance();
    // Drops the store without writing anything more; the next getInstance() reloads the file
    // (tests use this as a restart).
    static void destroyInstance();

    // The stored value, converted leniently to the asked type, or `defaultValue` when absent.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const;

    // Every change is written through at once (a new file renamed over the old one), so nothing
    // is lost when the process is killed. Setting the value a key already has writes nothing.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes any change that an earlier write could not store (a full disk); true when the file
    // holds everything.
    bool flush();

    // The settings file, "<data directory>UserDefault.xml".
    const std::string& getFilePath() const { return path_; }

private:
    UserDefault();
    void load();
    void store(const std::string& key, Value value);

    std::string path_;
    ValueMap values_;
    bool dirty_ = false;
};

}  // namespace engine
