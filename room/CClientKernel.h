// CClientKernel: the game frame, alive only while the local user is seated. It keeps the users of
// the local table, the game status and the local seat, maps seats to screen positions, sends the
// frame's own requests, routes the frame records (main 100) and hands every game record (main
// 200) to the game. One per process; main thread only.
#pragma once

#include "room/CGameUserManager.h"
#include "room/IClientKernel.h"

// IClientKernel is the side CServerItem drives, and IUserManagerSink is the interface
// CGameUserManager reports through. CServerItem sets the sink, calls Init, and later, in
// OnGFGameReady, calls OnGFConfigServer, then OnGFUserEnter for the users seated at the table,
// then OnGFConfigFinish.
class CClientKernel : public IClientKernel, public IUserManagerSink {
public:
    CClientKernel();
    ~CClientKernel() override;
    // Copying is off because a copy would share the raw user, manager and sink pointers.
    CClientKernel(const CClientKernel&) = delete;
    CClientKernel& operator=(const CClientKernel&) = delete;

    bool SetClientKernelSink(IClientKernelSink* sink) override;
    bool Init() override;
    void Intermit(int code) override;

    // The three attribute getters hand out pointers to the kernel's own structures, so a write
    // through one changes the kernel's state, and the pointer is good only while the kernel lives.
    tagUserAttribute* GetUserAttribute() override { return &m_UserAttribute; }
    tagGameAttribute* GetGameAttribute() override { return &m_GameAttribute; }
    tagServerAttribute* GetServerAttribute() override { return &m_ServerAttribute; }

    bool IsSingleMode() override { return false; }
    bool IsLookonMode() override;
    bool IsAllowLookon() override { return m_bAllowLookon; }
    uint8_t GetGameStatus() override { return m_cbGameStatus; }
    // Stores the status locally; no request goes out.
    void SetGameStatus(uint8_t status) override { m_cbGameStatus = status; }

    uint16_t GetMeChairID() override;
    // Starts out null, so callers have to check the result.
    IClientUserItem* GetMeUserItem() override { return m_pMeUserItem; }
    IClientUserItem* GetTableUserItem(uint16_t chair) override;
    IClientUserItem* GetViewUserItem(uint16_t view) override;
    IClientUserItem* SearchUserByUserID(uint32_t userId) override;
    IClientUserItem* SearchUserByGameID(uint32_t gameId) override;
    IClientUserItem* SearchUserByNickName(const char* nickName) override;
    IClientUserItem* EnumLookonUserItem(uint16_t index) override;

    bool SendSocketData(uint16_t sub) override;
    bool SendSocketData(uint16_t sub, void* data, uint16_t size) override;
    bool SendSocketData(uint16_t main, uint16_t sub) override;
    bool SendSocketData(uint16_t main, uint16_t sub, void* data, uint16_t size) override;
    bool SendGameOption() override;
    bool SendUserReady(void* data, uint16_t size) override;
    bool SendUserLookon(uint32_t userId, bool allow);

    uint16_t SwitchViewChairID(uint16_t chair) override;

    bool OnGFConfigServer(const tagUserAttribute& user, const tagServerAttribute& server) override;
    bool OnGFConfigFinish() override;
    // CServerItem calls this only while its game-ready flag is set, and returns the result as its
    // own answer to the socket read.
    bool OnGFEventSocket(int main, int sub, void* data, int size) override;
    // The session passes an item from the room's user list. The updates below name the user by id
    // instead, because CGameUserManager holds a separate item for the same user.
    bool OnGFUserEnter(IClientUserItem* user) override;
    bool OnGFUserScore(uint32_t userId, const tagUserScore& score) override;
    // A seated user deleted from the room arrives here as US_NULL with INVALID_TABLE and
    // INVALID_CHAIR.
    bool OnGFUserStatus(uint32_t userId, const tagUserStatus& status) override;
    bool OnGFUserAttrib(uint32_t userId, const tagUserAttrib& attrib) override;
    bool OnGFUserCustomFace(uint32_t userId, uint32_t customId, const tagCustomFaceInfo& face) override;

    void OnUserItemAcitve(IClientUserItem* user) override;
    void OnUserItemDelete(IClientUserItem* user) override;
    void OnUserFaceUpdate(IClientUserItem* user) override;
    // The type of the previous value picks the overload; by the time of the call the item already
    // holds the new values.
    void OnUserItemUpdate(IClientUserItem* user, const tagUserScore& previous) override;
    void OnUserItemUpdate(IClientUserItem* user, const tagUserStatus& previous) override;
    void OnUserItemUpdate(IClientUserItem* user, const tagUserAttrib& previous) override;

private:
    bool OnGFGameStatus(void* data, int size);
    bool OnGFGameScene(void* data, int size);
    bool OnGFActionMessage(void* data, int size);
    bool OnGFReadyRequest();
    // Reads the status through the pointer, so the user must not be null.
    static bool isLookon(IClientUserItem* user) { return user->GetUserStatus() == US_LOOKON; }

    uint8_t m_cbGameStatus = 0;
    bool m_bAllowLookon = false;
    IClientUserItem* m_pMeUserItem = nullptr;
    CGameUserManager* m_pGameUserManager = nullptr;
    tagUserAttribute m_UserAttribute{};
    tagGameAttribute m_GameAttribute{};
    tagServerAttribute m_ServerAttribute{};
    IClientKernelSink* m_pIClientKernelSink = nullptr;
};
