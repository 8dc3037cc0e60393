// The server's log: one line per connection event and per request, written to a sink
// (standard error by default). Callers never pass passwords or their digests.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace kelp::server {

class ServerLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes to standard error.
    ServerLog();
    explicit ServerLog(Sink sink);

    // A sink that drops everything (benchmarks).
    static ServerLog silent();

    void setSink(Sink sink);
    // One line; the sink gets it without a trailing newline. Safe from any thread.
    void line(std::string_view text);
    // printf-style convenience.
    void linef(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::mutex mutex_;
    Sink sink_;
};

}  // namespace kelp::server
