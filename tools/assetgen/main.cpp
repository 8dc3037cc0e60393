// assetgen: draws the game's sprite sheets, pictures and digit pictures and synthesises its
// sounds from the art manifest, at build time. Unchanged pieces are not redrawn.
//   assetgen --manifest assets/art --fish-kinds assets/fish_kinds.txt --sounds assets/sounds.plist
//            --music assets/music.plist --out build/assets [--threads N] [--force] [--stamp FILE]
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetgen/Generator.h"

int main(int argc, char** argv) {
    assetgen::GeneratorOptions options;
    std::string stamp;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        std::string threads;
        bool ok = true;
        if (!std::strcmp(argv[i], "--manifest")) ok = value(options.manifestDir);
        else if (!std::strcmp(argv[i], "--fish-kinds")) ok = value(options.fishKinds);
        else if (!std::strcmp(argv[i], "--sounds")) ok = value(options.soundsPlist);
        else if (!std::strcmp(argv[i], "--music")) ok = value(options.musicPlist);
        else if (!std::strcmp(argv[i], "--out")) ok = value(options.outDir);
        else if (!std::strcmp(argv[i], "--stamp")) ok = value(stamp);
        else if (!std::strcmp(argv[i], "--threads")) { ok = value(threads); options.threads = std::atoi(threads.c_str()); }
        else if (!std::strcmp(argv[i], "--force")) options.force = true;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "assetgen: bad argument '%s'\n", argv[i]);
            return 2;
        }
    }
    if (options.manifestDir.empty() || options.fishKinds.empty() || options.soundsPlist.empty() ||
        options.musicPlist.empty() || options.outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen --manifest DIR --fish-kinds FILE --sounds FILE --music FILE --out DIR\n");
        return 2;
    }
    assetgen::GeneratorReport report;
    std::string error;
    if (!assetgen::generate(options, report, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("assetgen: %d of %d pieces built (%d frames) in %.2f s\n", report.built, report.units, report.frames,
                report.seconds);
    if (!stamp.empty()) {
        // Always rewritten, so that the build sees the run as done even when nothing changed.
        if (std::FILE* f = std::fopen(stamp.c_str(), "w")) {
            std::fputs("ok\n", f);
            std::fclose(f);
        }
    }
    return 0;
}
