// Path files come from the resource folder; a damaged one must never crash the loaders, and every
// path they built must sample into points and lengths without reading outside them. A fish walking
// such a path with the forward cursor must stand exactly where the walk from the first segment puts it.
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "game/world/PathWalk.h"
#include "game/world/WorldLog.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Steps of a few sizes along the whole path, with one jump back, comparing both walks.
void WalkBothWays(const kelp::MovePoints& path) {
    if (path.points.empty()) return;
    kelp::PathCursor cursor;
    const kelp::SPoint offset{0.5f, -3.25f};
    const float steps[] = {0.0f, 2.5f, 0.1f, 7.0f, 1000.0f};
    float travelled = 0.0f;
    for (int frame = 0; frame < 400 && travelled <= path.totalLength; ++frame) {
        travelled += steps[frame % 5] * (1.0f + path.totalLength / 2000.0f);
        if (frame == 200) travelled /= 3.0f;
        const kelp::PathPose a = cursor.Walk(path, offset, path.totalLength, travelled);
        const kelp::PathPose b = kelp::WalkFromStart(path, offset, path.totalLength, travelled);
        if (!SameBits(a.position.x, b.position.x) || !SameBits(a.position.y, b.position.y) ||
            !SameBits(a.angle, b.angle) || a.atEnd != b.atEnd)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (kelp::SetWorldLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);

    // The input is the first file of every folder; the others are missing.
    kelp::PathFileSource source;
    source.fullPath = [](const std::string& name) { return name; };
    source.read = [&text](const std::string& path) -> std::optional<std::string> {
        if (path.size() >= 6 && path.compare(path.size() - 6, 6, "/0.dat") == 0) return text;
        return std::nullopt;
    };
    // Read and sample the file as both loaders do; the formation sets do not depend on it.
    kelp::PathSet plain, trimmed;
    kelp::ReadPath("small/", 1, plain, source);
    kelp::FilterPath("huge/", 1, trimmed, source);
    kelp::CPathManager::CalculatePath(plain);
    kelp::CPathManager::CalculatePath(trimmed);
    for (const kelp::PathSet* set : {&plain, &trimmed}) {
        for (const auto& path : *set) {
            if (path) WalkBothWays(*path);
        }
    }
    return 0;
}
