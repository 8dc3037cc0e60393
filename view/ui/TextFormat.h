// Fills the string table's format texts ("进入该房间需要%d金币…") with values without handing a
// table text to printf: each conversion (%d, %u, %ld, %lld, %lu, %s …) takes the next argument
// as it stands, "%%" is a percent sign, and a conversion without an argument stays as written.
#pragma once

#include <initializer_list>
#include <string>

std::string fillFormat(const std::string& format, std::initializer_list<std::string> args);
// The same for the text of a string-table key.
std::string formatKey(const char* key, std::initializer_list<std::string> args);
// Decimal text of a number, for the arguments.
template <typename N>
std::string num(N value) {
    return std::to_string(value);
}

// A numbered picture or key of a family written as a pattern ("face_%d.png", 3 → "face_3.png").
std::string numbered(const char* pattern, long long n);
