/*
 * Checks that sprite sheets in four plist layouts become named frames, and that the cache keeps
 * track of which sheet a name belongs to. The two helper functions build the same small sheet in a
 * chosen layout; the tests write it beside a 64 × 32 picture, add it by file name and look frames
 * up by name. Other cases cover how the texture is found, what happens to damaged entries, and
 * adds and removals that overlap. The brace texts used for rectangles and points are also parsed
 * directly, without the fixture.
 */
#include "engine/resources/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/resources/SpriteSheetFormat.h"
#include "tests/engine/resources/ResourcesTestSupport.h"

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

namespace {

// An empty texture name leaves the key out altogether instead of storing an empty text. The size
// matches the 64 × 32 pictures the tests write.
ValueMap metadata(int format, const std::string& texture) {
    ValueMap meta{{"format", Value(format)}, {"size", Value("{64,32}")}};
    if (!texture.empty()) meta["textureFileName"] = Value(texture);
    return meta;
}

// Two frames: "fish_01.png" upright with a trim offset, "fish_02.png" turned in the sheet.
ValueMap sheetInFormat(int format, const std::string& texture = "fish.png") {
    // Each layout spells the same values differently, so one set of expectations serves them. A
    // format outside 0 to 3 would give a sheet without frames.
    ValueMap frames;
    switch (format) {
    case 0:
        // Layout 0 holds plain numbers instead of brace texts and gets no second frame here, as it
        // has no key for rotation.
        frames["fish_01.png"] = ValueMap{{"x", Value(2)}, {"y", Value(4)}, {"width", Value(10)},
                                         {"height", Value(20)}, {"offsetX", Value(1.0)}, {"offsetY", Value(-2.0)},
                                         {"originalWidth", Value(14)}, {"originalHeight", Value(26)}};
        break;
    case 1:
    case 2:
        frames["fish_01.png"] = ValueMap{{"frame", Value("{{2,4},{10,20}}")}, {"offset", Value("{1,-2}")},
                                         {"rotated", Value(false)}, {"sourceSize", Value("{14,26}")}};
        // The spaces inside the braces are deliberate: the parser has to accept them.
        frames["fish_02.png"] = ValueMap{{"frame", Value("{{20, 0}, {30, 10}}")}, {"offset", Value("{0,0}")},
                                         {"rotated", Value(true)}, {"sourceSize", Value("{30,10}")}};
        if (format == 1) {  // this layout has no rotation
            frames["fish_01.png"].asValueMap().erase("rotated");
            frames["fish_02.png"].asValueMap().erase("rotated");
        }
        break;
    case 3:
        // Layout 3 renames the keys and adds aliases, further names under which the same frame can
        // be found.
        frames["fish_01.png"] = ValueMap{{"textureRect", Value("{{2,4},{10,20}}")}, {"spriteOffset", Value("{1,-2}")},
                                         {"textureRotated", Value(false)}, {"spriteSourceSize", Value("{14,26}")},
                                         {"spriteSize", Value("{10,20}")}, {"aliases", Value(ValueVector{})}};
        frames["fish_02.png"] = ValueMap{{"textureRect", Value("{{20,0},{30,10}}")}, {"spriteOffset", Value("{0,0}")},
                                         {"textureRotated", Value(true)}, {"spriteSourceSize", Value("{30,10}")},
                                         {"spriteSize", Value("{30,10}")},
                                         {"aliases", Value(ValueVector{Value("alias_02.png")})}};
        break;
    }
    return ValueMap{{"frames", Value(frames)}, {"metadata", Value(metadata(format, texture))}};
}

class SpriteFrameCacheTest : public kelp_test::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        // The picture goes into the same folder as the plists, because a texture name in a sheet
        // is looked up beside that sheet.
        writePng("sheets/fish.png", 64, 32);
    }
    SpriteFrameCache& cache() { return *SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, ReadsEverySheetLayoutIncludingRotation) {
    for (int format : {0, 1, 2, 3}) {
        SCOPED_TRACE(format);
        // Each round overwrites the same plist, so the sheet has to be removed at the end of a
        // round before its next layout can be read.
        writePlist("sheets/fish.plist", sheetInFormat(format));
        ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));

        SpriteFrame* upright = cache().getSpriteFrameByName("fish_01.png");
        ASSERT_NE(upright, nullptr);
        EXPECT_EQ(upright->getRect(), Rect(2, 4, 10, 20));
        EXPECT_FALSE(upright->isRotated());
        EXPECT_EQ(upright->getOffset(), Vec2(1, -2));
        EXPECT_EQ(upright->getOriginalSize(), Size(14, 26));
        ASSERT_NE(upright->getTexture(), nullptr);
        EXPECT_EQ(upright->getTexture()->getPath(), dir.file("sheets/fish.png"));

        // Layout 0 has only the upright frame.
        if (format >= 1) {
            SpriteFrame* turned = cache().getSpriteFrameByName("fish_02.png");
            ASSERT_NE(turned, nullptr);
            EXPECT_EQ(turned->getRect(), Rect(20, 0, 30, 10));
            EXPECT_EQ(turned->isRotated(), format >= 2);
            // The rect keeps the size of the upright picture, 30 × 10. A turned frame occupies the
            // sheet with its sides swapped, 10 × 30 from (20, 0), which still fits the height of
            // 32. Layout 1 carries no rotation, so its region equals the rect.
            EXPECT_EQ(turned->getTextureRegion(), format >= 2 ? Rect(20, 0, 10, 30) : Rect(20, 0, 30, 10));
        }
        if (format == 3) {
            // An alias leads to the same frame object, not to a copy.
            EXPECT_EQ(cache().getSpriteFrameByName("alias_02.png"), cache().getSpriteFrameByName("fish_02.png"));
        }
        cache().removeSpriteFramesFromFile("sheets/fish.plist");
        // Zero also proves that the alias went away with its sheet.
        EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
    }
}

