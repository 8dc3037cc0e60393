/*
 * Runs the asset generator on a tiny project in a temporary directory and checks the files and the
 * report it gives back. The fixture writes the manifests, the fish kinds and the sound tables, and
 * points the options at them. Each test then calls run() one or more times and changes inputs,
 * outputs or options in between. Comparing the runs shows that finished work is skipped, that
 * changed or deleted files are made again, and that the bytes do not depend on the number of
 * threads.
 */
#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files/PropertyList.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// Makes the folders on the way and replaces an existing file. The stream is a temporary, so it is
// flushed and closed when the statement ends, before the generator can read the file.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of this table and the next must have a sound recipe in a.art below, here click and
// room.
const char* kSoundTable =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>click</key><string>sounds/click.wav</string></dict></plist>";
const char* kMusicTable =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>room</key><string>music/room.wav</string></dict></plist>";

// A small project: two sheets (one a JPEG), a fish sheet, a digits picture and two sounds.
class GeneratorRun : public ::testing::Test {
protected:
    void SetUp() override {
        write(root_ / "art/a.art",
              "sheet ui/t/buttons resource\n"
              "frame ok.png button 80x32 color=green text=确定\n"
              "frame face_%d.png[0-1] face 40x40\n"
              "sheet ui/t/back jpg resource\n"
              "frame game_background_1.png sea 128x72 theme=reef\n"
              "charmap digits.png first=0 count=11 cell=10x14\n"
              "sound click effect blip\n"
              "sound room music music bpm=240 bars=2\n");
        // Two swim and two die pictures for kind 0, which give the two records afish_0 and dfish_0
        // in anim_fish.plist.
        write(root_ / "art/b.art", "fish 0 shape=fish body=#ff8000\nfishframes swim=2 die=2\nfishsheet ui/t/fish kinds=0 resource\n");
        write(root_ / "kinds.txt", "0 testfish 60 30 2\n");
        write(root_ / "sounds.plist", kSoundTable);
        write(root_ / "music.plist", kMusicTable);
        options_.manifestDir = (root_ / "art").string();
        options_.fishKinds = (root_ / "kinds.txt").string();
        options_.soundsPlist = (root_ / "sounds.plist").string();
        options_.musicPlist = (root_ / "music.plist").string();
        options_.outDir = (root_ / "out").string();
        options_.threads = 2;
    }
    // Without an argument the run has to succeed, and a failure is reported with its message. With
    // one, success is not checked and the caller examines the message instead.
    GeneratorReport run(std::string* error = nullptr) {
        GeneratorReport report;
        std::string e;
        bool ok = generate(options_, report, e);
        if (error) *error = e;
        else EXPECT_TRUE(ok) << e;
        return report;
    }

    // Declared before root_, because members are initialised in order and root_ is taken from it.
    testsupport::TempDir temp_{"kelp-assetgen"};
    const fs::path root_ = temp_.root();
    GeneratorOptions options_;
};

TEST_F(GeneratorRun, WritesSheetsTablesPicturesAndSounds) {
    GeneratorReport r = run();
    // The output folder starts empty, so the first run has to build all its units.
    EXPECT_EQ(r.built, r.units);
    fs::path out = options_.outDir;
    for (const char* file : {"ui/t/buttons.png", "ui/t/buttons.plist", "ui/t/back.jpg", "ui/t/back.plist", "ui/t/fish.png",
                             "digits.png", "sounds/click.wav", "music/room.wav", "animations.plist", "anim_fish.plist",
                             "lightAni.plist", "resources.plist", "contact/fish_kinds.png", "contact/ui_pieces.png"}) {
        EXPECT_TRUE(fs::exists(out / file)) << file;
    }
    engine::Value resources;
    ASSERT_TRUE(engine::plist::parse(read(out / "resources.plist"), resources));
    // The three sheets marked "resource": buttons and back from a.art, then fish from b.art.
    ASSERT_EQ(resources.asValueVector().size(), 3u);
    EXPECT_EQ(resources.asValueVector()[0].asString(), "ui/t/buttons");
    engine::Value fish;
    ASSERT_TRUE(engine::plist::parse(read(out / "anim_fish.plist"), fish));
    ASSERT_EQ(fish.asValueVector().size(), 2u);  // afish_0 and dfish_0
    const engine::ValueMap& swim = fish.asValueVector()[0].asValueMap();
    EXPECT_EQ(engine::valueAt(swim, "name").asString(), "afish_0");
    EXPECT_EQ(engine::valueAt(swim, "format").asString(), "afish_0_%d.png");
    EXPECT_EQ(engine::valueAt(swim, "frames").asValueVector()[1].asString(), "1,1");
}

TEST_F(GeneratorRun, SecondRunRedrawsNothingAndChangesNoFile) {
    run();
    fs::path sheet = fs::path(options_.outDir) / "ui/t/buttons.png";
    auto before = fs::last_write_time(sheet);
    std::string bytes = read(sheet);
    GeneratorReport again = run();
    EXPECT_EQ(again.built, 0);
    // The write time catches what the bytes cannot: a file written again with the same content.
    EXPECT_EQ(fs::last_write_time(sheet), before);
    EXPECT_EQ(read(sheet), bytes);

    // Changing one frame redraws its sheet (and the contact sheets), nothing else.
    write(root_ / "art/a.art", read(root_ / "art/a.art").replace(read(root_ / "art/a.art").find("text=确定"), 11, "text=取消"));
    // The 11 bytes replaced above are "text=" with five and two characters of three bytes each in
    // UTF-8.
    GeneratorReport changed = run();
    EXPECT_EQ(changed.built, 2);
    EXPECT_NE(read(sheet), bytes);

    // A deleted output is made again even though its record says it is up to date.
    fs::remove(fs::path(options_.outDir) / "digits.png");
    EXPECT_EQ(run().built, 1);
    EXPECT_TRUE(fs::exists(fs::path(options_.outDir) / "digits.png"));
}

TEST_F(GeneratorRun, SameInputsGiveTheSameBytes) {
    run();
    // Saved before outDir changes, as both result folders are compared below. The second folder is
    // new, so the files are drawn afresh, this time on one thread where the first run had two.
    std::string first = options_.outDir;
    options_.outDir = (root_ / "out2").string();
    options_.threads = 1;
    run();
    for (const char* file : {"ui/t/buttons.png", "ui/t/buttons.plist", "ui/t/back.jpg", "ui/t/fish.png", "digits.png",
                             "sounds/click.wav", "music/room.wav", "contact/fish_kinds.png"}) {
        EXPECT_EQ(read(fs::path(first) / file), read(fs::path(options_.outDir) / file)) << file;
    }
}

TEST_F(GeneratorRun, ReportsAnUnknownRecipeAndAMissingSoundRecipe) {
    write(root_ / "art/c.art", "sheet ui/t/bad\nframe x.png squiggle 10x10\n");
    std::string error;
    run(&error);
    EXPECT_NE(error.find("unknown recipe 'squiggle'"), std::string::npos) << error;
    // The message has to give the manifest and the line: the faulty frame is on the second line of
    // c.art.
    EXPECT_NE(error.find("c.art:2"), std::string::npos) << error;

    // The bad manifest has to go, or its error would still be in the way of the one tested next.
    fs::remove(root_ / "art/c.art");
    // The table now names boom, for which no manifest has a recipe.
    write(root_ / "sounds.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>boom</key><string>sounds/boom.wav</string></dict></plist>");
    run(&error);
    EXPECT_NE(error.find("no sound recipe for effect 'boom'"), std::string::npos) << error;
}

}  // namespace
}  // namespace assetgen
