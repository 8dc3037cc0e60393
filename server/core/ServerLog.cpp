#include "server/core/ServerLog.h"

#include <cstdarg>
#include <cstdio>

namespace kelp::server {

ServerLog::ServerLog()
    : sink_([](std::string_view text) {
          std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
      }) {}

ServerLog::ServerLog(Sink sink) : sink_(std::move(sink)) {}

ServerLog ServerLog::silent() {
    return ServerLog([](std::string_view) {});
}

void ServerLog::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void ServerLog::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (sink_) sink_(text);
}

void ServerLog::linef(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    size_t size = static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1;
    line(std::string_view(buffer, size));
}

}  // namespace kelp::server
