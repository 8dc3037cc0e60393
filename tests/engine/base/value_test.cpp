/*
 * Checks how a loosely typed value is read as another type. Conversion does not fail: unreadable
 * text gives zero, a missing entry gives null and numbers out of range stop at the limit.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using engine::Value;

TEST(Value, ConvertsLeniently) {
    EXPECT_EQ(Value("12").asInt(), 12);
    // The fraction is cut off, not rounded, so 12.7 reads as 12.
    EXPECT_EQ(Value("12.7").asInt(), 12);
    EXPECT_EQ(Value("x").asInt(), 0);
    EXPECT_DOUBLE_EQ(Value(3).asDouble(), 3.0);
    EXPECT_EQ(Value(0.5).asString(), "0.5");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_TRUE(Value("yes").asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_EQ(Value().asString(), "");
}

TEST(Value, ContainersOfOtherTypesAreEmpty) {
    Value v(5);
    // Reading a number as a map gives an empty map, so callers can look up keys without checking
    // the type first.
    EXPECT_TRUE(std::as_const(v).asValueMap().empty());
    engine::ValueMap m{{"a", Value(1)}};
    EXPECT_EQ(engine::valueAt(m, "a").asInt(), 1);
    EXPECT_TRUE(engine::valueAt(m, "b").isNull());
}

TEST(Value, NumbersBeyondTheRangeSaturate) {
    // Reals from a damaged settings file or a hand-edited property list.
    EXPECT_EQ(Value(1e30).asInt64(), INT64_MAX);
    EXPECT_EQ(Value(-1e30).asInt64(), INT64_MIN);
    EXPECT_EQ(Value("1.5e300").asInt64(), INT64_MAX);
    EXPECT_EQ(Value("-9.3e18").asInt64(), INT64_MIN);
    // Still inside the range, which ends near -9.22e18, so it converts normally.
    EXPECT_EQ(Value(-9.2e18).asInt64(), static_cast<int64_t>(-9.2e18));
    // 1e300 exceeds the largest float, about 3.4e38, and becomes infinity with its sign kept.
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value("-1e300").asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(2.5).asFloat(), 2.5f);
}
