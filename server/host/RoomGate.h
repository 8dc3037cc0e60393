// A room listener's stand-in while no room server is plugged in: it answers a room logon with
// a refusal the client shows ("the room is not open"), so the room's port is real and answers.
#pragma once

#include "server/room/RoomService.h"

namespace kelp::server {

class RoomGate : public RoomService {
public:
    std::unique_ptr<PacketHandler> makeHandler() override;
};

}  // namespace kelp::server
