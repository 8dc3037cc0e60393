/*
 * Keeps the room's users in arrival order and defines the update helpers that both user managers
 * call. A helper saves the old values, writes the new ones and hands the item with the old values
 * to the sink, which can then work out what changed. The manager's items move from the pool to the
 * active list and back, and are freed only in the destructor. Pointers handed out therefore stay
 * allocated after a delete, but may come to stand for another user.
 */
#include "room/CPlazaUserManager.h"

#include <algorithm>
#include <cstring>

namespace room {

// An unchecked downcast: the pointer must come from one of the managers, whose items are
// CClientUserItem objects.
CClientUserItem* asItem(IClientUserItem* user) { return static_cast<CClientUserItem*>(user); }

void applyScore(CClientUserItem& item, const tagUserScore& score, IUserManagerSink* sink) {
    // Copied before the writes below. CServerItem subtracts this copy from the new values to
    // adjust the global balance, so taking it later would make the difference 0.
    tagUserScore previous = scoreOf(item.m_UserInfo);
    tagUserInfo& info = item.m_UserInfo;
    info.lScore = score.lScore;
    info.lGrade = score.lGrade;
    info.lInsure = score.lInsure;
    info.dwWinCount = score.dwWinCount;
    info.dwLostCount = score.dwLostCount;
    info.dwDrawCount = score.dwDrawCount;
    info.dwFleeCount = score.dwFleeCount;
    info.dwUserMedal = score.dwUserMedal;
    info.dwExperience = score.dwExperience;
    info.lLoveLiness = score.lLoveLiness;
    if (sink) sink->OnUserItemUpdate(&item, previous);
}

void applyStatus(CClientUserItem& item, const tagUserStatus& status, IUserManagerSink* sink) {
    tagUserInfo& info = item.m_UserInfo;
    // Saved first because the old table tells CServerItem whether the user sat down, moved or only
    // changed status. The values follow the field order of tagUserStatus.
    tagUserStatus previous{info.wTableID, info.wChairID, info.cbUserStatus};
    info.wTableID = status.wTableID;
    info.wChairID = status.wChairID;
    info.cbUserStatus = status.cbUserStatus;
    // Last step: in CServerItem this callback can end the session and send the item back to the
    // pool, so nothing may use the item after it.
    if (sink) sink->OnUserItemUpdate(&item, previous);
}

void applyAttrib(CClientUserItem& item, const tagUserAttrib& attrib, IUserManagerSink* sink) {
    tagUserAttrib previous{item.GetUserCompanion()};
    item.SetUserCompanion(attrib.cbCompanion);
    if (sink) sink->OnUserItemUpdate(&item, previous);
}

void applyCustomFace(CClientUserItem& item, uint32_t customId, const tagCustomFaceInfo& face,
                     IUserManagerSink* sink) {
    // The id and the face data are both in place before the sink is called, since CServerItem
    // passes the two on together.
    item.m_UserInfo.dwCustomID = customId;
    std::memcpy(&item.m_CustomFaceInfo, &face, sizeof face);
    if (sink) sink->OnUserFaceUpdate(&item);
}

bool sameNickName(CClientUserItem& item, const char* nickName) {
    if (nickName == nullptr) return false;
    // The stored name may fill its field without a terminator, so the compare stops at the field
    // size. The length test then rejects a longer text that merely starts with the same bytes.
    return std::strncmp(item.GetNickName(), nickName, sizeof item.m_UserInfo.szNickName) == 0 &&
           std::strlen(nickName) <= sizeof item.m_UserInfo.szNickName;
}

}  // namespace room

using room::asItem;

CPlazaUserManager::~CPlazaUserManager() {
    for (auto* item : active_) delete item;
    for (auto* item : pool_) delete item;
}

bool CPlazaUserManager::SetUserManagerSink(IUserManagerSink* sink) {
    sink_ = sink;
    return true;
}

bool CPlazaUserManager::ResetUserItem() {
    // The pointers are copied to the pool before the list is cleared; the other way round the
    // items would be lost.
    pool_.insert(pool_.end(), active_.begin(), active_.end());
    active_.clear();
    return true;
}

// Takes the most recently released item, or makes one when the pool is empty. Reset wipes what the
// previous user left behind.
CClientUserItem* CPlazaUserManager::takeItem() {
    if (pool_.empty()) return new CClientUserItem();
    CClientUserItem* item = pool_.back();
    pool_.pop_back();
    item->Reset();
    return item;
}

IClientUserItem* CPlazaUserManager::ActiveUserItem(const tagUserInfo& info, const tagCustomFaceInfo& face) {
    CClientUserItem* item = takeItem();
    active_.push_back(item);
    item->m_cbCompanion = 0;
    std::memset(item->m_szUserNote, 0, sizeof item->m_szUserNote);
    item->m_UserInfo = info;
    std::memcpy(&item->m_CustomFaceInfo, &face, sizeof face);
    // The item is listed and filled by now, so a sink that searches for the user finds it.
    // Duplicate ids are not checked; a search returns the earlier arrival.
    if (sink_) sink_->OnUserItemAcitve(item);
    return item;
}

bool CPlazaUserManager::DeleteUserItem(IClientUserItem* user) {
    // The pointer is only compared, not followed, until it is found in the list, so null or an
    // already released item is turned away without being read.
    auto it = std::find(active_.begin(), active_.end(), user);
    if (user == nullptr || it == active_.end()) return false;
    CClientUserItem* item = *it;
    active_.erase(it);
    pool_.push_back(item);
    // Listeners still see the user's data during the call.
    if (sink_) sink_->OnUserItemDelete(item);
    // Has to follow the callback, which reads the id and the seat from this record.
    item->ClearRecord();
    return true;
}

bool CPlazaUserManager::UpdateUserItemScore(IClientUserItem* user, const tagUserScore* score) {
    if (user == nullptr || score == nullptr) return false;
    room::applyScore(*asItem(user), *score, sink_);
    return true;
}

bool CPlazaUserManager::UpdateUserItemStatus(IClientUserItem* user, const tagUserStatus* status) {
    if (user == nullptr || status == nullptr) return false;
    room::applyStatus(*asItem(user), *status, sink_);
    return true;
}

bool CPlazaUserManager::UpdateUserItemAttrib(IClientUserItem* user, const tagUserAttrib* attrib) {
    if (user == nullptr || attrib == nullptr) return false;
    room::applyAttrib(*asItem(user), *attrib, sink_);
    return true;
}

bool CPlazaUserManager::UpdateUserCustomFace(IClientUserItem* user, uint32_t customId,
                                             const tagCustomFaceInfo& face) {
    if (user == nullptr) return false;
    room::applyCustomFace(*asItem(user), customId, face, sink_);
    return true;
}

IClientUserItem* CPlazaUserManager::EnumUserItem(uint16_t index) {
    // Null marks the end of the list, and CServerItem::OnGFGameReady relies on that to stop its
    // loop. Indexes shift when an earlier user is deleted.
    return index < active_.size() ? active_[index] : nullptr;
}

IClientUserItem* CPlazaUserManager::SearchUserByUserID(uint32_t userId) {
    for (auto* item : active_)
        if (item->GetUserID() == userId) return item;
    return nullptr;
}

IClientUserItem* CPlazaUserManager::SearchUserByGameID(uint32_t gameId) {
    for (auto* item : active_)
        if (item->GetGameID() == gameId) return item;
    return nullptr;
}

IClientUserItem* CPlazaUserManager::SearchUserByNickName(const char* nickName) {
    for (auto* item : active_)
        if (room::sameNickName(*item, nickName)) return item;
    return nullptr;
}
