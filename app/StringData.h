// Every user-visible text of the client, looked up by key in "strings.plist" (Simplified Chinese).
// Translators write line breaks as the two characters backslash and n; they become newlines here.
#pragma once

#include <string>
#include <unordered_map>

class StringData {
public:
    // Loads the table on the first call.
    static StringData* shared();
    // Drops the table (tests); the next shared() loads the file again.
    static void purge();

    // The text of `key`; a missing key yields the empty text (and is remembered as empty).
    const std::string& stringFromKey(const std::string& key);

    std::size_t size() const { return texts_.size(); }

private:
    StringData() = default;
    // Reads "strings.plist" through the file utilities; a missing file leaves the table empty.
    void init();

    std::unordered_map<std::string, std::string> texts_;
};

// Replaces every backslash-n pair by a newline.
std::string expandLineBreaks(const std::string& text);
