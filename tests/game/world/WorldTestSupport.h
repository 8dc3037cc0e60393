// Helpers of the world tests: an in-memory path file source and a log sink that keeps its lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/world/PathFile.h"
#include "game/world/WorldLog.h"

namespace kelp::test {

// Files by name ("path/small/0.dat"); anything else is missing.
inline PathFileSource MemorySource(std::map<std::string, std::string> files) {
    PathFileSource source;
    source.fullPath = [](const std::string& name) { return "mem/" + name; };
    source.read = [files = std::move(files)](const std::string& fullPath) -> std::optional<std::string> {
        const auto it = files.find(fullPath.substr(4));
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    return source;
}

// Captures the world log while alive.
class CapturedLog {
public:
    CapturedLog() {
        previous_ = SetWorldLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~CapturedLog() { SetWorldLogSink(previous_); }
    std::vector<std::string> lines;

private:
    WorldLogSink previous_;
};

}  // namespace kelp::test
