// KelpLoginMission: logs the player in to the logon server the balancer named, by account, by
// game id, as a new registration or as the device's visitor. The success record fills the user
// data of CGlobalUserInfo; the sink hears success, completion, refusal (with the server's text)
// and connection errors.
#pragma once

#include <cstdint>
#include <string>

#include "net/CSocketMission.h"
#include "plaza/LoginRecords.h"

class IKelpLoginMissionSink {
public:
    virtual ~IKelpLoginMissionSink() = default;
    // The user data has been filled.
    virtual void onGPLoginSuccess() = 0;
    // The server has finished the logon; the connection is closed.
    virtual void onGPLoginComplete() = 0;
    // Refused; the connection is closed.
    virtual void onGPLoginFailure(int code, const char* message) = 0;
    // The connection failed (1025) or timed out (1024).
    virtual void onGPError(int code) = 0;
};

class KelpLoginMission : public CSocketMission {
public:
    enum LogonMode : uint8_t {
        kModeNone = 0,
        kModeAccount = 1,
        kModeGameID = 2,
        kModeRegister = 3,
        kModeVisitor = 6,
    };
    static constexpr int kMain = 1;
    static constexpr int kSubGameID = 1;
    static constexpr int kSubAccount = 2;
    static constexpr int kSubRegister = 3;
    static constexpr int kSubVisitor = 5;
    static constexpr int kSubSuccess = 100;
    static constexpr int kSubFailure = 101;
    static constexpr int kSubFinish = 102;
    static constexpr int kSubSecurityCard = 103;

    KelpLoginMission(const std::string& url, int port);
    ~KelpLoginMission() override;

    void setMissionSink(IKelpLoginMissionSink* sink) { missionSink = sink; }

    void loginAccount(const tagGPLoginAccount& record);
    void loginGameID(const tagGPLoginGameID& record);
    void registerAccount(const tagGPRegisterAccount& record);
    void visitorAccount(const tagGPVisitorLogon& record);

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

    // The request of the current mode, as it is sent (empty for a mode that sends nothing).
    // The typed password is copied into the user data when the record is built.
    int buildRequest(unsigned char* buffer, int capacity, int* sub);

private:
    bool onLogonSuccess(void* data, int size);
    bool onLogonFailure(void* data, int size);
    bool onLogonFinish(int size);

    uint8_t logonMode = kModeNone;
    tagGPLoginAccount accountRecord{};
    tagGPLoginGameID gameIDRecord{};
    tagGPRegisterAccount registerRecord{};
    tagGPVisitorLogon visitorRecord{};
    IKelpLoginMissionSink* missionSink = nullptr;
};
