// KelpDaySignMission: the daily sign-in's plaza requests: the sign-in information, today's
// sign-in and the seven-day box. Each call remembers its kind and starts the mission; the user id
// goes out when the connection is up. Every answer is accepted; the connection stays as the
// server leaves it.
#pragma once

#include <string>

#include "net/CSocketMission.h"
#include "plaza/ServiceRecords.h"

class IKelpDaySignMissionSink {
public:
    virtual ~IKelpDaySignMissionSink() = default;
    virtual void onSignInfoRes(CMD_GET_SIGN_INFO_RET* /*info*/) {}
    // The result of today's sign-in and of the seven-day box alike.
    virtual void onSignInGameRes(CMD_SIGN_ACK* /*ack*/) {}
};

class KelpDaySignMission : public CSocketMission {
public:
    enum RequestKind { kSignInfo = 0, kSignToday = 1, kSevenDayBox = 2 };
    static constexpr int kMain = 3;

    // For the logon server of IPConfig.
    KelpDaySignMission();
    KelpDaySignMission(const std::string& url, int port);
    ~KelpDaySignMission() override;

    void setMissionSink(IKelpDaySignMissionSink* sink) { daySignSink = sink; }

    void onGetDaySignInfo();
    // The day is the server's: the argument is not sent.
    void onSingByType(int day);
    void onSevenReceive();

    int32_t getRequestKind() const { return requestKind; }
    // The sub command of the current kind (-1: none).
    int requestSub() const;

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override {}
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    void request(int32_t kind);

    int32_t requestKind = 0;
    IKelpDaySignMissionSink* daySignSink = nullptr;
};
