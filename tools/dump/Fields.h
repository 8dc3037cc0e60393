// How record fields go into a line's JSON object: integers as numbers, floats at their shortest
// exact form (0.3f prints as 0.3), texts as they are (the printer makes them valid UTF-8), secrets
// hidden, raw bytes as hex.
#pragma once

#include "tools/dump/DumpTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelp::dump::fields {

// A float as a JSON value: its shortest decimal form as a number; "nan", "inf", "-inf" as texts.
Json number(float value);

// A number field as a JSON number.
template <typename T>
Json value(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return number(static_cast<float>(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_signed_v<T>) {
        return static_cast<int64_t>(v);
    } else {
        return static_cast<uint64_t>(v);
    }
}

template <typename T>
void put(Json& out, const char* name, T v) {
    out[name] = value(v);
}

template <typename T, std::size_t N>
void list(Json& out, const char* name, const T (&values)[N]) {
    Json items = Json::array();
    for (const T& v : values) items.push_back(value(v));
    out[name] = std::move(items);
}

void text(Json& out, const char* name, std::string_view value);
// A password or its hash: never printed; only whether one was there.
void secret(Json& out, const char* name, std::string_view value);
void hex(Json& out, const char* name, const void* data, int size);

// Lower-case hex of the bytes, two digits each.
std::string hexOf(const void* data, int size);

// The text of a fixed char field, up to its first zero.
template <std::size_t N>
std::string_view charField(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string_view(field, length);
}

}  // namespace kelp::dump::fields
