#include "engine/base/Value.h"

#include <gtest/gtest.h>

using engine::Value;

TEST(Value, ConvertsLeniently) {
    EXPECT_EQ(Value("12").asInt(), 12);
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
    EXPECT_TRUE(std::as_const(v).asValueMap().empty());
    engine::ValueMap m{{"a", Value(1)}};
    EXPECT_EQ(engine::valueAt(m, "a").asInt(), 1);
    EXPECT_TRUE(engine::valueAt(m, "b").isNull());
}
