// The log of the fish world: path loading reports through one replaceable sink so that the client
// can route it to the engine's log, the server to its own, and tests can count the lines.
// The default sink writes each line to stderr.
#pragma once

#include <functional>
#include <string>

namespace kelp {

using WorldLogSink = std::function<void(const std::string& line)>;

// Installs the sink (an empty function restores the stderr default); returns the previous one.
WorldLogSink SetWorldLogSink(WorldLogSink sink);

// printf-style line to the current sink.
void WorldLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kelp
