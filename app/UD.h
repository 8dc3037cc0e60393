// The enciphered settings store: values under the key "<group>_<name>" in the engine's stored
// settings, each written as text, enciphered (see SettingsCipher.h) and base64-encoded. The
// account records of the logon screen live here under the group "logon".
#pragma once

#include <string>

class UD {
public:
    // Type codes of subDecode.
    enum TYPE { TYPE_BOOL = 0, TYPE_INT = 1, TYPE_FLOAT = 2, TYPE_DOUBLE = 3, TYPE_STRING = 4 };

    static UD* getInstance();

    // The single stored key: group, "_", name.
    static std::string composeKey(const char* group, const char* name);

    void setStringForKey(const char* group, const char* name, const std::string& value);
    void setIntegerForKey(const char* group, const char* name, int value);
    void setBoolForKey(const char* group, const char* name, bool value);       // "1" / "0"
    void setFloatForKey(const char* group, const char* name, float value);     // "%f"
    void setDoubleForKey(const char* group, const char* name, double value);   // "%f"

    // The stored value, or `defaultValue` when the key is absent or holds an empty string.
    bool getBoolForKey(const char* group, const char* name, bool defaultValue);
    int getIntegerForKey(const char* group, const char* name, int defaultValue);
    float getFloatForKey(const char* group, const char* name, float defaultValue);
    double getDoubleForKey(const char* group, const char* name, double defaultValue);
    std::string getStringForKey(const char* group, const char* name, const std::string& defaultValue);

    // Reads and decodes the stored text into `out` (a bool, int, float, double or std::string as
    // `type` says). False, with `out` untouched, when nothing is stored.
    bool subDecode(const char* group, const char* name, void* out, TYPE type);

private:
    UD() = default;
    void storeText(const char* group, const char* name, const std::string& text);
};

// The group of the logon screen's account records.
inline constexpr const char* kLogonGroup = "logon";
