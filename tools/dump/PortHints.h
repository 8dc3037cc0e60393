// The port options: which server ports carry plaza (or balancer) connections and which carry room
// connections. They name the server side of a connection whose start the capture missed, and fix
// its kind before any record tells it.
#pragma once

#include "tools/dump/DumpTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelp::dump {

struct PortHints {
    std::vector<uint16_t> plaza;
    std::vector<uint16_t> room;

    bool names(uint16_t port) const { return has(plaza, port) || has(room, port); }
    ConnectionKind kindOf(uint16_t serverPort) const {
        if (has(room, serverPort)) return ConnectionKind::Room;
        if (has(plaza, serverPort)) return ConnectionKind::Plaza;
        return ConnectionKind::Unknown;
    }

private:
    static bool has(const std::vector<uint16_t>& ports, uint16_t port) {
        return std::find(ports.begin(), ports.end(), port) != ports.end();
    }
};

}  // namespace kelp::dump
