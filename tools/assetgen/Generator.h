// The generation run: reads the manifest, the fish kind table and the sound tables, draws and
// synthesises what changed since the last run (in parallel), and writes sheets, pictures,
// animation and resource tables, sounds and the contact sheets into the output folder.
#pragma once

#include <string>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Recipes.h"

namespace assetgen {

struct GeneratorOptions {
    std::string manifestDir;  // assets/art
    std::string fishKinds;    // assets/fish_kinds.txt
    std::string soundsPlist;  // assets/sounds.plist: effect name → file path
    std::string musicPlist;   // assets/music.plist: music name → file path
    std::string outDir;       // the generated assets folder
    int threads = 0;          // 0: the number of cores
    bool force = false;       // ignore the record of earlier runs
};

struct GeneratorReport {
    int units = 0;       // sheets, pictures, digit pictures, sounds and contact sheets
    int built = 0;       // of those, drawn or synthesised in this run
    int frames = 0;      // frames in all sheets
    double seconds = 0;
};

// The fish frames and animations a fish sheet holds, by the table: "afish_K_n.png" swimming and
// "dfish_K_n.png" dying, drawn at hit box / node scale; animations "afish_K" and "dfish_K" in the
// animation file "anim_fish".
void addFishFrames(Manifest& manifest, const FishCatalog& catalog);

// Reads the manifest folder and the fish kind table and adds the fish frames: the full list of
// what generation produces.
bool loadInputs(const GeneratorOptions& options, Manifest& manifest, FishCatalog& catalog, std::string& error);

// Sound name → relative file path, from a sound table (a property-list dictionary).
bool loadSoundTable(const std::string& path, std::map<std::string, std::string>& out, std::string& error);

bool generate(const GeneratorOptions& options, GeneratorReport& report, std::string& error);

}  // namespace assetgen
