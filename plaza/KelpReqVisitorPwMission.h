// KelpReqVisitorPwMission: fetches the password the server keeps for this device's visitor
// account into the user data, then tells its sink.
#pragma once

#include <string>

#include "net/CSocketMission.h"

class IKelpReqVisitorPwMissionSink {
public:
    virtual ~IKelpReqVisitorPwMissionSink() = default;
    virtual void onReqResult() = 0;
};

class KelpReqVisitorPwMission : public CSocketMission {
public:
    static constexpr int kMain = 3;
    static constexpr int kSubRequest = 105;
    static constexpr int kSubAnswer = 106;

    // For the logon server of IPConfig.
    KelpReqVisitorPwMission();
    KelpReqVisitorPwMission(const std::string& url, int port);
    ~KelpReqVisitorPwMission() override;

    void setMissionSink(IKelpReqVisitorPwMissionSink* sink) { missionSink = sink; }
    void onReq() { start(); }

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    IKelpReqVisitorPwMissionSink* missionSink = nullptr;
};
