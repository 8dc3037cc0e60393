// Value: a property-list value (null, bool, int, double, string, map, vector) as the engine's
// files, settings and resource tables carry it. Accessors convert leniently, as the game expects
// ("12" as an int is 12, a missing map entry is null).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<int64_t>(i)) {}
    Value(int64_t i) : data_(i) {}
    Value(unsigned i) : data_(static_cast<int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap m) : data_(std::move(m)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }

    bool asBool() const;
    int asInt() const;
    // Reals beyond the integer range saturate.
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const;  // beyond the float range: infinity
    // Numbers are written without trailing zeros; null gives "".
    std::string asString() const;

    // The contained vector or map; an empty one when the value is of another type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();  // turns the value into a vector if it is not one
    ValueMap& asValueMap();        // turns the value into a map if it is not one

    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

// Looks a key up in a map; a missing key gives a shared null value.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace engine
