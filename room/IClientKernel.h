// The game frame's interfaces: IClientKernel (the one kernel, alive while the local user is
// seated) and IClientKernelSink, the game that the kernel feeds.
#pragma once

#include "room/IClientUserItem.h"
#include "room/RoomRecords.h"

#include <cstdint>

// Sets out a two-way contract between a room session and a running game. Room events enter through
// the kernel's OnGF calls, and the sink's OnEvent calls pass them on to the game. In the other
// direction, the game looks up users and sends packets through the kernel. The two halves meet in
// SetClientKernelSink, while create() and destory() govern how long the kernel lives.
class IClientKernelSink {
public:
    virtual ~IClientKernelSink() = default;
    // The kernel has been configured; true asks the kernel to send the game option at once.
    virtual bool SetupGameClient() = 0;
    virtual void ResetGameClient() = 0;
    virtual void CloseGameClient() = 0;
    virtual void setSceneId(int sceneId) = 0;
    virtual int getSceneId() = 0;
    virtual void onSocketTimeOut() = 0;
    virtual void OnGFGlobalMessage(int a, int b, int c, const char* text) = 0;
    virtual bool OnEventSceneMessage(uint8_t gameStatus, bool lookon, void* data, int size) = 0;
    virtual bool OnEventGameMessage(int sub, void* data, int size) = 0;
    virtual void OnEventUserEnter(IClientUserItem* user, bool lookon) = 0;
    virtual void OnEventUserLeave(IClientUserItem* user, bool lookon) = 0;
    // The user updates carry no previous values, unlike the session's OnUserItemUpdate, so a game
    // that needs the difference must remember the old score itself.
    virtual void OnEventUserScore(IClientUserItem* user, bool lookon) = 0;
    virtual void OnEventUserStatus(IClientUserItem* user, bool lookon) = 0;
    virtual void OnEventUserAttrib(IClientUserItem* user, bool lookon) = 0;
    virtual void OnEventCustomFace(IClientUserItem* user, bool lookon) = 0;
};

class IClientKernel {
public:
    virtual ~IClientKernel() = default;

    virtual bool SetClientKernelSink(IClientKernelSink* sink) = 0;
    virtual bool Init() = 0;
    virtual void Intermit(int code) = 0;

    virtual tagUserAttribute* GetUserAttribute() = 0;
    virtual tagGameAttribute* GetGameAttribute() = 0;
    virtual tagServerAttribute* GetServerAttribute() = 0;

    virtual bool IsSingleMode() = 0;
    virtual bool IsLookonMode() = 0;
    virtual bool IsAllowLookon() = 0;
    virtual uint8_t GetGameStatus() = 0;
    virtual void SetGameStatus(uint8_t status) = 0;

    virtual uint16_t GetMeChairID() = 0;
    virtual IClientUserItem* GetMeUserItem() = 0;
    virtual IClientUserItem* GetTableUserItem(uint16_t chair) = 0;
    // Indexed by view position, not by table chair; both are uint16_t, so a mix-up compiles.
    // Convert a chair with SwitchViewChairID first.
    virtual IClientUserItem* GetViewUserItem(uint16_t view) = 0;
    virtual IClientUserItem* SearchUserByUserID(uint32_t userId) = 0;
    virtual IClientUserItem* SearchUserByGameID(uint32_t gameId) = 0;
    virtual IClientUserItem* SearchUserByNickName(const char* nickName) = 0;
    virtual IClientUserItem* EnumLookonUserItem(uint16_t index) = 0;

    virtual bool SendSocketData(uint16_t sub) = 0;
    virtual bool SendSocketData(uint16_t sub, void* data, uint16_t size) = 0;
    // Argument count alone picks the overload: SendSocketData(100, 12) means main 100, sub 12,
    // never sub 100 with 12 bytes of data.
    virtual bool SendSocketData(uint16_t main, uint16_t sub) = 0;
    // The size is 16 bits while received sizes are int, so an unchecked 65540 would arrive here as
    // 4.
    virtual bool SendSocketData(uint16_t main, uint16_t sub, void* data, uint16_t size) = 0;
    virtual bool SendGameOption() = 0;
    virtual bool SendUserReady(void* data, uint16_t size) = 0;

    virtual uint16_t SwitchViewChairID(uint16_t chair) = 0;

    virtual bool OnGFConfigServer(const tagUserAttribute& user, const tagServerAttribute& server) = 0;
    virtual bool OnGFConfigFinish() = 0;
    virtual bool OnGFEventSocket(int main, int sub, void* data, int size) = 0;
    virtual bool OnGFUserEnter(IClientUserItem* user) = 0;
    virtual bool OnGFUserScore(uint32_t userId, const tagUserScore& score) = 0;
    virtual bool OnGFUserStatus(uint32_t userId, const tagUserStatus& status) = 0;
    virtual bool OnGFUserAttrib(uint32_t userId, const tagUserAttrib& attrib) = 0;
    virtual bool OnGFUserCustomFace(uint32_t userId, uint32_t customId, const tagCustomFaceInfo& face) = 0;

    // The single kernel: created when none exists, counted; deleted when the count returns to 0.
    static IClientKernel* create();
    static IClientKernel* get();
    // Gives back one create(): after two creates the first call leaves the kernel alive and the
    // second deletes it, leaving any kept pointer dangling.
    static void destory();
};
