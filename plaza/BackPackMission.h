// BackPackMission: the backpack's plaza requests: the item list and a gift of items to another
// player's game id. Each call remembers its kind and values and starts the mission; the record
// goes out when the connection is up. Every answer is accepted; a gift result of another size
// than its record is ignored.
#pragma once

#include <string>

#include "net/CSocketMission.h"
#include "plaza/ServiceRecords.h"

class IBackPackSink {
public:
    virtual ~IBackPackSink() = default;
    virtual void onBackPackRes(CMD_KELP_GET_ITEM_INFO_RET* /*items*/) {}
    virtual void onGiveRes(CMD_KELP_GIVE_ITEM_RET* /*result*/) {}
};

class BackPackMission : public CSocketMission {
public:
    enum RequestKind { kItemList = 0, kGive = 1 };
    static constexpr int kMain = 300;

    // For the logon server of IPConfig.
    BackPackMission();
    BackPackMission(const std::string& url, int port);
    ~BackPackMission() override;

    void setBackPackSink(IBackPackSink* sink) { backPackSink = sink; }

    void onGetBackPackInfo();
    void onGive(const int& targetGameID, const int& itemID, const int& giveCount);

    int32_t getRequestKind() const { return requestKind; }
    // The record of the current kind as it is sent: the sub command and the payload size.
    int buildRequest(unsigned char* buffer, int capacity, int* sub) const;

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override {}
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    int32_t requestKind = 0;
    int32_t targetGameID = 0;
    int32_t itemID = 0;
    int32_t giveCount = 0;
    IBackPackSink* backPackSink = nullptr;
};
