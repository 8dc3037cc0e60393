#include "game/resources/WorldResources.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/world/PathManager.h"
#include "game/world/WorldLog.h"

#include <vector>

namespace kelp {

PathFileSource engineFileSource() {
    PathFileSource source;
    // A missing file keeps its name, so that the loader's log line still says which one it was.
    source.fullPath = [](const std::string& name) {
        std::string full = engine::FileUtils::getInstance()->fullPathForFilename(name);
        return full.empty() ? name : full;
    };
    source.read = [](const std::string& fullPath) -> std::optional<std::string> {
        std::vector<uint8_t> bytes;
        if (!engine::FileUtils::readFileAtPath(fullPath, bytes)) return std::nullopt;
        return std::string(bytes.begin(), bytes.end());
    };
    return source;
}

void useEngineForWorld() {
    CPathManager::GetInstance()->SetFileSource(engineFileSource());
    SetWorldLogSink([](const std::string& line) { engine::log(engine::LogLevel::Warn, line); });
}

}  // namespace kelp
