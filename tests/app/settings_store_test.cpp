/*
 * Checks the enciphered settings from the cipher up to the typed accessors. A value is turned into
 * text, enciphered under a process-wide key, written as base64 and stored under group and name
 * joined by an underscore; reading goes the other way. The tests look at the raw stored text to
 * see the enciphered form, and restart the store to prove that values come back from the file.
 * Damaged text must read as some harmless value.
 */
#include "app/SettingsCipher.h"
#include "app/UD.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The stored texts below were made independently with `openssl enc -aes-256-ecb -nopad` and base64.
constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef";

class SettingsStoreTest : public app_test::FreshStoreTest {
protected:
    void SetUp() override {
        FreshStoreTest::SetUp();
        // Set anew for each test because the key is shared by the process and some tests replace
        // it.
        coAesSetKey(kTestKey);
    }
    // Reads past the decoding layer. The marker tells a key that was never written from one
    // holding an empty text.
    std::string raw(const std::string& key) { return store().getStringForKey(key, "<absent>"); }
    UD& ud() { return *UD::getInstance(); }
};

TEST_F(SettingsStoreTest, EncodingMatchesIndependentCiphertext) {
    EXPECT_EQ(encode("1"), "8VB0ZI4ByNgBOeyLCu26kA==");
    // 16 characters are one block, 17 are two; the first block is the same in both.
    EXPECT_EQ(encode("0123456789abcdef"), "+DyaYNwM25ghn3nW1dsWNQ==");
    // The 17th character starts a second block filled up with zero bytes, so 32 bytes become 44
    // base64 characters instead of 24. The first 21 characters agree with the line above; the 22nd
    // already mixes in bits of the second block.
    EXPECT_EQ(encode("0123456789abcdefg"), "+DyaYNwM25ghn3nW1dsWNW/pCISCD6btTu6tfAy/18o=");
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(decode("+DyaYNwM25ghn3nW1dsWNW/pCISCD6btTu6tfAy/18o="), "0123456789abcdefg");
}

TEST_F(SettingsStoreTest, TheKeyIsCutAtThirtyTwoCharacters) {
    const std::string stored = encode("1");
    coAesSetKey("0123456789abcdef0123456789abcdefEXTRA");
    EXPECT_EQ(encode("1"), stored);
    coAesSetKey("another key");
    EXPECT_NE(encode("1"), stored);
}

TEST_F(SettingsStoreTest, ValuesAreStoredEncipheredUnderTheComposedKey) {
    ud().setIntegerForKey(kLogonGroup, "userCount", 1);
    EXPECT_EQ(UD::composeKey("logon", "userCount"), "logon_userCount");
    EXPECT_EQ(raw("logon_userCount"), "8VB0ZI4ByNgBOeyLCu26kA==");
    ud().setFloatForKey(kLogonGroup, "volume", 0.1f);
    EXPECT_EQ(raw("logon_volume"), "NR1giNuj+1tjCZkh16ILUw==");  // the text 0.100000
}

TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughARestart) {
    ud().setStringForKey("logon", "user_0", "渔夫老王");
    ud().setStringForKey("logon", "user_0_pwd", "pass word 17 char");
    ud().setIntegerForKey("logon", "preUserIndex", -42);
    ud().setBoolForKey("logon", "flag", true);
    ud().setFloatForKey("logon", "f", 0.1f);
    ud().setDoubleForKey("logon", "d", 2.5);
    restartStore();
    EXPECT_EQ(ud().getStringForKey("logon", "user_0", ""), "渔夫老王");
    EXPECT_EQ(ud().getStringForKey("logon", "user_0_pwd", ""), "pass word 17 char");
    EXPECT_EQ(ud().getIntegerForKey("logon", "preUserIndex", 0), -42);
    EXPECT_TRUE(ud().getBoolForKey("logon", "flag", false));
    EXPECT_FLOAT_EQ(ud().getFloatForKey("logon", "f", 0), 0.1f);  // rounded through six decimals
    EXPECT_DOUBLE_EQ(ud().getDoubleForKey("logon", "d", 0), 2.5);
}

TEST_F(SettingsStoreTest, AbsentOrEmptyValuesGiveTheDefault) {
    EXPECT_EQ(ud().getIntegerForKey("logon", "userCount", 7), 7);
    ud().setStringForKey("logon", "empty", "");
    EXPECT_EQ(ud().getStringForKey("logon", "empty", "default"), "default");
    // subDecode reports an empty value by returning false and must leave the output alone, which
    // the 99 makes visible.
    int untouched = 99;
    EXPECT_FALSE(ud().subDecode("logon", "empty", &untouched, UD::TYPE_INT));
    EXPECT_EQ(untouched, 99);
}

TEST_F(SettingsStoreTest, BooleansReadAnyNonZeroIntegerAsTrue) {
    ud().setBoolForKey("g", "b", true);
    EXPECT_EQ(decode(raw("g_b")), "1");
    // The same key is written as an integer and read as a boolean, which works because a boolean
    // is stored as the text of a number.
    ud().setIntegerForKey("g", "b", 5);
    EXPECT_TRUE(ud().getBoolForKey("g", "b", false));
    ud().setIntegerForKey("g", "b", 0);
    EXPECT_FALSE(ud().getBoolForKey("g", "b", true));
}

TEST_F(SettingsStoreTest, TrailingZeroBytesAreLost) {
    // Blocks are filled up with zero bytes, so on reading, zeros that belonged to the value cannot
    // be told from the filling and are cut off with it.
    ud().setStringForKey("g", "z", std::string("ab\0\0", 4));
    EXPECT_EQ(ud().getStringForKey("g", "z", ""), "ab");
}

TEST_F(SettingsStoreTest, DamagedStoredValuesNeverCrash) {
    // Not base64 at all, base64 of the wrong length, and a value written under another key.
    const std::string damaged[] = {"not base64 !!", "%%%", "A", "QUJD", "====", "8VB0ZI4B"};
    for (const std::string& text : damaged) {
        store().setStringForKey("g_v", text);
        // The text is present, so the default of -1 does not apply; what cannot be deciphered
        // reads as 0. For example, "QUJD" decodes to 3 bytes and "8VB0ZI4B" to 6, both short of a
        // 16-byte block.
        EXPECT_EQ(ud().getIntegerForKey("g", "v", -1), 0) << text;  // garbage reads as 0
        EXPECT_LE(ud().getStringForKey("g", "v", "").size(), 16u) << text;
    }
    ud().setStringForKey("g", "v", "secret");
    coAesSetKey("a different key of 32 characters");
    const std::string garbage = ud().getStringForKey("g", "v", "");
    EXPECT_NE(garbage, "secret");
    // Deciphering with the wrong key yields bytes that cannot be foreseen here, so the integer is
    // compared with what atoi makes of the same text.
    EXPECT_EQ(ud().getIntegerForKey("g", "v", -1), std::atoi(garbage.c_str()));
}

TEST(SettingsCipher, LenientBase64) {
    EXPECT_EQ(coBase64Decode(coBase64Encode("hello world")), "hello world");
    EXPECT_EQ(coBase64Decode("aGk="), "hi");
    // Two bytes need only three base64 characters, and the fourth would be padding.
    EXPECT_EQ(coBase64Decode("aGk"), "hi");  // missing padding
    // Characters outside the alphabet count as zero bits instead of failing the whole text.
    EXPECT_EQ(coBase64Decode("aG!="), "h`");  // as "aGA="
    EXPECT_EQ(coBase64Decode(""), "");
}

}  // namespace
