// kelp-pathgen: writes the fish path files the game and the development server read,
//   kelp-pathgen --out DIR [--seed N]
// into DIR/{small,big,huge,special,scene}/N.dat: a header token (the point count), then one
// "(x,y,angle,0)" record a line. Each path is checked before it is written: it starts and ends
// outside the 1280 × 720 area and crosses it; a huge path also passes through the inner box.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/options/ProgramOptions.h"
#include "tools/pathgen/PathDesigns.h"

namespace {

// One path point as it goes into the file. The coordinates are already rounded, so the checks
// judge the same whole numbers that are written; the angle keeps its full precision until it is
// printed.
struct Point {
    long x;
    long y;
    double angle;
};

// The edges belong to the screen: an end at x = 1280 is refused, one at 1281 counts as outside.
bool OnScreen(const Point& p) { return p.x >= 0 && p.x <= 1280 && p.y >= 0 && p.y <= 720; }
bool InInnerBox(const Point& p) { return p.x >= 150 && p.x <= 900 && p.y >= 100 && p.y <= 600; }

// Rounding comes before the checks and can decide them: an x of -0.4 becomes 0, which is on
// screen.
std::vector<Point> ToFilePoints(const std::vector<pathgen::Sample>& samples) {
    std::vector<Point> points;
    points.reserve(samples.size());
    for (const pathgen::Sample& s : samples)
        points.push_back(Point{std::lround(s.position.x), std::lround(s.position.y), s.angle});
    return points;
}

// Decides whether a shape may be written. The size test stands first because front() and back()
// need a point; an empty path is thus refused rather than read.
bool Acceptable(const pathgen::PathSetDesign& set, const std::vector<Point>& points) {
    if (points.size() < 2 || OnScreen(points.front()) || OnScreen(points.back())) return false;
    bool crosses = false, inner = false;
    for (size_t i = 0; i < points.size(); ++i) {
        crosses = crosses || OnScreen(points[i]);
        inner = inner || InInnerBox(points[i]);
        // The difference is not wrapped at 360: from 359 to 361 is a turn of 2, but from 359 to 1
        // is one of 358. Headings therefore have to run on past a full circle.
        if (i > 0 && std::fabs(points[i].angle - points[i - 1].angle) > set.maxTurn) return false;
    }
    return crosses && (set.folder != "huge" || inner);
}

std::string FileText(const std::vector<Point>& points) {
    std::string text = std::to_string(points.size()) + "\n";
    char line[96];
    for (const Point& p : points) {
        std::snprintf(line, sizeof line, "(%ld,%ld,%.2f,0)\n", p.x, p.y, p.angle);
        text += line;
    }
    return text;
}

bool WriteFile(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps each line end a single byte on every platform, and an older file of the
    // same name is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    uint64_t seed = 20240601;
    CLI::App app("Writes the fish path files the game and the development server read.", "kelp-pathgen");
    kelp::options::setUpProgram(app);
    app.add_option("--out", out, "the folder that receives small/, big/, huge/, special/ and scene/")
        ->type_name("DIR")
        ->required()
        ->check(kelp::options::notEmpty());
    app.add_option("--seed", seed, "seed of the paths' shapes (default 20240601)")
        ->type_name("N")
        ->check(kelp::options::wholeNumber());
    if (auto stop = kelp::options::parseArguments(app, argc, argv)) return kelp::options::finish("kelp-pathgen", *stop);

    for (const pathgen::PathSetDesign& set : pathgen::PathSetDesigns()) {
        const std::filesystem::path folder = std::filesystem::path(out) / set.folder;
        std::error_code error;
        // A folder that exists already is no error, so a second run overwrites the files in place.
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "kelp-pathgen: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
            return 1;
        }
        for (int index = 0; index < set.count; ++index) {
            std::vector<Point> points;
            constexpr int kAttempts = 64;
            int attempt = 0;
            for (; attempt < kAttempts; ++attempt) {
                // The attempt number is part of the request, so each try may differ while the same
                // seed still leads to the same files.
                points = ToFilePoints(pathgen::DesignPath(set.folder, index, attempt, seed));
                if (Acceptable(set, points)) break;
            }
            // Only a loop that ran out without a break leaves attempt at 64. The run then stops,
            // and files written before it stay on disk.
            if (attempt == kAttempts) {
                std::fprintf(stderr, "kelp-pathgen: no acceptable shape for %s/%d\n", set.folder.c_str(), index);
                return 1;
            }
            const std::filesystem::path file = folder / (std::to_string(index) + ".dat");
            if (!WriteFile(file, FileText(points))) {
                std::fprintf(stderr, "kelp-pathgen: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}
