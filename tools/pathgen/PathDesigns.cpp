#include "tools/pathgen/PathDesigns.h"

#include <cmath>
#include <algorithm>
#include <numbers>

#include "tools/pathgen/Random.h"

namespace pathgen {
namespace {

constexpr double kWidth = 1280.0;
constexpr double kHeight = 720.0;
constexpr double kPi = std::numbers::pi;

enum class Edge { Left, Right, Top, Bottom };

Edge Opposite(Edge e) {
    switch (e) {
        case Edge::Left: return Edge::Right;
        case Edge::Right: return Edge::Left;
        case Edge::Top: return Edge::Bottom;
        case Edge::Bottom: return Edge::Top;
    }
    return Edge::Right;
}

// A point `outside` units beyond an edge, at a random place along it (kept off the corners).
Vec2 Beyond(Edge edge, double outside, Random& rng) {
    switch (edge) {
        case Edge::Left: return {-outside, rng.Uniform(80, kHeight - 80)};
        case Edge::Right: return {kWidth + outside, rng.Uniform(80, kHeight - 80)};
        case Edge::Top: return {rng.Uniform(120, kWidth - 120), -outside};
        case Edge::Bottom: return {rng.Uniform(120, kWidth - 120), kHeight + outside};
    }
    return {};
}

// Mostly horizontal crossings (fish swim across the long side), some vertical or diagonal ones.
Edge EntryEdge(Random& rng, double horizontalShare) {
    if (rng.Chance(horizontalShare)) return rng.Chance(0.5) ? Edge::Left : Edge::Right;
    return rng.Chance(0.5) ? Edge::Top : Edge::Bottom;
}

Vec2 Lerp(Vec2 a, Vec2 b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Vec2 ClampInside(Vec2 p, double margin) {
    return {std::clamp(p.x, margin, kWidth - margin), std::clamp(p.y, margin, kHeight - margin)};
}

// Control points between entry and exit, pushed sideways off the straight line.
std::vector<Vec2> Crossing(Vec2 entry, Vec2 exit, int bends, double sway, Random& rng) {
    std::vector<Vec2> controls{entry};
    const double dx = exit.x - entry.x, dy = exit.y - entry.y;
    const double length = std::hypot(dx, dy);
    sway = std::min(sway, length / (2.5 * (bends + 1)));  // bends no tighter than the path allows
    const Vec2 normal{-dy / length, dx / length};
    double side = rng.Chance(0.5) ? 1.0 : -1.0;
    for (int b = 1; b <= bends; ++b) {
        const double t = static_cast<double>(b) / (bends + 1) + rng.Uniform(-0.06, 0.06);
        const Vec2 base = Lerp(entry, exit, t);
        const double push = side * rng.Uniform(0.4, 1.0) * sway;
        controls.push_back(ClampInside({base.x + normal.x * push, base.y + normal.y * push}, 60));
        side = -side;  // alternate sides: S-curves
    }
    controls.push_back(exit);
    return controls;
}

std::vector<Sample> SmallPath(Random& rng) {
    // Entry and exit far apart, so that even a crossing to a neighbouring edge spans the screen.
    Vec2 entry, exit;
    do {
        const Edge in = EntryEdge(rng, 0.7);
        const Edge out = rng.Chance(0.75) ? Opposite(in) : EntryEdge(rng, 0.5);
        entry = Beyond(in, rng.Uniform(60, 160), rng);
        exit = Beyond(out == in ? Opposite(in) : out, rng.Uniform(60, 160), rng);
    } while (std::hypot(exit.x - entry.x, exit.y - entry.y) < 1000.0);
    return SampleSpline(Crossing(entry, exit, 2 + rng.Below(3), rng.Uniform(70, 170), rng), 4.0);
}

std::vector<Sample> BigPath(Random& rng) {
    const Edge in = EntryEdge(rng, 0.85);
    const Vec2 entry = Beyond(in, rng.Uniform(150, 250), rng);
    const Vec2 exit = Beyond(Opposite(in), rng.Uniform(150, 250), rng);
    return SampleSpline(Crossing(entry, exit, 1 + rng.Below(2), rng.Uniform(60, 160), rng), 3.0);
}

std::vector<Sample> HugePath(Random& rng) {
    const Edge in = rng.Chance(0.5) ? Edge::Left : Edge::Right;
    const Vec2 entry = Beyond(in, rng.Uniform(250, 350), rng);
    const Vec2 exit = Beyond(Opposite(in), rng.Uniform(250, 350), rng);
    // One wide arc through the inner box, where the trimmed set starts it.
    const Vec2 middle{rng.Uniform(260, 800), rng.Uniform(210, 500)};
    return SampleSpline({entry, middle, exit}, 2.0);
}

// Enters, draws a figure in the middle, leaves on the other side.
std::vector<Sample> SpecialPath(int index, Random& rng) {
    const bool fromLeft = index % 2 == 0;
    const Vec2 entry{fromLeft ? -200.0 : kWidth + 200.0, rng.Uniform(150, kHeight - 150)};
    const Vec2 exit{fromLeft ? kWidth + 200.0 : -200.0, rng.Uniform(150, kHeight - 150)};
    const Vec2 centre{rng.Uniform(480, 800), rng.Uniform(300, 420)};
    const double turn = fromLeft ? 1.0 : -1.0;  // loops bend the way the fish swims
    std::vector<Vec2> controls{entry};
    switch ((index / 2) % 4) {
        case 0: {  // a loop: in at the bottom, over the top and round again
            const double r = rng.Uniform(130, 200);
            for (int k = 0; k <= 8; ++k) {
                const double a = k * 2 * kPi / 8;
                controls.push_back({centre.x + turn * r * std::sin(a), centre.y + r * std::cos(a)});
            }
            break;
        }
        case 1: {  // a spiral in towards the centre and out again
            for (int k = 0; k <= 14; ++k) {
                const double r = 60.0 + 200.0 * std::abs(k - 7) / 7.0;
                const double a = kPi + turn * (k * 2 * kPi / 7);
                controls.push_back({centre.x + r * std::cos(a) * 1.3, centre.y + r * std::sin(a) * 0.9});
            }
            break;
        }
        case 2: {  // a figure eight
            const double r = rng.Uniform(120, 170);
            for (int k = 0; k <= 16; ++k) {
                const double a = k * 2 * kPi / 16;
                controls.push_back({centre.x + turn * 1.6 * r * std::sin(a), centre.y + r * std::sin(a) * std::cos(a) * 1.6});
            }
            break;
        }
        default: {  // steep zigzags across the whole height
            for (int k = 1; k <= 5; ++k) {
                const double x = fromLeft ? 100.0 + k * 200.0 : kWidth - 100.0 - k * 200.0;
                controls.push_back({x, k % 2 ? 110.0 : kHeight - 110.0});
            }
            break;
        }
    }
    controls.push_back(exit);
    return SampleSpline(controls, 3.0);
}

// Broad, gentle crossings through the middle, starting far enough out that a whole school spread
// around the path by offsets starts off screen.
std::vector<Sample> ScenePath(int index, Random& rng) {
    const double wave = rng.Uniform(30, 70);
    switch (index % 8) {
        case 0: return SampleSpline({{-400, 360}, {320, 360 - wave}, {960, 360 + wave}, {1680, 360}}, 3.0);
        case 1: return SampleSpline({{1680, 360}, {960, 360 + wave}, {320, 360 - wave}, {-400, 360}}, 3.0);
        case 2: return SampleSpline({{-400, 160}, {640, 300 + wave}, {1680, 560}}, 3.0);
        case 3: return SampleSpline({{1680, 160}, {640, 300 + wave}, {-400, 560}}, 3.0);
        case 4: return SampleSpline({{-400, 560}, {640, 420 - wave}, {1680, 160}}, 3.0);
        case 5: return SampleSpline({{1680, 560}, {640, 420 - wave}, {-400, 160}}, 3.0);
        case 6: return SampleSpline({{640, -400}, {640 - wave * 2, 360}, {640, 1120}}, 3.0);
        default: return SampleSpline({{640, 1120}, {640 + wave * 2, 360}, {640, -400}}, 3.0);
    }
}

}  // namespace

const std::vector<PathSetDesign>& PathSetDesigns() {
    static const std::vector<PathSetDesign> designs = {
        {"small", 208, 10.0}, {"big", 130, 4.0}, {"huge", 62, 3.0}, {"special", 24, 15.0}, {"scene", 8, 3.0},
    };
    return designs;
}

std::vector<Sample> DesignPath(const std::string& folder, int index, int attempt, uint64_t seed) {
    // Every path has its own stream (seeded by set, index and attempt), so one set's size never
    // shifts another's shapes.
    uint64_t setId = 0;
    for (const char c : folder) setId = (setId ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    Random rng(seed ^ (setId * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(index) << 20) ^
               (static_cast<uint64_t>(attempt) << 40));
    if (folder == "small") return SmallPath(rng);
    if (folder == "big") return BigPath(rng);
    if (folder == "huge") return HugePath(rng);
    if (folder == "special") return SpecialPath(index, rng);
    if (folder == "scene") return ScenePath(index, rng);
    return {};
}

}  // namespace pathgen
