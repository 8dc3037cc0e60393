/*
 * Builds one JSON object from keys paired with values that are already JSON text, so nesting is
 * plain string joining. Each add renders its value at once and returns the object for chaining,
 * and str quotes the keys and joins the members. A nested object changed after it was added
 * therefore leaves its parent as it was.
 */
#include "tools/cli/JsonWriter.h"

#include <cstdio>

namespace kelp::cli {

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The value must be valid JSON already, since str writes it as it stands. A repeated key is kept
// twice.
void JsonObject::addRaw(const std::string& key, const std::string& json) {
    members_.emplace_back(key, json);
}

JsonObject& JsonObject::add(const std::string& key, const std::string& text) {
    addRaw(key, jsonQuote(text));
    return *this;
}

// Without this overload a string literal would pick the bool one. Null is written as an empty
// text.
JsonObject& JsonObject::add(const std::string& key, const char* text) {
    return add(key, std::string(text != nullptr ? text : ""));
}

JsonObject& JsonObject::add(const std::string& key, int64_t number) {
    addRaw(key, std::to_string(number));
    return *this;
}

JsonObject& JsonObject::add(const std::string& key, bool flag) {
    addRaw(key, flag ? "true" : "false");
    return *this;
}

JsonObject& JsonObject::add(const std::string& key, const JsonObject& object) {
    addRaw(key, object.str());
    return *this;
}

JsonObject& JsonObject::add(const std::string& key, const std::vector<JsonObject>& objects) {
    std::string json = "[";
    for (size_t i = 0; i < objects.size(); ++i) json += (i ? "," : "") + objects[i].str();
    addRaw(key, json + "]");
    return *this;
}

JsonObject& JsonObject::append(const JsonObject& other) {
    members_.insert(members_.end(), other.members_.begin(), other.members_.end());
    return *this;
}

std::string JsonObject::str() const {
    std::string out = "{";
    for (size_t i = 0; i < members_.size(); ++i)
        out += (i ? "," : "") + jsonQuote(members_[i].first) + ":" + members_[i].second;
    return out + "}";
}

}  // namespace kelp::cli
