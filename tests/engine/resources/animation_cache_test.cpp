/*
 * Checks how animations get into the cache, from plist files or by hand, and how they are found,
 * copied and removed. The fixture first registers three named sprite frames over one in-memory
 * texture, because animation files refer to frames by name and those must be in the sprite frame
 * cache before a file is added. The tests then write small plists into the temporary folder, add
 * them and compare the resulting animations. Log checks reset the once-only keys first and capture
 * the output afterwards.
 */
#include "engine/resources/AnimationCache.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/engine/resources/ResourcesTestSupport.h"

using engine::Animation;
using engine::AnimationCache;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class AnimationCacheTest : public kelp_test::ResourcesTest {
protected:
    // The base set-up comes first because it points the file search at the temporary folder. The
    // texture needs no file; its picture is handed over in memory.
    void SetUp() override {
        ResourcesTest::SetUp();
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(makePicture(8, 8), "frames");
        for (const char* name : {"swim_1.png", "swim_2.png", "swim_3.png"}) {
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 8, 8)), name);
        }
    }
    // Fetched anew at each call, because the base TearDown() destroys the singleton and a kept
    // pointer would dangle in the next test.
    AnimationCache& cache() { return *AnimationCache::getInstance(); }
    SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }
};

TEST_F(AnimationCacheTest, ReadsBothAnimationFileFormats) {
    // The plain layout lists frame names and gives one delay in seconds per frame. Loops and
    // restoring are left out on purpose, to check the defaults of 1 and false below.
    writePlist("one.plist",
               ValueMap{{"animations", Value(ValueMap{{"swim", Value(ValueMap{
                            {"frames", Value(ValueVector{Value("swim_1.png"), Value("swim_2.png")})},
                            {"delay", Value(0.1)}})}})}});
    // A frame of the second layout is a map: it can last several delay units and carry a
    // notification map, which comes back as the frame's userInfo.
    const ValueMap frame2{{"spriteframe", Value("swim_2.png")}, {"delayUnits", Value(2.0)},
                          {"notification", Value(ValueMap{{"step", Value(2)}})}};
    writePlist("two.plist",
               ValueMap{{"properties", Value(ValueMap{{"format", Value(2)}})},
                        {"animations", Value(ValueMap{{"die", Value(ValueMap{
                            {"frames", Value(ValueVector{Value(ValueMap{{"spriteframe", Value("swim_3.png")}}),
                                                         Value(frame2)})},
                            {"delayPerUnit", Value(0.05)},
                            {"loops", Value(3)},
                            {"restoreOriginalFrame", Value(true)}})}})}});

    ASSERT_TRUE(cache().addAnimationsWithFile("one.plist"));
    ASSERT_TRUE(cache().addAnimationsWithFile("two.plist"));

    Animation* swim = cache().getAnimation("swim");
    ASSERT_NE(swim, nullptr);
    ASSERT_EQ(swim->getFrames().size(), 2u);
    // Compares pointers: the animation must hold the very frame object of the sprite frame cache,
    // not an equal copy.
    EXPECT_EQ(swim->getFrames()[1].spriteFrame.get(), frame("swim_2.png"));
    EXPECT_FLOAT_EQ(swim->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(swim->getLoops(), 1u);
    EXPECT_FALSE(swim->getRestoreOriginalFrame());

    Animation* die = cache().getAnimation("die");
    ASSERT_NE(die, nullptr);
    ASSERT_EQ(die->getFrames().size(), 2u);
    EXPECT_EQ(die->getFrames()[0].spriteFrame.get(), frame("swim_3.png"));
    EXPECT_FLOAT_EQ(die->getFrames()[0].delayUnits, 1.0f);  // absent: one unit
    EXPECT_FLOAT_EQ(die->getFrames()[1].delayUnits, 2.0f);
    EXPECT_EQ(engine::valueAt(die->getFrames()[1].userInfo, "step").asInt(), 2);
    EXPECT_EQ(die->getLoops(), 3u);
    EXPECT_TRUE(die->getRestoreOriginalFrame());
    // One unit for the first frame plus two for the second, at 0.05 seconds a unit: 3 × 0.05 =
    // 0.15. The three loops are not counted in.
    EXPECT_FLOAT_EQ(die->getDuration(), 0.15f);
}

TEST_F(AnimationCacheTest, MissingFramesAreSkippedAndEmptyAnimationsNotStored) {
    writePlist("holes.plist",
               ValueMap{{"animations", Value(ValueMap{
                            {"partial", Value(ValueMap{{"frames", Value(ValueVector{Value("swim_1.png"),
                                                                                    Value("gone.png")})},
                                                       {"delay", Value(0.2)}})},
                            {"empty", Value(ValueMap{{"frames", Value(ValueVector{Value("gone.png")})},
                                                     {"delay", Value(0.2)}})}})}});
    // Once-only messages are remembered for the whole process, so a key used by an earlier test
    // would keep its line out of this capture.
    engine::resetLogOnceKeys();
    engine::ScopedLogCapture log;
    // Still succeeds although one animation loses a frame and the other is dropped.
    ASSERT_TRUE(cache().addAnimationsWithFile("holes.plist"));
    ASSERT_NE(cache().getAnimation("partial"), nullptr);
    EXPECT_EQ(cache().getAnimation("partial")->getFrames().size(), 1u);
    EXPECT_EQ(cache().getAnimationCount(), 1u);
    // Both animations name the missing picture, yet it is logged once.
    EXPECT_EQ(log.count("gone.png"), 1);
    EXPECT_EQ(log.count("empty"), 1);

    // Three ways to fail: a plist cut off in the middle, a valid one without "animations", and a
    // file that does not exist.
    dir.write("bad.plist", "<plist><dict><key>animations</key>");
    writePlist("none.plist", ValueMap{{"frames", Value(ValueMap{})}});
    EXPECT_FALSE(cache().addAnimationsWithFile("bad.plist"));
    EXPECT_FALSE(cache().addAnimationsWithFile("none.plist"));
    EXPECT_FALSE(cache().addAnimationsWithFile("absent.plist"));
}

TEST_F(AnimationCacheTest, NamedAnimationsAreAddedFoundAndRemoved) {
    // Two frames of one unit each at 0.25 seconds give the 0.5 checked below; the loop count of 0
    // is kept as given and does not affect the duration.
    Animation* animation = Animation::createWithSpriteFrames({frame("swim_1.png"), frame("swim_2.png")}, 0.25f, 0);
    cache().addAnimation(animation, "loop");
    EXPECT_EQ(cache().getAnimation("loop"), animation);
    EXPECT_EQ(animation->getLoops(), 0u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);

    // A copy can be changed without touching the cached one.
    Animation* copy = animation->clone();
    copy->setLoops(1);
    // The copy now has 1 + 1 + 2 = 4 delay units, while the original keeps its two frames.
    copy->addSpriteFrame(frame("swim_3.png"), 2.0f);
    EXPECT_EQ(animation->getLoops(), 0u);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 4.0f);

    cache().removeAnimation("loop");
    engine::resetLogOnceKeys();
    engine::ScopedLogCapture log;
    EXPECT_EQ(cache().getAnimation("loop"), nullptr);
    // The second miss gives null again but adds no second log line.
    EXPECT_EQ(cache().getAnimation("loop"), nullptr);
    EXPECT_EQ(log.count("loop"), 1);
}

}  // namespace
