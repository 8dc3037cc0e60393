/*
 * Loads the text table on first use and expands line breaks while filling it, so lookups do no
 * further conversion. The references handed out point into the table and dangle after a purge.
 */
#include "app/StringData.h"

#include "engine/files/FileUtils.h"

namespace {
StringData* g_instance = nullptr;
constexpr const char* kStringsFile = "strings.plist";
}  // namespace

StringData* StringData::shared() {
    if (g_instance == nullptr) {
        g_instance = new StringData();
        g_instance->init();
    }
    return g_instance;
}

void StringData::purge() {
    delete g_instance;
    g_instance = nullptr;
}

void StringData::init() {
    texts_.clear();
    const engine::ValueMap table = engine::FileUtils::getInstance()->getValueMapFromFile(kStringsFile);
    for (const auto& [key, value] : table)
        texts_[key] = expandLineBreaks(value.asString());
}

const std::string& StringData::stringFromKey(const std::string& key) {
    // An unknown key is inserted with an empty text, so size() grows by one. Earlier references
    // stay valid, because unordered_map does not move its elements when it rehashes.
    return texts_[key];
}

std::string expandLineBreaks(const std::string& text) {
    // One pass is enough: a newline never forms a new backslash-n pair with what surrounds it.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a backslash that ends the text as an ordinary character.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
