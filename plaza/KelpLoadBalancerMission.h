// KelpLoadBalancerMission: asks the load balancer which logon server to use. One request without
// payload; the answer (an IPv4 address and a port) goes to the sink as text and number. When the
// balancer cannot be reached, the waiting animation is told to go and the "poor network" dialog
// appears on the running scene (once while it is open).
#pragma once

#include <string>

#include "net/CSocketMission.h"

class IKelpBalancerMissionSink {
public:
    virtual void onBalancerResult(const char* address, int port) = 0;
    // Not called by the mission.
    virtual void onReconnect() = 0;

protected:
    ~IKelpBalancerMissionSink() = default;
};

class KelpLoadBalancerMission : public CSocketMission {
public:
    static constexpr int kMain = 3;
    static constexpr int kSubRequest = 4;
    static constexpr int kSubAnswer = 104;

    KelpLoadBalancerMission(const std::string& url, int port);
    ~KelpLoadBalancerMission() override;

    void setIBalancerSink(IKelpBalancerMissionSink* sink) { balancerSink = sink; }
    void onRequest() { start(); }
    // Shows the failure dialog on the running scene unless one is already up.
    void addConnectErrorConfirm();
    int getConnectFailures() const { return connectFailures; }

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    IKelpBalancerMissionSink* balancerSink = nullptr;
    int connectFailures = 0;
};

// Posted (no object) when the balancer cannot be reached, so that the logon scene removes its
// waiting animation.
inline constexpr const char* kRemoveLoginLoadingNotify = "ON_REMOVE_LOGIN_LOADING";
