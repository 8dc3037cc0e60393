/*
 * Formats a message into a fixed buffer, cutting it at 1023 characters, and passes it to the
 * installed sink, or to stderr when there is none.
 */
#include "engine/files/Diagnostic.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine::diag {

namespace {
std::mutex sinkMutex;
Sink& currentSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void line(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    // The sink runs with this mutex held, so it must not call line() or setSink() itself.
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (currentSink()) {
        currentSink()(buffer);
        return;
    }
    std::fprintf(stderr, "%s\n", buffer);
}

void setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    currentSink() = std::move(sink);
}

}  // namespace engine::diag
