#include "tools/dump/Fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kelp::dump::fields {

Json number(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The shortest text that reads back as this float, read as a double, prints the same text.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(text, nullptr);
}

void text(Json& out, const char* name, std::string_view value) {
    out[name] = std::string(value);
}

void secret(Json& out, const char* name, std::string_view value) {
    out[name] = value.empty() ? "" : "<hidden>";
}

void hex(Json& out, const char* name, const void* data, int size) {
    out[name] = hexOf(data, size);
}

std::string hexOf(const void* data, int size) {
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    if (bytes == nullptr || size <= 0) return text;
    text.reserve(static_cast<std::size_t>(size) * 2);
    for (int i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

}  // namespace kelp::dump::fields
