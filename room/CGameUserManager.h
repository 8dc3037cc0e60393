// The kernel's users: the users at the local user's table, by chair (100 seats), and the users
// watching that table, in arrival order. Items are owned here and pooled like the room's.
#pragma once

#include "room/CClientUserItem.h"
#include "room/IUserManagerSink.h"

#include <array>
#include <vector>

class CGameUserManager {
public:
    static constexpr uint16_t kMaxChairs = 100;

    CGameUserManager() = default;
    ~CGameUserManager();
    CGameUserManager(const CGameUserManager&) = delete;
    CGameUserManager& operator=(const CGameUserManager&) = delete;

    bool SetUserManagerSink(IUserManagerSink* sink);
    // Every seated user and watcher goes to the pool; no callbacks.
    bool ResetUserItem();
    bool DeleteUserItem(IClientUserItem* user);
    // Null (no callback) for a chair id above 99; a watcher (US_LOOKON) occupies no seat.
    IClientUserItem* ActiveUserItem(const tagUserInfo& info, const tagCustomFaceInfo& face,
                                    uint8_t companion, const char* note);
    bool UpdateUserItemScore(IClientUserItem* user, const tagUserScore* score);
    bool UpdateUserItemStatus(IClientUserItem* user, const tagUserStatus* status);
    bool UpdateUserItemAttrib(IClientUserItem* user, const tagUserAttrib* attrib);
    bool UpdateUserCustomFace(IClientUserItem* user, uint32_t customId, const tagCustomFaceInfo& face);

    IClientUserItem* GetTableUserItem(uint16_t chair);
    IClientUserItem* EnumLookonUserItem(uint16_t index);
    IClientUserItem* SearchUserByUserID(uint32_t userId);
    IClientUserItem* SearchUserByGameID(uint32_t gameId);
    IClientUserItem* SearchUserByNickName(const char* nickName);

private:
    CClientUserItem* takeItem();
    template <typename Match>
    IClientUserItem* search(Match&& match);

    std::array<CClientUserItem*, kMaxChairs> seats_{};
    std::vector<CClientUserItem*> watchers_;
    std::vector<CClientUserItem*> pool_;
    IUserManagerSink* sink_ = nullptr;
};
