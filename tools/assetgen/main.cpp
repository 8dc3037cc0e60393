// assetgen: draws the game's sprite sheets, pictures and digit pictures and synthesises its
// sounds from the art manifest, at build time. Unchanged pieces are not redrawn.
//   assetgen --manifest assets/art --fish-kinds assets/fish_kinds.txt --sounds assets/sounds.plist
//            --music assets/music.plist --out build/assets [--threads N] [--force] [--stamp FILE]
#include <cstdio>
#include <string>

#include "tools/assetgen/Generator.h"
#include "tools/options/ProgramOptions.h"

int main(int argc, char** argv) {
    assetgen::GeneratorOptions options;
    std::string stamp;
    CLI::App app("Draws the game's sprite sheets, pictures and digit pictures and synthesises its sounds from the art "
                 "manifest.",
                 "assetgen");
    kelp::options::setUpProgram(app);
    app.add_option("--manifest", options.manifestDir, "the art manifest's folder")->type_name("DIR")->required();
    app.add_option("--fish-kinds", options.fishKinds, "the fish kinds table")->type_name("FILE")->required();
    app.add_option("--sounds", options.soundsPlist, "the sound table")->type_name("FILE")->required();
    app.add_option("--music", options.musicPlist, "the music table")->type_name("FILE")->required();
    app.add_option("--out", options.outDir, "where the pieces go")->type_name("DIR")->required();
    app.add_option("--threads", options.threads, "drawing threads (default: the number of cores)")
        ->type_name("N")
        ->check(CLI::Range(1, 256).description(""));
    app.add_flag("--force", options.force, "redraw every piece, whatever earlier runs made");
    app.add_option("--stamp", stamp, "a file rewritten after every good run (for the build)")->type_name("FILE");
    if (auto stop = kelp::options::parseArguments(app, argc, argv)) return kelp::options::finish("assetgen", *stop);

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
