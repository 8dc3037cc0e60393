// What the server's parts tell its metrics as they go: the records the handlers took and how long
// a shot waited for its echo. The base class tells nobody (a server without --metrics). Called
// on the event loop thread.
#pragma once

#include <cstdint>

namespace kelp::server {

class ServerStats {
public:
    virtual ~ServerStats() = default;
    // A record a handler took (refused ones are not counted): the listener's kind ("plaza",
    // "room") and the record's command.
    virtual void recordTaken(const char* /*listener*/, uint16_t /*main*/, uint16_t /*sub*/) {}
    // From a shot's arrival to its echo leaving for the shooter.
    virtual void shotEchoed(double /*seconds*/) {}

    // A ServerStats that tells nobody, for the parts made without one.
    static ServerStats& none() {
        static ServerStats quiet;
        return quiet;
    }
};

}  // namespace kelp::server
