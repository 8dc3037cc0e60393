/*
 * Formats a message into a buffer of exactly the needed size and hands it to one process-wide
 * sink, without locking.
 */
#include "game/world/WorldLog.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace kelp {
namespace {

void WriteToStderr(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

WorldLogSink& CurrentSink() {
    static WorldLogSink sink = WriteToStderr;
    return sink;
}

}  // namespace

WorldLogSink SetWorldLogSink(WorldLogSink sink) {
    // Calling an empty std::function throws, so an empty one is never stored.
    if (!sink) sink = WriteToStderr;
    return std::exchange(CurrentSink(), std::move(sink));
}

void WorldLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up its argument list, so it gets the copy and the second pass the original.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    // An empty or failed format still sends an empty line.
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    CurrentSink()(line);
}

}  // namespace kelp
