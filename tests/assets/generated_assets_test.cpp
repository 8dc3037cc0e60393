// Everything the game names against what generation produced: the manifest's frames, the
// animation and resource tables, the sounds, the digit pictures, the numbered families the
// game formats at run time, and every name written in the game's sources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/files/PropertyList.h"
#include "kelp/BuildSettings.h"
#include "tests/assets/source_names.h"
#include "tools/assetgen/Generator.h"

namespace fs = std::filesystem;

namespace {

// The names tested below are paths relative to one of these two roots.
const std::string kOut = kelp::build::kGeneratedAssetsDir;
const std::string kAuthored = kelp::build::kAuthoredAssetsDir;

// Binary mode keeps the byte counts exact for the header and size checks. A file that cannot be
// opened gives an empty string, which callers notice by its length.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The outcome of the parse is not passed on; callers judge by the type and contents of the value
// they get.
engine::Value readPlist(const std::string& path) {
    engine::Value v;
    engine::plist::parse(readAll(path), v);
    return v;
}

// Width and height of a PNG from its header.
std::pair<int, int> pngSize(const std::string& path) {
    // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes
    // each, which puts the width at byte 16 and the height at byte 20. The letters PNG start at
    // byte 1 of the signature. A short file or another format gives {0, 0}.
    std::string head = readAll(path).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](int at) {
        // PNG numbers are big-endian: the bytes 0, 0, 1, 2 give 258. Each char is made unsigned
        // first, since a signed one of 0x80 or more would spread its sign bits over the result.
        return int((uint8_t(head[at]) << 24) | (uint8_t(head[at + 1]) << 16) | (uint8_t(head[at + 2]) << 8) | uint8_t(head[at + 3]));
    };
    return {be(16), be(20)};
}

// What generation produced, read back from the output folder.
struct Generated {
    std::map<std::string, std::string> frameSheet;         // frame name → sheet plist
    std::map<std::string, std::set<std::string>> sheets;   // sheet plist → frame names
    std::map<std::string, engine::ValueMap> animations;    // name → record
    std::map<std::string, std::string> effects, music;     // sound name → file
    // One entry, "name in sheet", for each further sheet that holds a name already seen;
    // frameSheet keeps the sheet that was met first.
    std::vector<std::string> duplicates;

    // The output folder is walked once, on the first call, and the tests share the result. Files
    // changed after that call are not seen.
    static const Generated& get() {
        static const Generated g = load();
        return g;
    }

    bool hasFrame(const std::string& name) const { return frameSheet.count(name) != 0; }
    // A picture may be a frame inside a sheet or a loose file in either tree. Code that needs a
    // frame proper has to use hasFrame, which does not accept loose files.
    bool hasPicture(const std::string& name) const {
        return hasFrame(name) || fs::exists(kOut + "/" + name) || fs::exists(kAuthored + "/" + name);
    }

private:
    static Generated load() {
        Generated g;
        std::error_code ec;
        // The error_code forms keep a missing or unreadable folder from throwing: the loop just
        // ends, and the tests then fail on the empty tables.
        for (auto it = fs::recursive_directory_iterator(kOut, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".plist") continue;
            engine::Value root = readPlist(it->path().string());
            const engine::Value& frames = engine::valueAt(root.asValueMap(), "frames");
            // The animation and resource lists are plists in the same folder; only one whose
            // "frames" entry is a map counts as a sheet.
            if (frames.type() != engine::Value::Type::Map) continue;
            // Relative to the output folder, so that the key equals a manifest sheet's path plus
            // ".plist", which is how the tests look it up.
            std::string sheet = fs::relative(it->path(), kOut).string();
            for (auto& [name, _] : frames.asValueMap()) {
                // emplace leaves an existing entry alone and returns false in second, which marks
                // the name as a duplicate. The name is still added to the set of its own sheet.
                if (!g.frameSheet.emplace(name, sheet).second) g.duplicates.push_back(name + " in " + sheet);
                g.sheets[sheet].insert(name);
            }
        }
        // Indexes the records by their "name" entry; a later record with the same name replaces
        // the earlier one.
        auto addRecords = [&](const engine::Value& list) {
            for (auto& r : list.asValueVector()) g.animations[engine::valueAt(r.asValueMap(), "name").asString()] = r.asValueMap();
        };
        // Kept in a named variable because a temporary in the head of a range-for can be destroyed
        // before the loop body runs.
        const engine::Value files = readPlist(kOut + "/animations.plist");
        // animations.plist holds the names of further lists without their extension, so an entry
        // anim_fish leads to anim_fish.plist. The light animations are read by their fixed file
        // name as well.
        for (auto& file : files.asValueVector()) addRecords(readPlist(kOut + "/" + file.asString() + ".plist"));
        addRecords(readPlist(kOut + "/lightAni.plist"));
        std::string error;
        // The results of both loads are not looked at here; the sound test asserts that neither
        // table is empty.
        assetgen::loadSoundTable(kAuthored + "/sounds.plist", g.effects, error);
        assetgen::loadSoundTable(kAuthored + "/music.plist", g.music, error);
        return g;
    }
};

