// One-line diagnostics of the files, storage, resources and audio folders. Everything these
// folders report goes through here, so that the log back end is chosen in one place and tests
// can count what was reported.
#pragma once

#include <functional>
#include <string>

namespace engine::diag {

// Writes one line (no trailing newline needed) to the engine's log.
void line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where lines go (tests capture them); an empty function restores the log.
using Sink = std::function<void(const std::string&)>;
void setSink(Sink sink);

}  // namespace engine::diag
