// The room session's interfaces: IServerItem (the one session of the process), its owner's sink
// IServerItemSink, the table panel's sink ITableSink, and CGDialog, the facade of the session's
// modal prompts.
#pragma once

#include "room/IClientUserItem.h"
#include "room/RoomRecords.h"

#include <cstdint>
#include <functional>
#include <string>

class IClientKernelSink;

enum enServiceStatus {
    ServiceStatus_Unknow = 0,      // idle: never connected, or the room reported server id 0
    ServiceStatus_Entering = 1,    // connected, logon on its way
    ServiceStatus_Validate = 3,    // logon accepted, user records arriving
    ServiceStatus_ServiceIng = 4,  // in service
    ServiceStatus_NetworkDown = 5, // cut by IntermitConnect
};

class IServerItemSink {
public:
    virtual ~IServerItemSink() = default;
    virtual void onGRRequestFailure(const std::string& message) = 0;
    virtual void OnGRLogonSuccess() = 0;
    virtual void OnGRLogonFailure(long code, const std::string& message) = 0;
    virtual void OnGRLogonFinish() = 0;
    virtual void OnLoadingBack() = 0;
    virtual void OnGRUserEnter(IClientUserItem* user) = 0;
    virtual void OnGRUserUpdate(IClientUserItem* user) = 0;
    virtual void OnGRUserDelete(IClientUserItem* user) = 0;
    virtual void OnGFServerClose(const std::string& message) = 0;
    virtual void OnGFGameClose(const std::string& message) = 0;
    virtual IClientKernelSink* CreateKernelSink() = 0;
};

class ITableSink {
public:
    virtual ~ITableSink() = default;
    virtual void onTableNumInfo(int /*begin*/, int /*end*/) {}
    virtual void onPlayerInfo(playerInfo_t /*info*/) {}
    virtual void onTableInfoFinished() {}
    virtual void onPlayerEnter(playerInfo_t /*info*/) {}
    virtual void onPlayerLeave(uint16_t /*table*/, uint16_t /*chair*/) {}
};

class IServerItem {
public:
    virtual ~IServerItem() = default;

    virtual bool SetServerItemSink(IServerItemSink* sink) = 0;
    virtual bool SetTableSink(ITableSink* sink) = 0;
    // True when the TCP connection was opened.
    virtual bool ConnectServer(const char* address, int port, int serverId) = 0;
    // Cuts the session; false when there was nothing to cut.
    virtual bool IntermitConnect(bool notify) = 0;

    virtual const tagUserAttribute& GetUserAttribute() const = 0;
    virtual const tagServerAttribute& GetServerAttribute() const = 0;
    virtual enServiceStatus GetServiceStatus() = 0;
    virtual IClientUserItem* GetMeUserItem() = 0;
    virtual IClientUserItem* GetTableUserItem(uint16_t index) = 0;
    virtual IClientUserItem* SearchUserByUserID(uint32_t userId) = 0;
    virtual IClientUserItem* SearchUserByGameID(uint32_t gameId) = 0;
    virtual IClientUserItem* SearchUserByNickName(const char* nickName) = 0;

    virtual bool SendSocketData(uint16_t main, uint16_t sub) = 0;
    virtual bool SendSocketData(uint16_t main, uint16_t sub, void* data, uint16_t size) = 0;

    virtual bool PerformQuickSitDown() = 0;
    virtual bool PerformChangeChair() = 0;
    virtual bool PerformStandUpAction(uint16_t table, uint16_t chair) = 0;
    virtual bool PerformSitDownAction(uint16_t table, uint16_t chair) = 0;
    virtual bool PerformReqTableInfo() = 0;

    virtual void OnStartHeartbeat() = 0;

    // The three calls the client kernel makes into the session.
    virtual void OnGFGameReady() = 0;
    virtual void OnGFGameClose(const std::string& message) = 0;
    virtual bool GFSendData(int main, int sub, void* data, int size) = 0;

    // The port/address block: a 2-byte slot, the u16 port, the 32-byte address.
    virtual void* getHomeData() = 0;

    // The single session: created on the first call, counted; deleted when the count returns to 0.
    static IServerItem* create();
    static IServerItem* get();
    static void destory();
};

// A modal prompt raised by the session. Constructing one calls the installed creator with the
// same arguments; without a creator nothing is shown.
class CGDialog {
public:
    using Callback = std::function<void()>;
    using Creator = std::function<void(const std::string& title, const std::string& text, int type,
                                       const Callback& confirm, const Callback& cancel)>;

    CGDialog(const std::string& title, const std::string& text, int type, Callback confirm, Callback cancel);

    static Creator sCreator;
};
