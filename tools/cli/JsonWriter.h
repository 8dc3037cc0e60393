// The one JSON object every kelp-cli command prints: keys in the order they are added, texts
// escaped, numbers as integers, and nested objects and arrays of objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelp::cli {

class JsonObject {
public:
    JsonObject& add(const std::string& key, const std::string& text);
    JsonObject& add(const std::string& key, const char* text);
    JsonObject& add(const std::string& key, int64_t number);
    JsonObject& add(const std::string& key, int number) { return add(key, static_cast<int64_t>(number)); }
    JsonObject& add(const std::string& key, uint32_t number) { return add(key, static_cast<int64_t>(number)); }
    JsonObject& add(const std::string& key, bool flag);
    JsonObject& add(const std::string& key, const JsonObject& object);
    JsonObject& add(const std::string& key, const std::vector<JsonObject>& objects);
    // Appends the members of `other`, in their order.
    JsonObject& append(const JsonObject& other);

    std::string str() const;

private:
    void addRaw(const std::string& key, const std::string& json);
    std::vector<std::pair<std::string, std::string>> members_;
};

// A JSON string literal for `text` (UTF-8 passes through; control characters are escaped).
std::string jsonQuote(const std::string& text);

}  // namespace kelp::cli
