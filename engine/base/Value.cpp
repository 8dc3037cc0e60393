/*
 * Converts a Value between its scalar kinds and gives access to its list and map forms. Each
 * scalar reader switches on the stored type and falls back to false, zero or an empty string when
 * the type has no conversion. Out-of-range numbers are clamped or turned into infinities before
 * any cast. The const container readers fall back to shared empty objects, while the mutable ones
 * change what the Value holds.
 */
#include "engine/base/Value.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const Value kNull;

// Reads the longest numeric prefix, so "12abc" gives 12; text with no number at its start gives 0.
double parseDouble(const std::string& s) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0.0 : d;
}

// A real read from a file may lie beyond the integer range: it saturates (a plain cast would be
// undefined). Not-a-number gives 0.
int64_t saturatingInt64(double d) {
    if (!std::isfinite(d)) return d > 0 ? INT64_MAX : (d < 0 ? INT64_MIN : 0);
    // The bound is 2^63, because INT64_MAX has no exact double. The lower bound -2^63 is exact and
    // still fits, hence the strict comparison below.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}
}  // namespace

float Value::asFloat() const {
    const double d = asDouble();
    // Beyond the float range the cast is undefined: give the infinity it stands for.
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    // NaN fails both comparisons and passes through the cast as NaN.
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

bool Value::asBool() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_);
    case Type::Int: return std::get<int64_t>(data_) != 0;
    case Type::Double: return std::get<double>(data_) != 0.0;
    case Type::String: {
        const auto& s = std::get<std::string>(data_);
        // The match is exact and case-sensitive: "False" and "0.0" count as true, although the
        // double 0.0 is false.
        return !(s.empty() || s == "0" || s == "false" || s == "NO" || s == "no");
    }
    default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1 : 0;
    case Type::Int: return std::get<int64_t>(data_);
    case Type::Double: {
        double d = std::get<double>(data_);
        // Infinities give 0 here instead of saturating; only finite values reach the clamp.
        if (!std::isfinite(d)) return 0;
        return saturatingInt64(d);
    }
    case Type::String: {
        const auto& s = std::get<std::string>(data_);
        int64_t v = 0;
        const char* begin = s.data();
        while (begin < s.data() + s.size() && (*begin == ' ' || *begin == '\t')) ++begin;
        // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
        if (begin < s.data() + s.size() && *begin == '+') ++begin;
        auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), v);
        // Plain integers return here with every digit kept, even beyond 2^53 where a double would
        // round. A dot sends the text on as a real, so "1.5e3" gives 1500, and so does overflow:
        // "99999999999999999999" ends as INT64_MAX.
        if (ec == std::errc() && (ptr == s.data() + s.size() || *ptr != '.')) return v;
        double d = parseDouble(s);
        return std::isfinite(d) ? saturatingInt64(d) : 0;
    }
    default: return 0;
    }
}

int Value::asInt() const { return static_cast<int>(asInt64()); }

double Value::asDouble() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Int: return static_cast<double>(std::get<int64_t>(data_));
    case Type::Double: return std::get<double>(data_);
    case Type::String: return parseDouble(std::get<std::string>(data_));
    default: return 0.0;
    }
}

std::string Value::asString() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? "true" : "false";
    case Type::Int: return std::to_string(std::get<int64_t>(data_));
    case Type::Double: {
        char buf[64];
        // 17 significant digits are enough to restore any finite double, so this is the fallback
        // when nothing shorter does. 0.1 already matches at precision 1 and gives "0.1"; NaN never
        // equals itself and ends up here.
        std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(data_));
        // Prefer the shortest text that reads back to the same double.
        for (int precision = 1; precision < 17; ++precision) {
            char shorter[64];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, std::get<double>(data_));
            if (std::strtod(shorter, nullptr) == std::get<double>(data_)) return shorter;
        }
        return buf;
    }
    case Type::String: return std::get<std::string>(data_);
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* v = std::get_if<ValueVector>(&data_)) return *v;
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto* m = std::get_if<ValueMap>(&data_)) return *m;
    return kEmptyMap;
}

// Asking for a mutable list discards any other content: a Value holding a string becomes an empty
// list. The map version below does the same.
ValueVector& Value::asValueVector() {
    if (!std::holds_alternative<ValueVector>(data_)) data_ = ValueVector{};
    return std::get<ValueVector>(data_);
}

ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(data_)) data_ = ValueMap{};
    return std::get<ValueMap>(data_);
}

// A missing key yields a reference to the shared null Value and leaves the map unchanged. A found
// reference is valid only as long as its map entry.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

}  // namespace engine
