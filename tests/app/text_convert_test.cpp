#include "app/TextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text up to its first zero byte (converter results are zero-filled buffers).
std::string untilZero(const std::string& s) {
    return s.substr(0, s.find('\0'));
}

std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

TEST(TextConvert, ConvertersKeepTheirZeroFilledBufferShape) {
    const std::string gbk = u2a("ab渔");
    EXPECT_EQ(gbk.size(), 2u * (5 + 1));  // "ab" + 3 UTF-8 bytes
    EXPECT_EQ(untilZero(gbk), bytes({'a', 'b', 0xD3, 0xE6}));

    const std::string utf16 = u2l("ab渔");
    EXPECT_EQ(u2len(utf16), 3);
    EXPECT_EQ(utf16.substr(0, 6), bytes({'a', 0, 'b', 0, 0x14, 0x6E}));

    const std::string back = l2u(utf16);
    EXPECT_EQ(back.size(), 4u * 3 + 1);
    EXPECT_EQ(untilZero(back), "ab渔");
}

TEST(TextConvert, FailuresPassTheInputThrough) {
    // GBK has no emoji, and a lone continuation byte is not UTF-8.
    EXPECT_EQ(u2a("a😀"), "a😀");
    EXPECT_EQ(u2a("\x80"), "\x80");
    // An unpaired surrogate is not UTF-16.
    const std::string lone = bytes({0x00, 0xD8, 0x41, 0x00});
    EXPECT_EQ(l2u(lone), lone);
}

TEST(TextConvert, Utf16ReadersStayInsideTheirInput) {
    // No zero unit and an odd trailing byte: the count stops at the last whole unit.
    const std::string odd = bytes({'h', 0, 'i', 0, 'x'});
    EXPECT_EQ(u2len(odd), 2);
    EXPECT_EQ(untilZero(l2u(odd)), "hi");
    EXPECT_EQ(u2len(""), 0);
    EXPECT_EQ(u2len(std::string(1, 'x')), 0);
    // A zero unit ends the text even when more follows.
    EXPECT_EQ(untilZero(l2u(bytes({'o', 0, 0, 0, 'k', 0}))), "o");
}

TEST(TextConvert, DisplayWidthCountsChineseAsTwo) {
    EXPECT_EQ(u8zhlen("abc渔夫"), 7u);
    EXPECT_EQ(u8zhlen(""), 0u);
    EXPECT_EQ(u8zhlen("12345"), 5u);
}

TEST(TextConvert, IsNumber) {
    struct Case { const char* text; bool expected; };
    for (const Case& c : {Case{"", true}, Case{"0123456789", true}, Case{"12a", false}, Case{"1 2", false},
                          Case{"12渔", false}, Case{"-1", false}}) {
        EXPECT_EQ(isNumber(c.text), c.expected) << c.text;
    }
}

TEST(TextConvert, InvalidNameCharacters) {
    struct Case { std::string text; bool refused; };
    const Case cases[] = {
        {"Fisher2024", false},
        {"渔夫老王", false},
        {"Lao王9", false},
        {"", false},
        {"a b", true},
        {"a_b", true},
        {"渔，夫", true},                    // full-width comma, GBK A3AC
        {"、", true},                       // ideographic comma, GBK A1A2: the symbol area
        {"丂", false},                      // GBK 8140, first code of the first area
        {"狛", false},                      // GBK A0FE, last code of the first area
        {"狜", false},                      // GBK AA40, first code of the second area
        {"─", true},                        // GBK A9A4, between the two areas
        {"a😀", true},                      // GBK cannot hold it
    };
    for (const Case& c : cases)
        EXPECT_EQ(isContainInvalidChar(c.text), c.refused) << c.text;
}

}  // namespace
