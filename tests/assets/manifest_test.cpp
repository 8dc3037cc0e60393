/*
 * Feeds small manifest texts to parseManifest and checks what it fills in, or the error it gives.
 * Texts that should parse go through parseOk, which hands the manifest back; malformed ones call
 * the parser directly, since they need the error text. List sizes are asserted before elements are
 * indexed, so a failed parse ends the test instead of reading past a vector.
 */
#include "tools/assetgen/Manifest.h"

#include <gtest/gtest.h>

namespace assetgen {
namespace {

Manifest parseOk(const std::string& text) {
    Manifest m;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failure the manifest is still returned as it stands.
    EXPECT_TRUE(parseManifest(text, "t.art", m, error)) << error;
    return m;
}

TEST(Manifest, ExpandsNumberedFamiliesWithListsAndIndices) {
    Manifest m = parseOk(
        "sheet ui/x/x resource\n"
        "frame gun_gun%d_%d.png[0-1][2-4] barrel 70x120 color=#ff0000   # comment after\n"
        "frame chat_%d.png[100-102] phrase 50x20|60x20 text=a|b|c label=n{0}\n");
    ASSERT_EQ(m.sheets.size(), 1u);
    const auto& frames = m.sheets[0].frames;
    // Two ranges multiply: 0-1 by 2-4 gives 2 * 3 = 6 names, and 100-102 adds 3 more.
    ASSERT_EQ(frames.size(), 6u + 3u);
    EXPECT_EQ(frames[0].name, "gun_gun0_2.png");
    EXPECT_EQ(frames[5].name, "gun_gun1_4.png");
    EXPECT_EQ(frames[5].indices, (std::vector<int>{1, 4}));
    EXPECT_EQ(frames[0].params.str("color"), "#ff0000");  // '#' inside a value is not a comment
    EXPECT_TRUE(m.sheets[0].resource);
    // Lists pick by the position in the first range; the last item repeats when short.
    EXPECT_EQ(frames[6].name, "chat_100.png");
    EXPECT_EQ(frames[6].params.str("text"), "a");
    // frames[8] is number 102, at position 2 of its range: text takes its third item, {0} takes
    // the number itself, and the size list, having only two items, stays at 60x20.
    EXPECT_EQ(frames[8].params.str("text"), "c");
    EXPECT_EQ(frames[8].params.str("label"), "n102");
    EXPECT_EQ(frames[6].width, 50);
    EXPECT_EQ(frames[8].width, 60);
}

TEST(Manifest, ReadsAnimationsCharMapsSoundsAndFish) {
    Manifest m = parseOk(
        "animfile anim_a\n"
        "anim fire%d[2-3] format=fire{0}_%d.png frames=0-2,1 delay=0.05\n"
        "lightani\n"
        "anim light1 format=light1_%d.png frames=3-0\n"
        "charmap more_number.png first=. count=12 cell=18x24\n"
        "sound click effect blip freq=1500\n"
        "fish 3-4 shape=ray body=blue\n"
        "fishframes swim=6 die=3\n");
    ASSERT_EQ(m.animationFiles.size(), 1u);
    ASSERT_EQ(m.animationFiles[0].animations.size(), 2u);
    const AnimationSpec& fire3 = m.animationFiles[0].animations[1];
    EXPECT_EQ(fire3.name, "fire3");
    // The {0} has become 3 from the name's range, while %d stays for the frame number.
    EXPECT_EQ(fire3.format, "fire3_%d.png");
    // Ranges and single numbers join in the order written and may repeat: 0-2,1 gives 0, 1, 2, 1.
    EXPECT_EQ(fire3.frames, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_DOUBLE_EQ(fire3.delay, 0.05);
    ASSERT_EQ(m.lightAnimations.size(), 1u);
    // A range may also count down.
    EXPECT_EQ(m.lightAnimations[0].frames, (std::vector<int>{3, 2, 1, 0}));
    ASSERT_EQ(m.charMaps.size(), 1u);
    EXPECT_EQ(m.charMaps[0].first, '.');
    EXPECT_EQ(m.charMaps[0].cellWidth, 18);
    ASSERT_EQ(m.sounds.size(), 1u);
    EXPECT_FALSE(m.sounds[0].music);
    EXPECT_EQ(m.fishLooks.count(3) + m.fishLooks.count(4), 2u);
    EXPECT_EQ(m.fishSwimFrames, 6);
}

TEST(Manifest, ReportsTheLineOfAMalformedEntry) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"frame a.png button 10x10\n", "frame outside a sheet"},
        {"sheet s\nframe a_%d.png button 10x10\n", "bad name or ranges"},  // a field without a range
        {"sheet s\nframe a.png[0-1] button 10x10\n", "bad name or ranges"},  // a range without a field
        {"sheet s\nframe a.png button 10x0\n", "bad size"},
        {"sheet s\n\nframe a.png button 10x10 oops\n", "bad parameter"},
        {"wobble\n", "unknown directive"},
        {"anim x format=x_%d.png frames=0\n", "anim outside"},
        {"animfile f\nanim x format=x.png frames=0\n", "format needs one %d"},
        {"charmap d.png first=0 cell=10\n", "cell=WxH"},
        {"sound x loud blip\n", "effect|music"},
    };
    for (const Case& c : cases) {
        Manifest m;
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, "t.art", m, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind("t.art:", 0), 0u) << error;
    }
    Manifest m;
    std::string error;
    parseManifest("sheet s\n\nframe a.png button 10x10 oops\n", "t.art", m, error);
    EXPECT_EQ(error.rfind("t.art:3:", 0), 0u) << error;
}

TEST(Manifest, FormatsAnimationFrameNames) {
    EXPECT_EQ(formatIndex("afish_3_%d.png", 7), "afish_3_7.png");
    EXPECT_EQ(formatIndex("spray_%d.png", 1), "spray_1.png");
}

}  // namespace
}  // namespace assetgen
