// The room session's users: every user of the room in arrival order. Items are owned here;
// released ones wait in a pool and are reused, last released first.
#pragma once

#include "room/CClientUserItem.h"
#include "room/IUserManagerSink.h"

#include <memory>
#include <vector>

// The updates both managers share: apply the new values, then report the old ones.
namespace room {
CClientUserItem* asItem(IClientUserItem* user);
void applyScore(CClientUserItem& item, const tagUserScore& score, IUserManagerSink* sink);
void applyStatus(CClientUserItem& item, const tagUserStatus& status, IUserManagerSink* sink);
void applyAttrib(CClientUserItem& item, const tagUserAttrib& attrib, IUserManagerSink* sink);
void applyCustomFace(CClientUserItem& item, uint32_t customId, const tagCustomFaceInfo& face,
                     IUserManagerSink* sink);
// Searches by text compare the nick names byte for byte.
bool sameNickName(CClientUserItem& item, const char* nickName);
}  // namespace room

class CPlazaUserManager {
public:
    CPlazaUserManager() = default;
    ~CPlazaUserManager();
    CPlazaUserManager(const CPlazaUserManager&) = delete;
    CPlazaUserManager& operator=(const CPlazaUserManager&) = delete;

    bool SetUserManagerSink(IUserManagerSink* sink);
    // Every active item goes to the pool; no callbacks, records are left as they are.
    bool ResetUserItem();
    // False (and no callback) for an item that is not active here.
    bool DeleteUserItem(IClientUserItem* user);
    IClientUserItem* ActiveUserItem(const tagUserInfo& info, const tagCustomFaceInfo& face);
    bool UpdateUserItemScore(IClientUserItem* user, const tagUserScore* score);
    bool UpdateUserItemStatus(IClientUserItem* user, const tagUserStatus* status);
    bool UpdateUserItemAttrib(IClientUserItem* user, const tagUserAttrib* attrib);
    bool UpdateUserCustomFace(IClientUserItem* user, uint32_t customId, const tagCustomFaceInfo& face);

    IClientUserItem* EnumUserItem(uint16_t index);
    IClientUserItem* SearchUserByUserID(uint32_t userId);
    IClientUserItem* SearchUserByGameID(uint32_t gameId);
    IClientUserItem* SearchUserByNickName(const char* nickName);
    uint32_t GetActiveUserCount() const { return static_cast<uint32_t>(active_.size()); }

private:
    CClientUserItem* takeItem();

    std::vector<CClientUserItem*> active_;
    std::vector<CClientUserItem*> pool_;
    IUserManagerSink* sink_ = nullptr;
};
