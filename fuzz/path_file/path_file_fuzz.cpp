// Path files come from the resource folder; a damaged one must never crash the loaders, and every
// path they built must sample into points and lengths without reading outside them.
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "game/world/WorldLog.h"

#include <cstdint>
#include <string>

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
    kelp::ReadPath("small", 1, plain, source);
    kelp::FilterPath("huge", 1, trimmed, source);
    kelp::CPathManager::CalculatePath(plain);
    kelp::CPathManager::CalculatePath(trimmed);
    for (const kelp::PathSet* set : {&plain, &trimmed}) {
        for (const auto& path : *set) {
            if (!path) continue;
            path->CalTotalLength();
        }
    }
    return 0;
}
