// KelpInsureMission: the bank's plaza requests: deposit, withdraw, the bank password's state and
// its validation, setting and change. Each call remembers its kind and arguments and starts the
// mission; the record goes out when the connection is up. The digest a password request sends is
// kept as pending and becomes the user's bank password digest once the server accepts it. After
// the first answer of main 3 the mission closes its connection.
#pragma once

#include <cstdint>
#include <string>

#include "net/CSocketMission.h"
#include "plaza/ServiceRecords.h"

class IKelpInsureMissionSink {
public:
    virtual ~IKelpInsureMissionSink() = default;
    // A deposit (kind 1) or withdrawal (kind 2) was made; both balances are stored already.
    virtual void onInsureSuccess(int /*kind*/, const char* /*message*/) {}
    virtual void onInsureFailure(int /*kind*/, const char* /*message*/) {}
    virtual void onPasswordStateRes(CMD_GP_USER_BANK_STATUS_RES* /*state*/) {}
    virtual void onSetBankPassRes(CMD_GP_SET_BANK_PASSWORD_RES* /*result*/) {}
    virtual void onChangeBankPassRes(int /*result*/) {}
};

class KelpInsureMission : public CSocketMission {
public:
    enum RequestKind {
        kSaveToBank = 1,
        kTakeFromBank = 2,
        kQueryPasswordState = 5,
        kSetPassword = 6,
        kChangePassword = 7,
        kValidatePassword = 9,
    };
    static constexpr int kMain = 3;

    // For the logon server of IPConfig.
    KelpInsureMission();
    KelpInsureMission(const std::string& url, int port);
    ~KelpInsureMission() override;

    void setMissionSink(IKelpInsureMissionSink* sink) { insureSink = sink; }

    void saveToBank(long long amount);
    void takeFromBank(long long amount);
    void queryPasswordState();
    // The plain passwords as typed; the requests carry their digests.
    void onSetPassword(const std::string& password);
    void onChangePassword(const std::string& password);
    void onValidataPass(const std::string& password);

    int getRequestKind() const { return requestKind; }
    const char* getPendingDigest() const { return pendingDigest; }
    // The record of the current kind as it is sent: the sub command and the payload size
    // (-1: nothing is sent). Updates the pending digest.
    int buildRequest(unsigned char* buffer, int capacity, int* sub);

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    void request(int kind);
    bool onAnswer(int sub, void* data, int size);
    void adoptPendingDigest();

    int requestKind = 0;
    long long amount = 0;
    std::string password;
    char pendingDigest[33] = {};
    IKelpInsureMissionSink* insureSink = nullptr;
};
