/*
 * Converts values to TOML text and words the ranges and rejected values of fault messages for the
 * KeyTable templates. Text meant for printing has to read back as the same type and value, while
 * text for messages may be trimmed or cut.
 */
#include "server/host/ConfigTable.h"

#include <charconv>
#include <sstream>

namespace kelp::server::config::detail {

namespace {

// Shortest text that reads back to the same value, always with a point or an exponent so that
// TOML reads it as a float.
template <typename Real>
std::string realText(Real value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // 5 prints as "5" and becomes "5.0"; "1e+20" is left alone. The 'n' spares "inf" and "nan".
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string integerText(int64_t value) { return std::to_string(value); }
std::string numberText(double value) { return realText(value); }
// Kept apart from the double overload so that 0.1f prints as 0.1, not as 0.10000000149011612.
std::string numberText(float value) { return realText(value); }
std::string flagText(bool value) { return value ? "true" : "false"; }

std::string stringText(const std::string& value) {
    std::ostringstream out;
    // toml++ adds the quotes and escapes.
    out << toml::value<std::string>(value);
    return out.str();
}

std::string integerRange(int64_t lowest, int64_t highest) {
    return "an integer from " + integerText(lowest) + " to " + integerText(highest);
}

std::string numberRange(double lowest, double highest) {
    // Ranges are round figures: print them without a trailing ".0".
    auto plain = [](double v) {
        std::string text = realText(v);
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
        return text;
    };
    return "a number from " + plain(lowest) + " to " + plain(highest);
}

std::string shown(const toml::node& node) {
    if (node.is_table()) return "a table";
    std::ostringstream out;
    if (const toml::array* array = node.as_array()) {
        out << *array;
    } else {
        node.visit([&out](const auto& value) { out << value; });
    }
    std::string text = out.str();
    constexpr size_t kLongest = 60;
    // The cut counts bytes, giving 63 at most with the dots.
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

std::optional<double> numberOf(const toml::node& node) {
    // value_exact does not convert, so an integer such as 240 needs its own attempt.
    if (const auto real = node.value_exact<double>()) return real;
    if (const auto whole = node.value_exact<int64_t>()) return static_cast<double>(*whole);
    return std::nullopt;
}

}  // namespace kelp::server::config::detail
