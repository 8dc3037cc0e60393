/*
 * Stores each setting as one enciphered text under a composed key, whatever its type. The setters
 * turn the value into text and pass it to storeText; the getters start from the default and let
 * subDecode overwrite it, which is why they can ignore its result. The type is not stored, so a
 * value has to be read back as the type it was written with, or as one that can parse the same
 * text.
 */
#include "app/UD.h"

#include "app/SettingsCipher.h"
#include "engine/storage/UserDefault.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string formatDouble(double value) {
    char text[512];  // "%f" of the largest double is about 317 characters
    // Six decimals are kept, so 0.0000001 is stored as 0.000000 and reads back as zero.
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// atoi as glibc does it (strtol, narrowed), without atoi's undefined overflow.
int asInt(const std::string& text) {
    // Parsing stops where the number ends, and text without a number gives 0: "12.5" gives 12 and
    // "abc" gives 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}
}  // namespace

UD* UD::getInstance() {
    static UD* instance = new UD();
    return instance;
}

std::string UD::composeKey(const char* group, const char* name) {
    // A null part counts as empty, so null and "x" give "_x". The separator is not escaped: "a_b"
    // with "c" and "a" with "b_c" both give "a_b_c".
    std::string key = group != nullptr ? group : "";
    key += '_';
    key += name != nullptr ? name : "";
    return key;
}

void UD::storeText(const char* group, const char* name, const std::string& text) {
    // An empty value encodes to an empty text, which subDecode takes as nothing stored, so reading
    // it back gives the caller's default.
    engine::UserDefault::getInstance()->setStringForKey(composeKey(group, name), encode(text));
}

void UD::setStringForKey(const char* group, const char* name, const std::string& value) {
    storeText(group, name, value);
}

void UD::setIntegerForKey(const char* group, const char* name, int value) {
    storeText(group, name, std::to_string(value));
}

void UD::setBoolForKey(const char* group, const char* name, bool value) {
    storeText(group, name, value ? "1" : "0");
}

void UD::setFloatForKey(const char* group, const char* name, float value) {
    storeText(group, name, formatDouble(static_cast<double>(value)));
}

void UD::setDoubleForKey(const char* group, const char* name, double value) {
    storeText(group, name, formatDouble(value));
}

bool UD::subDecode(const char* group, const char* name, void* out, TYPE type) {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(composeKey(group, name), "");
    if (stored.empty() || out == nullptr)
        return false;
    const std::string text = decode(stored);
    // The casts below are unchecked: out must point to an object of exactly the kind that type
    // names.
    switch (type) {
    case TYPE_BOOL:
        *static_cast<bool*>(out) = asInt(text) != 0;
        break;
    case TYPE_INT:
        *static_cast<int*>(out) = asInt(text);
        break;
    case TYPE_FLOAT:
        *static_cast<float*>(out) = static_cast<float>(std::strtod(text.c_str(), nullptr));
        break;
    case TYPE_DOUBLE:
        *static_cast<double*>(out) = std::strtod(text.c_str(), nullptr);
        break;
    case TYPE_STRING:
        *static_cast<std::string*>(out) = text;
        break;
    default:
        // An unknown type code also leaves out untouched, so the caller's default survives.
        return false;
    }
    return true;
}

bool UD::getBoolForKey(const char* group, const char* name, bool defaultValue) {
    bool value = defaultValue;
    subDecode(group, name, &value, TYPE_BOOL);
    return value;
}

int UD::getIntegerForKey(const char* group, const char* name, int defaultValue) {
    int value = defaultValue;
    subDecode(group, name, &value, TYPE_INT);
    return value;
}

float UD::getFloatForKey(const char* group, const char* name, float defaultValue) {
    float value = defaultValue;
    subDecode(group, name, &value, TYPE_FLOAT);
    return value;
}

double UD::getDoubleForKey(const char* group, const char* name, double defaultValue) {
    double value = defaultValue;
    subDecode(group, name, &value, TYPE_DOUBLE);
    return value;
}

std::string UD::getStringForKey(const char* group, const char* name, const std::string& defaultValue) {
    std::string value = defaultValue;
    subDecode(group, name, &value, TYPE_STRING);
    return value;
}
