// Just enough UTF-8 for text fields: splitting into characters (code points), counting them and
// cutting a text to a number of characters. Malformed bytes are dropped, never passed on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// The well-formed characters of `text`, each as its bytes.
std::vector<std::string_view> characters(std::string_view text);
std::size_t length(std::string_view text);
// The first `count` characters.
std::string prefix(std::string_view text, std::size_t count);
// Without its last character.
std::string dropLast(std::string_view text);

}  // namespace engine::utf8
