// The art manifest: every sprite sheet, standalone picture, digits picture, animation and sound
// the game names, each with the recipe that draws or synthesises it. Read from assets/art/*.art.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// A recipe's arguments: key=value pairs, already expanded for one member of a numbered family.
struct Params {
    std::map<std::string, std::string> values;

    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string str(const std::string& key, const std::string& fallback = "") const;
    double num(const std::string& key, double fallback = 0) const;
    int integer(const std::string& key, int fallback = 0) const;
};

// One picture to draw: a frame of a sheet or a standalone file.
struct FrameSpec {
    std::string name;    // frame name ("notice_yes.png") or file path
    std::string recipe;  // drawing recipe ("button")
    int width = 0;
    int height = 0;
    std::vector<int> indices;  // the numbers filled into the name's %d fields
    Params params;
    std::string sourceLine;    // "file:line", for messages and the cache key
};

struct SheetSpec {
    std::string path;            // "ui/common/common/common" (no extension)
    bool jpeg = false;           // the picture is written as .jpg
    bool resource = false;       // listed in resources.plist (the game's sheets)
    std::vector<FrameSpec> frames;
    std::vector<int> fishKinds;  // fish kinds whose swimming and death frames this sheet holds
};

struct AnimationSpec {
    std::string name;         // cache key ("effect00", "afish_3")
    std::string format;       // frame name pattern with one %d
    std::vector<int> frames;  // frame indices in play order
    double delay = 0.1;       // seconds per delay unit (every frame has one unit)
};

struct AnimationFile {
    std::string name;  // base name listed in animations.plist ("effects")
    std::vector<AnimationSpec> animations;
};

struct CharMapSpec {
    std::string file;   // "more_number.png"
    char first = '0';   // the first character of the cell row
    int count = 11;     // number of cells
    int cellWidth = 0;
    int cellHeight = 0;
    Params params;
};

struct SoundSpec {
    std::string name;    // logical name ("click")
    bool music = false;
    std::string recipe;  // synthesis recipe
    Params params;
};

// Looks of one fish kind (the sizes come from the fish kind table).
struct FishLook {
    int kind = 0;
    Params params;  // shape, colours, pattern
};

struct Manifest {
    std::vector<SheetSpec> sheets;
    std::vector<FrameSpec> files;     // standalone pictures
    std::vector<CharMapSpec> charMaps;
    std::vector<AnimationFile> animationFiles;  // listed in animations.plist
    std::vector<AnimationSpec> lightAnimations; // lightAni.plist
    std::vector<SoundSpec> sounds;
    std::map<int, FishLook> fishLooks;
    int fishSwimFrames = 8;
    int fishDeathFrames = 4;
};

// Parses manifest text; `origin` names it in errors. Appends to `out`; returns false and sets
// `error` ("file:line: message") on the first malformed line.
bool parseManifest(const std::string& text, const std::string& origin, Manifest& out, std::string& error);

// Reads every *.art file of a folder in name order.
bool loadManifestDir(const std::string& dir, Manifest& out, std::string& error);

// Expands a name with %d fields over index lists: "a_%d_%d.png" with {{0,1},{2}} gives
// a_0_2.png and a_1_2.png. Returns the names and, for each, its indices.
std::vector<std::pair<std::string, std::vector<int>>> expandFamily(
    const std::string& pattern, const std::vector<std::vector<int>>& ranges);

// Formats a pattern with one integer (%d), as the game's animation records do.
std::string formatIndex(const std::string& pattern, int value);

}  // namespace assetgen
