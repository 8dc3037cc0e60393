// KelpGameServerMission: asks the plaza for the game server of one room and hands its address,
// port and server id to the launcher. A request that cannot connect is reported as onReqShut(),
// once at the error and once more at the next close of the same mission.
#pragma once

#include <string>

#include "net/CSocketMission.h"
#include "plaza/GameType.h"

class IKelpGameServerMissionSink {
public:
    virtual void onAddrPortCallBack(const char* address, int port, int serverId) = 0;
    virtual void onReqShut() = 0;

protected:
    ~IKelpGameServerMissionSink() = default;
};

class KelpGameServerMission : public CSocketMission {
public:
    static constexpr int kMain = 3;
    static constexpr int kSubRequest = 8;
    static constexpr int kSubAnswer = 9;

    // For the logon server of IPConfig.
    KelpGameServerMission();
    KelpGameServerMission(const std::string& url, int port);
    ~KelpGameServerMission() override;

    void setMissionSink(IKelpGameServerMissionSink* sink) { gameServerSink = sink; }
    void onConnectToServer(GAME_TYPE type, int room);

    int getErrorCode() const { return errorCode; }

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    int gameType = GAME_TYPE_FISHING;
    int roomID = 0;
    int errorCode = -1;
    IKelpGameServerMissionSink* gameServerSink = nullptr;
};
