// Salted slow hashes: round trip at both costs, salts that differ, encodings that never match.
#include "server/core/PasswordHash.h"

#include <gtest/gtest.h>

namespace kelp::server {
namespace {

TEST(PasswordHash, MatchesOnlyItsOwnSecretAtEitherCost) {
    for (HashCost cost : {HashCost::lowest(), HashCost::standard()}) {
        std::string encoded = hashPassword("0cc175b9c0f1b6a831c399e269772661", cost);
        ASSERT_FALSE(encoded.empty());
        EXPECT_EQ(encoded.rfind("scrypt$" + std::to_string(cost.log2N) + "$", 0), 0u) << encoded;
        EXPECT_EQ(encoded.find("0cc175b9"), std::string::npos) << "the secret must not show";
        EXPECT_TRUE(verifyPassword("0cc175b9c0f1b6a831c399e269772661", encoded));
        EXPECT_FALSE(verifyPassword("0cc175b9c0f1b6a831c399e269772662", encoded));
        EXPECT_FALSE(verifyPassword("", encoded));
    }
}

TEST(PasswordHash, SameSecretGetsAFreshSalt) {
    EXPECT_NE(hashPassword("same", HashCost::lowest()), hashPassword("same", HashCost::lowest()));
}

TEST(PasswordHash, MalformedEncodingsNeverMatch) {
    std::string good = hashPassword("x", HashCost::lowest());
    ASSERT_TRUE(verifyPassword("x", good));
    const std::string broken[] = {
        "",
        "x",
        "bcrypt" + good.substr(6),
        good.substr(0, good.size() - 1),         // odd number of key digits
        good + "$00",                            // extra field
        "scrypt$0$1$1$00$00",                    // N below 2
        "scrypt$40$8$1$00112233$00112233",       // absurd memory
        "scrypt$1$1$1$zz$00",                    // not hexadecimal
        "scrypt$1$1$1$0011$",                    // empty key
    };
    for (const auto& encoded : broken) EXPECT_FALSE(verifyPassword("x", encoded)) << encoded;
    EXPECT_TRUE(hashPassword("x", HashCost{0, 1, 1}).empty());
}

}  // namespace
}  // namespace kelp::server
