// What every part of kelp-dump speaks of: the direction of a record, the kind of connection it
// travels on (found from the records themselves or from a port option), and the JSON object each
// printed line is built as.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace kelp::dump {

// Objects keep their fields in the order they were added: the wire order of a record.
using Json = nlohmann::ordered_json;

enum class Direction : uint8_t {
    ClientToServer,
    ServerToClient,
};

enum class ConnectionKind : uint8_t {
    Unknown,   // not found yet: no record so far tells
    Balancer,  // the load balancer (the plaza's records)
    Plaza,
    Room,
};

// "c>s" and "s>c".
const char* directionName(Direction direction);
// "unknown", "balancer", "plaza", "room".
const char* kindName(ConnectionKind kind);

}  // namespace kelp::dump
