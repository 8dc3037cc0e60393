// KelpFreeGoldMission: the hall's small gold rewards over one mission: the daily and VIP daily
// rewards, sharing the game, praising it, the share awards and gift codes. Each request method
// remembers its kind and argument and starts the mission (an open connection is reused); every
// answer goes to the sink, whose operations all default to doing nothing.
#pragma once

#include <string>

#include "net/CSocketMission.h"

class IKelpFreeGoldMissionSink {
public:
    virtual ~IKelpFreeGoldMissionSink() = default;
    virtual void onShareSucGoldRes(const long long& /*gold*/) {}
    virtual void onDailyReceiveRes(const int&, const int&, const int&) {}
    virtual void onDailyReceiveState(int /*state*/) {}
    virtual void onGetCodeSuccess(const int& /*code*/) {}
    // Not called by the mission.
    virtual void onGetCodeFailed() {}
    virtual void onGetShareTimesRes(const int& /*times*/) {}
    virtual void onReceiveGoldRes(const bool&, const long long& /*gold*/) {}
    virtual void onExchangeRes(const int& /*result*/, const long long&, const long long&, const long long&) {}
    virtual void onReceiveVipReward(const int&, const int&, const int&) {}
    virtual void onReceiveEvaReward(const bool&, const long long& /*gold*/) {}
    // `values` always holds four entries.
    virtual void onGetShareInfoRes(int /*count*/, const int* /*values*/) {}
    virtual void onGetShareAwardRes(const int& /*result*/, const long long& /*gold*/) {}
};

class KelpFreeGoldMission : public CSocketMission {
public:
    enum RequestKind {
        kGenerateCode = 0,
        kShareSucNotify = 1,
        kGetShareTimes = 2,
        kReceiveAward = 3,
        kExchange = 4,
        kVipReward = 5,
        kDailyReward = 6,
        kQueryReceiveState = 7,
        kEvaReward = 8,
        kShareInfo = 9,
        kShareAwards = 10,
    };

    // For the logon server of IPConfig.
    KelpFreeGoldMission();
    KelpFreeGoldMission(const std::string& host, int port);
    ~KelpFreeGoldMission() override;

    void setMissionSink(IKelpFreeGoldMissionSink* sink) { freeGoldSink = sink; }

    void onGenerateCodeReq();
    void onShareSucNotify(const int& value);
    void onGetShareTimes();
    void onReceiveAwark();
    void onExchange(const int& code);
    void onVipRewardReq();
    void onDailyRewark();
    void onQueryReceiveState();
    void onEvaReward();
    void onShareInfo();
    void onShareAwards(const int& index);

    // The request of the current kind as it is sent: main and sub, payload size (-1: nothing is sent).
    int buildRequest(unsigned char* buffer, int capacity, int* main, int* sub) const;

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    void request(int kind);
    bool onServiceAnswer(int sub, void* data, int size);

    int requestKind = -1;
    int exchangeCode = 0;
    int shareValue = 0;
    int shareAwardIndex = 0;
    IKelpFreeGoldMissionSink* freeGoldSink = nullptr;
};