TEST_F(SpriteFrameCacheTest, FindsTheTextureByMetadataByNameOrAsGiven) {
    // No metadata: the sheet's own name with .png.
    ValueMap bare = sheetInFormat(2);
    // This drops the format number along with the texture name, so the entries must be readable
    // without either.
    bare.erase("metadata");
    writePlist("sheets/fish.plist", bare);
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("fish_01.png")->getTexture()->getPath(), dir.file("sheets/fish.png"));

    // Metadata naming another picture beside the sheet.
    writePng("sheets/other.png", 64, 32);
    // This sheet defines the same frame names as the first. The later one wins, which is why
    // fish_01.png now leads to other.png.
    writePlist("sheets/b.plist", sheetInFormat(2, "other.png"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/b.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("fish_01.png")->getTexture()->getPath(), dir.file("sheets/other.png"));

    // A texture handed over (the asynchronous loading path).
    engine::Texture2D* given = engine::TextureCache::getInstance()->addImage(makePicture(64, 32), "in-memory");
    // The picture named in the metadata does not exist, so loading can succeed only if the given
    // texture is used in its place.
    writePlist("sheets/c.plist", sheetInFormat(3, "nowhere.png"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/c.plist", given));
    EXPECT_EQ(cache().getSpriteFrameByName("fish_02.png")->getTexture(), given);

    engine::ScopedLogCapture log;
    writePlist("sheets/d.plist", sheetInFormat(3, "nowhere.png"));
    // The same content as c.plist, but with no texture handed over, now fails.
    EXPECT_FALSE(cache().addSpriteFramesWithFile("sheets/d.plist"));
    EXPECT_FALSE(cache().addSpriteFramesWithFile("sheets/absent.plist"));
    EXPECT_GE(log.lines().size(), 2u);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetLeavesNamesAnotherSheetTookOver) {
    writePlist("sheets/fish.plist", sheetInFormat(2));
    writePng("sheets/big.png", 64, 32);
    // A 4 × 4 frame, so its size tells it apart from the 30 × 10 frame of the same name in
    // fish.plist.
    const ValueMap small{{"frame", Value("{{0,0},{4,4}}")}, {"offset", Value("{0,0}")}, {"sourceSize", Value("{4,4}")}};
    ValueMap big;
    big["frames"] = ValueMap{{"fish_02.png", Value(small)}};
    big["metadata"] = metadata(2, "big.png");
    writePlist("sheets/big.plist", big);

    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));
    // Adding the second sheet replaces fish_02.png, which from here on belongs to big.plist.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/big.plist"));
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheets/fish.plist"));
    cache().removeSpriteFramesFromFile("sheets/fish.plist");

    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheets/fish.plist"));
    // fish_01.png left with its sheet; fish_02.png stays because its current owner is still
    // loaded.
    EXPECT_EQ(cache().getSpriteFrameCount(), 1u);
    ASSERT_NE(cache().getSpriteFrameByName("fish_02.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("fish_02.png")->getRect(), Rect(0, 0, 4, 4));
}

TEST_F(SpriteFrameCacheTest, AMissingNameGivesNullAndIsLoggedOncePerName) {
    // Clears the remembered keys so that a miss logged by an earlier test cannot hide the lines
    // counted here.
    engine::resetLogOnceKeys();
    engine::ScopedLogCapture log;
    EXPECT_EQ(cache().getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("phantom.png"), nullptr);
    EXPECT_EQ(log.count("ghost.png"), 1);
    EXPECT_EQ(log.count("phantom.png"), 1);
}

TEST_F(SpriteFrameCacheTest, BadEntriesAreLeftOutAndLogged) {
    ValueMap root = sheetInFormat(2);
    // A reference into root, so the entries added below end up in the plist that is written.
    ValueMap& frames = root["frames"].asValueMap();
    // The second pair has just one number, so the text is not a rectangle.
    frames["broken.png"] = ValueMap{{"frame", Value("{{1,2},{3}}")}, {"offset", Value("{0,0}")},
                                    {"sourceSize", Value("{3,3}")}};
    // Runs past the right edge: 60 + 10 = 70, and the picture is 64 wide.
    frames["outside.png"] = ValueMap{{"frame", Value("{{60,0},{10,10}}")}, {"offset", Value("{0,0}")},
                                     {"sourceSize", Value("{10,10}")}};
    // Turned, its 10×30 region runs past the 32-pixel height.
    frames["turned_out.png"] = ValueMap{{"frame", Value("{{0,10},{30,10}}")}, {"offset", Value("{0,0}")},
                                        {"rotated", Value(true)}, {"sourceSize", Value("{30,10}")}};
    // The entry is a number where a map is expected.
    frames["number.png"] = Value(5);
    writePlist("sheets/fish.plist", root);

    engine::ScopedLogCapture log;
    // Bad entries do not fail the sheet; the two good fish frames still load.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 2u);
    for (const char* name : {"broken.png", "outside.png", "turned_out.png", "number.png"}) {
        EXPECT_EQ(log.count(name), 1) << name;
    }
}

TEST(SpriteSheetTextTest, ParsesPackerBraceTexts) {
    Rect rect;
    EXPECT_TRUE(engine::parseRectText("{{1.5,-2},{3,4}}", rect));
    EXPECT_EQ(rect, Rect(1.5f, -2, 3, 4));
    Vec2 point;
    EXPECT_TRUE(engine::parsePointText(" { 7 , 8 } ", point));
    EXPECT_EQ(point, Vec2(7, 8));
    // In turn: nothing at all, a point, one number too many, a letter, a value beyond the range of
    // float, and a NaN, which would otherwise slip through comparisons.
    for (const char* bad : {"", "{1,2}", "{{1,2},{3,4,5}}", "{{a,2},{3,4}}", "{{1e300,0},{1,1}}", "{{0,0},{nan,1}}"}) {
        EXPECT_FALSE(engine::parseRectText(bad, rect)) << bad;
    }
}

}  // namespace

TEST_F(SpriteFrameCacheTest, ASheetStaysUntilEveryAddIsTakenBack) {
    // A new hall is built (and adds its sheet) before the hall it replaces is destroyed (and
    // removes it): the new one must keep its frames.
    writePlist("sheets/fish.plist", sheetInFormat(2));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));  // the old screen
    // Adding a loaded sheet again succeeds and counts as a second use, so two removals are needed
    // to unload it.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));  // the new one
    cache().removeSpriteFramesFromFile("sheets/fish.plist");             // the old one goes
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheets/fish.plist"));
    EXPECT_NE(cache().getSpriteFrameByName("fish_01.png"), nullptr);
    cache().removeSpriteFramesFromFile("sheets/fish.plist");
    EXPECT_FALSE(cache().isSpriteFramesWithFileLoaded("sheets/fish.plist"));
    EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
    // The count must not drop below zero. At −1 the next add would only bring it back to 0, and
    // the sheet would not count as in use.
    cache().removeSpriteFramesFromFile("sheets/fish.plist");  // one removal too many changes nothing
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/fish.plist"));
    cache().removeSpriteFramesFromFile("sheets/fish.plist");
    EXPECT_EQ(cache().getSpriteFrameCount(), 0u);
}
