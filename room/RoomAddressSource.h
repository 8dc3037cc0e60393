// Where the launcher gets a room's server address: the plaza's game-server request (3/8 → 3/9).
// RoomAddressSource is the seam (tests put a stand-in there); GameServerAddressSource is the
// plaza mission behind it, on the plaza of IPConfig.
#pragma once

#include "plaza/GameType.h"
#include "plaza/KelpGameServerMission.h"

class RoomAddressSource {
public:
    virtual ~RoomAddressSource() = default;
    virtual void setSink(IKelpGameServerMissionSink* sink) = 0;
    virtual void onConnectToServer(GAME_TYPE type, int roomId) = 0;
};

class GameServerAddressSource : public RoomAddressSource {
public:
    void setSink(IKelpGameServerMissionSink* sink) override { mission_.setMissionSink(sink); }
    void onConnectToServer(GAME_TYPE type, int roomId) override { mission_.onConnectToServer(type, roomId); }

private:
    KelpGameServerMission mission_;
};
