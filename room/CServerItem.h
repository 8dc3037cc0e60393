// CServerItem: the client's session with one room server. It connects through a socket engine,
// logs on with the account the plaza login established, keeps the room's users, relays the table
// list to the table panel, sends seat requests, and once the local user is seated creates the
// client kernel and forwards the game frame to it. One per process; main thread only.
#pragma once

#include "net/ISocketEngine.h"
#include "room/CPlazaUserManager.h"
#include "room/IServerItem.h"

#include <functional>

class CServerItem : public IServerItem, public IUserManagerSink, public ISocketEngineSink {
public:
    CServerItem();
    ~CServerItem() override;
    CServerItem(const CServerItem&) = delete;
    CServerItem& operator=(const CServerItem&) = delete;

    // Where new sessions get their socket engine (tests install a stand-in); empty: the real one.
    static void setSocketEngineFactory(std::function<ISocketEngine*()> factory);

    // ---- IServerItem ----
    bool SetServerItemSink(IServerItemSink* sink) override;
    bool SetTableSink(ITableSink* sink) override;
    bool ConnectServer(const char* address, int port, int serverId) override;
    bool IntermitConnect(bool notify) override;
    const tagUserAttribute& GetUserAttribute() const override { return m_UserAttribute; }
    const tagServerAttribute& GetServerAttribute() const override { return m_ServerAttribute; }
    enServiceStatus GetServiceStatus() override { return m_ServiceStatus; }
    IClientUserItem* GetMeUserItem() override { return m_pMeUserItem; }
    IClientUserItem* GetTableUserItem(uint16_t index) override;
    IClientUserItem* SearchUserByUserID(uint32_t userId) override;
    IClientUserItem* SearchUserByGameID(uint32_t gameId) override;
    IClientUserItem* SearchUserByNickName(const char* nickName) override;
    bool SendSocketData(uint16_t main, uint16_t sub) override;
    bool SendSocketData(uint16_t main, uint16_t sub, void* data, uint16_t size) override;
    bool PerformQuickSitDown() override;
    bool PerformChangeChair() override;
    bool PerformStandUpAction(uint16_t table, uint16_t chair) override;
    bool PerformSitDownAction(uint16_t table, uint16_t chair) override;
    bool PerformReqTableInfo() override;
    void OnStartHeartbeat() override;
    void OnGFGameReady() override;
    void OnGFGameClose(const std::string& message) override;
    bool GFSendData(int main, int sub, void* data, int size) override;
    void* getHomeData() override { return &m_HomeData; }

    // ---- CServerItem ----
    virtual void SetServerAttribute(const char* address, int port, int serverId);
    virtual uint16_t GetMeChairID();
    virtual bool SendLogonPacket();
    virtual bool SendSitDownPacket(uint16_t table, uint16_t chair);
    virtual bool SendStandUpPacket(uint16_t table, uint16_t chair, uint8_t force);
    virtual bool SendReqTableInfo();
    virtual bool SearchGameTable(tagSearchTable& search);

    // ---- IUserManagerSink ----
    void OnUserItemAcitve(IClientUserItem* user) override;
    void OnUserItemDelete(IClientUserItem* user) override;
    void OnUserFaceUpdate(IClientUserItem* user) override;
    void OnUserItemUpdate(IClientUserItem* user, const tagUserScore& previous) override;
    void OnUserItemUpdate(IClientUserItem* user, const tagUserStatus& previous) override;
    void OnUserItemUpdate(IClientUserItem* user, const tagUserAttrib& previous) override;

    // ---- ISocketEngineSink ----
    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

    bool IsService() const { return m_ServiceStatus == ServiceStatus_ServiceIng; }
    bool IsPlayingMySelf();
    void SetServiceStatus(enServiceStatus status) { m_ServiceStatus = status; }

    uint16_t requestedTable() const { return m_wReqTableID; }
    bool isGameReady() const { return m_bGameReady; }
    uint32_t activeUserCount() const { return m_pUserManager->GetActiveUserCount(); }

private:
    bool OnSocketMainLogon(int sub, void* data, int size);
    bool OnSocketMainUser(int sub, void* data, int size);
    bool OnSocketMainTable(int sub, void* data, int size);
    bool OnSocketMainGameFrame(int main, int sub, void* data, int size);
    // Cuts the session for a failure that the caller reports with the server's own text: the
    // shut callback raised inside stays silent, so the owner hears the text and not a blank close.
    void cutForFailure();
    // The local user's table, or 0xFFFF (also while the local user is unknown).
    uint16_t meTable();
    void reportServerClose(const std::string& message);
    IClientKernelSink* gameSink();

#pragma pack(push, 1)
    struct HomeData {
        uint16_t slot = 0;
        uint16_t port = 0;
        char address[32] = {};
    };
#pragma pack(pop)

    uint16_t m_wReqTableID = INVALID_TABLE;
    uint16_t m_wReqChairID = INVALID_CHAIR;
    bool m_bGameReady = false;
    IClientUserItem* m_pMeUserItem = nullptr;
    CPlazaUserManager* m_pUserManager = nullptr;
    enServiceStatus m_ServiceStatus = ServiceStatus_Unknow;
    HomeData m_HomeData;
    tagUserAttribute m_UserAttribute{};
    tagServerAttribute m_ServerAttribute{};
    IServerItemSink* m_pIServerItemSink = nullptr;
    ISocketEngine* m_pSocketEngine = nullptr;
    ITableSink* m_pITableSink = nullptr;
    bool m_bQuietShut = false;
};
