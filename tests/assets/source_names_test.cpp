/*
 * Runs scanSource over one snippet that mixes real asset names with look-alikes and compares the
 * whole list of finds, so a missed name, an extra one or a changed order fails.
 */
#include "tests/assets/source_names.h"

#include <gtest/gtest.h>

namespace assets_test {
namespace {

TEST(SourceNames, FindsPicturesFramesSheetsSoundsAndAnimations) {
    const std::string code = R"(
        auto* yes = createButton("notice_yes.png", this);      // a picture
        sprite->setSpriteFrame(cache->getSpriteFrameByName("mailbox_empty"));
        addSpriteFramesWithFile("ui/hall_scene/bank/bank.plist");
        SoundManager::shared()->play("click", AUDIO_TYPE::EFFECT);
        auto* a = AnimationCache::getInstance()->getAnimation("turntable");
        snprintf(name, sizeof name, "face_%d.png", id);
        saveToFile("%ld.png");                                  // a screenshot, not an asset
        return name + (jpeg ? ".jpg" : ".png");                  // an extension, not a name
        // "commented_out.png" is not a use
        /* "block_comment.png" neither */
        log("strings.plist");                                   // not a sheet
    )";
    auto uses = scanSource(code, "x.cpp");
    std::vector<std::pair<std::string, NameKind>> got;
    for (auto& u : uses) got.emplace_back(u.name, u.kind);
    // The sheet shows up once, though its call also matches the frame pattern. "face_%d.png" is
    // kept because its format field is not at the start.
    const std::vector<std::pair<std::string, NameKind>> want = {
        {"notice_yes.png", NameKind::Picture},
        {"mailbox_empty", NameKind::Frame},
        {"ui/hall_scene/bank/bank.plist", NameKind::Sheet},
        {"click", NameKind::Sound},
        {"turntable", NameKind::Animation},
        {"face_%d.png", NameKind::Picture},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(uses[0].where, "x.cpp:2");
}

}  // namespace
}  // namespace assets_test
