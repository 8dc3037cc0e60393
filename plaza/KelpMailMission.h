// KelpMailMission: the mailbox's plaza requests: the unread count (for the hall's badge), the
// list of rows, one mail's content and collecting its attachment. Each call remembers its kind
// and mail id and starts the mission; the record goes out when the connection is up. The views
// implement the sink operations they need; errors and shutdowns only stop the mission.
#pragma once

#include <cstdint>
#include <string>

#include "net/CSocketMission.h"
#include "plaza/ServiceRecords.h"

class IKelpMailMissionSink {
public:
    virtual ~IKelpMailMissionSink() = default;
    virtual void onMailCountResult(int /*count*/) {}
    // One row; the row with mail id 0xFFFFFFFF ends the list.
    virtual void onMailListItemResult(const MailItem& /*item*/) {}
    // The content record of the mail's type, as it came (valid during the call).
    virtual void onMailContentRes(const unsigned char* /*data*/, int /*size*/) {}
    // No request of the client asks for these two; they keep their places for the views.
    virtual void onMailCertResult(int /*result*/) {}
    virtual void onMailDeleteRes(int /*result*/) {}
    virtual void onMailRewardRes(int /*result*/, long long /*coins*/, int /*phoneCredit*/) {}
};

class KelpMailMission : public CSocketMission {
public:
    enum RequestKind { kMailCount = 1, kMailList = 2, kMailContent = 3, kMailReward = 6 };

    // For the logon server of IPConfig.
    KelpMailMission();
    KelpMailMission(const std::string& url, int port);
    ~KelpMailMission() override;

    void setMissionSink(IKelpMailMissionSink* sink) { mailSink = sink; }

    void getMailCount();
    void getMailListItem();
    void getMailContent(uint32_t mailId);
    void getMailReward(uint32_t mailId);

    int getRequestKind() const { return requestKind; }
    // The record of the current kind as it is sent: main and sub, payload size (-1: nothing).
    int buildRequest(unsigned char* buffer, int capacity, int* main, int* sub) const;

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    void request(int kind, uint32_t mail);

    int requestKind = 0;
    uint32_t mailId = 0;
    IKelpMailMissionSink* mailSink = nullptr;
};
