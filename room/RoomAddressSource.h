// Where the launcher gets a room's server address: the plaza's game-server request (3/8 → 3/9).
// RoomAddressSource is the seam; RoomAddressMission is the mission on the plaza connection that
// the launcher uses unless another source is installed.
#pragma once

#include "net/CSocketMission.h"
#include "room/GameType.h"

#include <string>

class IRoomAddressSink {
public:
    virtual ~IRoomAddressSink() = default;
    // The room's server and its id (0: the room is closed).
    virtual void onAddrPortCallBack(const char* address, int port, int serverId) = 0;
    // The request could not reach the plaza.
    virtual void onReqShut() = 0;
};

class RoomAddressSource {
public:
    virtual ~RoomAddressSource() = default;
    virtual void setSink(IRoomAddressSink* sink) = 0;
    virtual void onConnectToServer(GAME_TYPE type, int roomId) = 0;
};

// The plaza mission: sends game type, room id and the user id, reads the address answer, stops.
// A failed connect (1025) reaches the sink as onReqShut, at once and again when the shut follows.
class RoomAddressMission : public CSocketMission, public RoomAddressSource {
public:
    RoomAddressMission();  // the plaza of IPConfig
    RoomAddressMission(const std::string& address, int port);
    ~RoomAddressMission() override;

    void setSink(IRoomAddressSink* sink) override { sink_ = sink; }
    void onConnectToServer(GAME_TYPE type, int roomId) override;

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    IRoomAddressSink* sink_ = nullptr;
    int gameType_ = GAME_TYPE_FISH;
    int roomId_ = 0;
    int errorCode_ = -1;
};
