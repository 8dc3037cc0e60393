// KelpRoomInfoMission: fetches the room list into RoomData (emptied first), one entry per packet,
// and tells the hall when the end-of-list packet arrives.
#pragma once

#include <string>

#include "net/CSocketMission.h"

class IKelpRoomInfoMissionSink {
public:
    virtual ~IKelpRoomInfoMissionSink() = default;
    virtual void onRoomInfoFished() = 0;
};

class KelpRoomInfoMission : public CSocketMission {
public:
    static constexpr int kMain = 3;
    static constexpr int kSubRequest = 6;
    static constexpr int kSubEntry = 7;
    static constexpr int kSubEnd = 910;

    // For the logon server of IPConfig.
    KelpRoomInfoMission();
    KelpRoomInfoMission(const std::string& url, int port);
    ~KelpRoomInfoMission() override;

    void setMissionSink(IKelpRoomInfoMissionSink* sink) { roomInfoSink = sink; }
    void requestGameServerInfo();

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    IKelpRoomInfoMissionSink* roomInfoSink = nullptr;
};