assetgen::GeneratorOptions inputs() {
    assetgen::GeneratorOptions o;
    o.manifestDir = kAuthored + "/art";
    o.fishKinds = kAuthored + "/fish_kinds.txt";
    return o;
}

// Loaded on the first call and kept until the program ends, so tests may hold pointers into it.
const assetgen::Manifest& manifest() {
    static const assetgen::Manifest m = [] {
        assetgen::Manifest m;
        assetgen::FishCatalog catalog;
        std::string error;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded against the test that asked first, and that test goes on with what was read.
        EXPECT_TRUE(assetgen::loadInputs(inputs(), m, catalog, error)) << error;
        return m;
    }();
    return m;
}

// The numbered families that the game formats at run time, with the numbers it can ask for.
struct Family {
    // Written exactly as in the game's sources, because the source scan compares it as text. That
    // is why the %d and %ld spellings of one family have separate rows.
    const char* pattern;
    // One list of numbers for each field of the pattern, in order. The lists are combined: ten
    // numbers for the first field and three for the second give thirty names.
    std::vector<std::vector<int>> ranges;
    enum { Picture, Animation, Effect, Music } kind;
};

// Both ends are included: span(2, 4) is 2, 3, 4. If b is below a the list is empty, and a family
// using it would expand to no names.
std::vector<int> span(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// A pattern may have more than one row, as chat_%d.png does for 0 to 11 and 100 to 111, so a
// search must not stop at the first match. Rows that spell out their numbers have gaps:
// game_background_6.png, for one, is not asked for.
const std::vector<Family>& families() {
    static const std::vector<Family> table = {
        {"face_%d.png", {span(0, 11)}, Family::Picture},
        {"face_frame%d.png", {span(0, 6)}, Family::Picture},  // face number − 5 for faces above 4
        {"vip_%d.png", {span(0, 10)}, Family::Picture},
        {"icon_vip%d.png", {span(0, 10)}, Family::Picture},   // modulo 10 and modulo 11
        {"icon_vip%lu.png", {span(0, 10)}, Family::Picture},
        {"tp_vip_%d.png", {span(1, 10)}, Family::Picture},
        {"game_background_%d.png", {{1, 2, 3, 4, 5, 7, 8}}, Family::Picture},
        {"bullet_bullet%d_%d.png", {span(0, 9), span(2, 4)}, Family::Picture},
        {"gun_gun%d_%d.png", {span(0, 9), span(2, 4)}, Family::Picture},
        {"gundown_gunup%d.png", {span(0, 4)}, Family::Picture},
        {"gundown_gundown%d.png", {{0}}, Family::Picture},
        {"net_%d.png", {span(0, 9)}, Family::Picture},
        {"energy_%d.png", {span(0, 8)}, Family::Picture},
        {"gc_%d.png", {span(0, 5)}, Family::Picture},
        {"more_%d.png", {span(0, 10)}, Family::Picture},
        {"more_comment%d.png", {span(0, 4)}, Family::Picture},
        {"loading_%d.png", {span(0, 7)}, Family::Picture},
        {"chat_%d.png", {span(0, 11)}, Family::Picture},
        {"chat_%d.png", {span(100, 111)}, Family::Picture},
        {"chat_%ld.png", {span(0, 11)}, Family::Picture},
        {"user_talk2_%d.png", {span(0, 12)}, Family::Picture},
        {"user_talk3_%d.png", {span(0, 12)}, Family::Picture},
        {"ge_boss_%d.png", {span(0, 5)}, Family::Picture},
        {"mail_%d.png", {span(1, 4)}, Family::Picture},
        {"tp_t_%d.png", {{0, 1, 2, 3, 5}}, Family::Picture},
        {"morefish_%d.png", {span(0, 41)}, Family::Picture},
        {"table_%d.png", {span(0, 5)}, Family::Picture},
        {"afish_%d", {span(0, 41)}, Family::Animation},
        {"dfish_%d", {span(0, 41)}, Family::Animation},
        {"fire%d", {span(2, 4)}, Family::Animation},
        {"mfish_%d", {span(0, 16)}, Family::Effect},
        {"bg%d", {span(1, 3)}, Family::Music},
    };
    return table;
}

// Expands "%d", "%ld" and "%lu" fields.
std::string expand(const std::string& pattern, const std::vector<int>& values) {
    std::string out;
    size_t field = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Once the values are used up, remaining fields are copied unchanged.
        if (pattern[i] == '%' && field < values.size()) {
            // Length of the field at this position, or 0 for a percent sign that starts none of
            // the three spellings and is copied as it is.
            size_t len = pattern.compare(i, 2, "%d") == 0 ? 2 : (pattern.compare(i, 3, "%ld") == 0 || pattern.compare(i, 3, "%lu") == 0) ? 3 : 0;
            if (len) {
                out += std::to_string(values[field++]);
                // One less than the field's length, because the loop adds one itself. With {3, 2},
                // "gun_gun%d_%d.png" becomes "gun_gun3_2.png".
                i += len - 1;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::vector<std::string> expandAll(const Family& f) {
    std::vector<std::string> out;
    std::vector<int> current;
    // A lambda cannot name itself, so it is handed to itself as the first argument. Each depth
    // picks a value for one field, recurses, and takes the value off again, so current always
    // matches the fields chosen so far. The last field changes fastest: gun_gun0_2, gun_gun0_3,
    // gun_gun0_4, gun_gun1_2.
    auto rec = [&](auto& self, size_t depth) -> void {
        if (depth == f.ranges.size()) { out.push_back(expand(f.pattern, current)); return; }
        for (int v : f.ranges[depth]) { current.push_back(v); self(self, depth + 1); current.pop_back(); }
    };
    rec(rec, 0);
    return out;
}

// Knows the same three spellings as expand, and the two have to stay in step. A name with another
// form, such as %02d, is treated as a plain name.
bool isPattern(const std::string& name) {
    return name.find("%d") != std::string::npos || name.find("%ld") != std::string::npos || name.find("%lu") != std::string::npos;
}

TEST(GeneratedAssets, EveryManifestFrameIsInItsSheetOnce) {
    const Generated& g = Generated::get();
    EXPECT_TRUE(g.duplicates.empty()) << "frame names in two sheets: " << ::testing::PrintToString(g.duplicates);
    for (const auto& sheet : manifest().sheets) {
        std::string plist = sheet.path + ".plist";
        ASSERT_TRUE(g.sheets.count(plist)) << plist << " was not generated";
        // A copy, since the Value it comes from is a temporary, and meta and frames below refer
        // into this map.
        engine::ValueMap root = readPlist(kOut + "/" + plist).asValueMap();
        const engine::ValueMap& meta = engine::valueAt(root, "metadata").asValueMap();
        EXPECT_EQ(engine::valueAt(meta, "format").asInt(), 2);
        std::string texture = engine::valueAt(meta, "textureFileName").asString();
        EXPECT_EQ(texture, fs::path(sheet.path).filename().string() + (sheet.jpeg ? ".jpg" : ".png"));
        // The plist names its texture without a folder, so the picture is looked for beside the
        // plist.
        std::string texturePath = kOut + "/" + fs::path(plist).parent_path().string() + "/" + texture;
        ASSERT_TRUE(fs::exists(texturePath)) << texturePath;
        // If the size text cannot be parsed these stay 0, and each frame with a positive size then
        // fails the bounds check below.
        int tw = 0, th = 0;
        std::sscanf(engine::valueAt(meta, "size").asString().c_str(), "{%d,%d}", &tw, &th);
        // pngSize reads only PNG headers, so for the JPEG sheet the size in the plist is what the
        // frames are measured against.
        if (!sheet.jpeg) {
            EXPECT_EQ(pngSize(texturePath), std::make_pair(tw, th)) << texturePath;
        }
        const engine::ValueMap& frames = engine::valueAt(root, "frames").asValueMap();
        // Equal counts, together with finding each manifest name below, rule out extra frames in
        // the plist.
        EXPECT_EQ(frames.size(), sheet.frames.size()) << plist;
        for (const auto& f : sheet.frames) {
            auto it = frames.find(f.name);
            ASSERT_NE(it, frames.end()) << f.name << " missing from " << plist;
            const engine::ValueMap& e = it->second.asValueMap();
            int x, y, w, h;
            // Stops unless all four numbers were read, because x, y, w and h have no value before
            // that.
            ASSERT_EQ(std::sscanf(engine::valueAt(e, "frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << f.name;
            EXPECT_EQ(w, f.width) << f.name;
            EXPECT_EQ(h, f.height) << f.name;
            // The right and bottom edges may touch the sheet's edge: a frame 80 wide at x = 48
            // just fits a sheet 128 wide.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= tw && y + h <= th) << f.name << " lies outside " << plist;
            // Frames are stored untrimmed and upright, so the offset is zero and the source size
            // repeats the width and height of the rectangle.
            EXPECT_EQ(engine::valueAt(e, "offset").asString(), "{0,0}");
            EXPECT_FALSE(engine::valueAt(e, "rotated").asBool());
            EXPECT_EQ(engine::valueAt(e, "sourceSize").asString(), "{" + std::to_string(w) + "," + std::to_string(h) + "}");
        }
    }
}

TEST(GeneratedAssets, AnimationRecordsNameFramesThatExist) {
    const Generated& g = Generated::get();
    ASSERT_FALSE(g.animations.empty());
    for (const auto& [name, record] : g.animations) {
        std::string format = engine::valueAt(record, "format").asString();
        EXPECT_GT(engine::valueAt(record, "delay").asDouble(), 0) << name;
        const auto& frames = engine::valueAt(record, "frames").asValueVector();
        EXPECT_FALSE(frames.empty()) << name;
        for (const auto& f : frames) {
            int index = -1;
            double units = 0;
            // An entry pairs a frame index with the number of delay units the frame stays. "1,1"
            // under the format afish_0_%d.png is the picture afish_0_1.png, held for one unit.
            ASSERT_EQ(std::sscanf(f.asString().c_str(), "%d,%lf", &index, &units), 2) << name << ": " << f.asString();
            EXPECT_GT(units, 0) << name;
            std::string frame = expand(format, {index});
            EXPECT_TRUE(g.hasFrame(frame)) << "animation " << name << " names the missing frame " << frame;
        }
    }
    // The animations the game plays by fixed name; numbered ones are in the families table.
    for (const char* name : {"effect00", "effect01", "effect02", "light1", "spray", "bomb2", "ge_water", "coin2",
                             "turntable", "mark", "blue", "red"}) {
        EXPECT_TRUE(g.animations.count(name)) << "animation " << name;
    }
    EXPECT_TRUE(g.hasFrame("spray_1.png"));  // the splash starts on it
    EXPECT_TRUE(g.hasFrame("blue_0.png"));   // the PK bar markers start on it
    for (int ring : {27, 28, 38}) EXPECT_TRUE(g.hasFrame("afish_" + std::to_string(ring) + "_0.png"));
}

TEST(GeneratedAssets, ResourceListNamesLoadableSheets) {
    const auto names = readPlist(kOut + "/resources.plist").asValueVector();
    ASSERT_FALSE(names.empty());
    bool background = false;
    for (const auto& v : names) {
        std::string name = v.asString();
        // This one sheet has a JPEG texture. Finding it in the list also sets the flag checked
        // after the loop.
        bool jpeg = name == "ui/game_scene/game_background/game_background";
        background = background || jpeg;
        EXPECT_TRUE(fs::exists(kOut + "/" + name + (jpeg ? ".jpg" : ".png"))) << name;
        EXPECT_TRUE(fs::exists(kOut + "/" + name + ".plist")) << name;
    }
    EXPECT_TRUE(background) << "the game background sheet is not listed";
    std::string jpg = readAll(kOut + "/ui/game_scene/game_background/game_background.jpg");
    ASSERT_GE(jpg.size(), 3u);
    // These three bytes open a JPEG stream, so a picture of another format saved under the .jpg
    // name fails here.
    EXPECT_EQ(jpg.compare(0, 3, "\xFF\xD8\xFF"), 0) << "not a JPEG";
}

TEST(GeneratedAssets, EverySoundAndMusicHasAPlayableFile) {
    const Generated& g = Generated::get();
    ASSERT_FALSE(g.effects.empty());
    ASSERT_FALSE(g.music.empty());
    // The loop goes over pointers so that the address can tell further down whether an entry is
    // music or an effect, as the two have different length limits.
    for (const auto* table : {&g.effects, &g.music}) {
        for (const auto& [name, file] : *table) {
            std::string wav = readAll(kOut + "/" + file);
            // 44 bytes is the size of a plain WAV header: 12 for RIFF, 24 for the format chunk and
            // 8 for the head of the data chunk. The check comes first because the length is read
            // at byte 40.
            ASSERT_GE(wav.size(), 44u) << name << " → " << file;
            EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0) << file;
            EXPECT_EQ(wav.compare(8, 4, "WAVE"), 0) << file;
            uint32_t dataBytes;
            // Copied and not read through a cast pointer, as the text buffer gives no promise of
            // alignment for a 32-bit number.
            std::memcpy(&dataBytes, wav.data() + 40, 4);
            // The samples must run right to the end of the file, with no chunk after them.
            EXPECT_EQ(dataBytes + 44, wav.size()) << file;
            // Two bytes for each sample at 22050 samples a second, on one channel, so the 5
            // seconds demanded of music are 220500 bytes.
            double seconds = dataBytes / 2.0 / 22050;
            if (table == &g.music) {
                EXPECT_GE(seconds, 5.0) << "music " << name << " is too short to loop";
            } else {
                EXPECT_TRUE(seconds > 0.02 && seconds < 4.0) << "effect " << name << " lasts " << seconds << " s";
            }
        }
    }
    for (const char* name : {"click", "mygold", "warning", "lock_fish", "scene_conver", "mfish_gold", "win", "level_up",
                             "gun", "gun_up", "laser", "get_gold", "gold_down", "frozen", "electric", "bomb_fire",
                             "bomb_blast", "award_turn", "ald_water", "mfish_no", "mfish_31"}) {
        EXPECT_TRUE(g.effects.count(name)) << "effect " << name;
    }
    for (const char* name : {"room", "pk", "boss_come"}) EXPECT_TRUE(g.music.count(name)) << "music " << name;
}

TEST(GeneratedAssets, DigitPicturesHaveTheirCells) {
    ASSERT_FALSE(manifest().charMaps.empty());
    for (const auto& c : manifest().charMaps) {
        // The cells stand in one row: 11 cells of 10x14 make a picture of 110x14.
        EXPECT_EQ(pngSize(kOut + "/" + c.file), std::make_pair(c.cellWidth * c.count, c.cellHeight)) << c.file;
        // Cells follow character codes. From '0' the ten digits come first and ':' is the
        // eleventh.
        if (c.first == '0') {
            EXPECT_GE(c.count, 11) << c.file << " needs ':' for clocks";
        }
        // From '.' the next code is '/' and then the ten digits, which makes twelve.
        if (c.first == '.') {
            EXPECT_GE(c.count, 12) << c.file << " needs '/' and the digits";
        }
    }
}

TEST(GeneratedAssets, NumberedFamiliesAreComplete) {
    const Generated& g = Generated::get();
    for (const Family& f : families()) {
        for (const std::string& name : expandAll(f)) {
            switch (f.kind) {
                case Family::Picture: EXPECT_TRUE(g.hasPicture(name)) << "picture " << name; break;
                case Family::Animation: EXPECT_TRUE(g.animations.count(name)) << "animation " << name; break;
                case Family::Effect: EXPECT_TRUE(g.effects.count(name)) << "effect " << name; break;
                case Family::Music: EXPECT_TRUE(g.music.count(name)) << "music " << name; break;
            }
        }
    }
}

TEST(GeneratedAssets, EveryNameInTheGameSourcesExists) {
    const Generated& g = Generated::get();
    auto uses = assets_test::scanTree(kelp::build::kSourceDir, {"app", "audio", "game", "view", "room", "plaza"});
    for (const auto& use : uses) {
        const std::string& n = use.name;
        // Patterns are handled before the kind is looked at, so any of the four tables may supply
        // their names.
        if (isPattern(n)) {
            bool known = false;
            for (const Family& f : families()) {
                if (n != f.pattern) continue;
                known = true;
                for (const auto& name : expandAll(f)) {
                    EXPECT_TRUE(g.hasPicture(name) || g.animations.count(name) || g.effects.count(name) || g.music.count(name))
                        << use.where << ": " << name;
                }
            }
            if (!known) {  // a family this test does not know: at least its first members must exist
                bool any = false;
                // One hit among the numbers 0, 1 and 2 is enough. Each field gets the same number,
                // so a pattern with two fields is tried as 0_0, 1_1 and 2_2, and the three copies
                // serve up to three fields.
                for (int i = 0; i <= 2 && !any; ++i) {
                    std::string name = expand(n, {i, i, i});
                    any = g.hasPicture(name) || g.animations.count(name) || g.effects.count(name) || g.music.count(name);
                }
                EXPECT_TRUE(any) << use.where << ": nothing generated for " << n;
            }
            continue;
        }
        // A plain name is checked in the table of its own kind. Frame is stricter than Picture, as
        // a loose file does not satisfy it, and a sound may be either an effect or music.
        switch (use.kind) {
            case assets_test::NameKind::Picture: EXPECT_TRUE(g.hasPicture(n)) << use.where << ": picture " << n; break;
            case assets_test::NameKind::Frame: EXPECT_TRUE(g.hasFrame(n)) << use.where << ": frame " << n; break;
            case assets_test::NameKind::Sheet: EXPECT_TRUE(g.sheets.count(n)) << use.where << ": sheet " << n; break;
            case assets_test::NameKind::Sound:
                EXPECT_TRUE(g.effects.count(n) || g.music.count(n)) << use.where << ": sound " << n;
                break;
            case assets_test::NameKind::Animation: EXPECT_TRUE(g.animations.count(n)) << use.where << ": animation " << n; break;
        }
    }
}

TEST(GeneratedAssets, FishFramesCoverTheirHitBoxesOnScreen) {
    std::vector<kelp::FishKind> kinds;
    std::string error;
    ASSERT_TRUE(kelp::loadFishKinds(kAuthored + "/fish_kinds.txt", kinds, error)) << error;
    // Stops on a wrong count, because the size checks at the end index this list by position and
    // so take row n to be kind n.
    ASSERT_EQ(kinds.size(), 42u);
    // The pointers lead into the manifest kept by manifest(), which outlives this test.
    std::map<std::string, const assetgen::FrameSpec*> frames;
    for (const auto& sheet : manifest().sheets) {
        for (const auto& f : sheet.frames) frames[f.name] = &f;
    }
    for (const auto& k : kinds) {
        auto it = frames.find("afish_" + std::to_string(k.kind) + "_0.png");
        ASSERT_NE(it, frames.end()) << "kind " << k.kind;
        double scale = kelp::fishNodeScale(k.kind, k.multiple);
        // The picture times the node scale must match the hit box to within one unit: 120 at a
        // scale of 0.5 fits a box of 59 to 61.
        EXPECT_NEAR(it->second->width * scale, k.width, 1.0) << "kind " << k.kind;
        EXPECT_NEAR(it->second->height * scale, k.height, 1.0) << "kind " << k.kind;
    }
    // Bosses are the big ones, and small fish stay small.
    for (int boss = 19; boss <= 23; ++boss) EXPECT_GE(kinds[boss].width, 400) << boss;
    for (int small = 0; small <= 5; ++small) EXPECT_LE(kinds[small].width, 90) << small;
}

}  // namespace
