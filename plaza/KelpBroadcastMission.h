// KelpBroadcastMission: keeps one connection to the plaza open for its announcements. It
// subscribes when the connection comes up and hands every announcement (a coloured line of text)
// and every red-packet signal to the broadcast bar. It never closes by itself; after a time-out it
// reconnects and subscribes again at once.
#pragma once

#include <string>

#include "net/CSocketMission.h"

class IKelpBroadcastMissionSink {
public:
    virtual void onBroadcastCallBack(int /*red*/, int /*green*/, int /*blue*/, const char* /*text*/) {}
    virtual void onSendRedPack() {}

protected:
    ~IKelpBroadcastMissionSink() = default;
};

class KelpBroadcastMission : public CSocketMission {
public:
    static constexpr int kMain = 300;
    static constexpr int kSubAnnouncement = 300;
    static constexpr int kSubSubscribe = 301;
    static constexpr int kSubRedPacket = 330;

    // For the logon server of IPConfig.
    KelpBroadcastMission();
    KelpBroadcastMission(const std::string& url, int port);
    ~KelpBroadcastMission() override;

    void setMissionSink(IKelpBroadcastMissionSink* sink) { broadcastSink = sink; }
    void onStartBroadcast() { start(); }
    int getErrorCode() const { return errorCode; }

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    IKelpBroadcastMissionSink* broadcastSink = nullptr;
    int errorCode = -1;
};
