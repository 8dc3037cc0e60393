/*
 * Keeps the users of one table in two places, seated users in an array indexed by chair and
 * watchers in a list, with a pool of released items behind both. ActiveUserItem files a user by
 * status and chair, and DeleteUserItem finds the item again from the same two values in its
 * record. Updates go through the helpers shared with the room's manager, which change the item
 * first and then tell the sink. Items move between seat, list and pool and are freed only in the
 * destructor.
 */
#include "room/CGameUserManager.h"

#include "room/CPlazaUserManager.h"

#include <algorithm>
#include <cstring>
#include <string>

using room::asItem;

CGameUserManager::~CGameUserManager() {
    // An item sits in just one of the three containers, so it is deleted once; deleting the null
    // of an empty seat does nothing.
    for (auto* item : seats_) delete item;
    for (auto* item : watchers_) delete item;
    for (auto* item : pool_) delete item;
}

bool CGameUserManager::SetUserManagerSink(IUserManagerSink* sink) {
    sink_ = sink;
    return true;
}

bool CGameUserManager::ResetUserItem() {
    // Taken by reference so that the assignment below empties the seat itself and not a copy of
    // the pointer.
    for (auto*& item : seats_) {
        if (item) pool_.push_back(item);
        item = nullptr;
    }
    pool_.insert(pool_.end(), watchers_.begin(), watchers_.end());
    watchers_.clear();
    return true;
}

// Hands out a clean item, new or recycled. Reset is needed because items from ResetUserItem still
// carry their old user's data.
CClientUserItem* CGameUserManager::takeItem() {
    if (pool_.empty()) return new CClientUserItem();
    CClientUserItem* item = pool_.back();
    pool_.pop_back();
    item->Reset();
    return item;
}

IClientUserItem* CGameUserManager::ActiveUserItem(const tagUserInfo& info, const tagCustomFaceInfo& face,
                                                  uint8_t companion, const char* note) {
    const bool watcher = info.cbUserStatus == US_LOOKON;
    // The range check comes before the array is touched. Chairs 0 to 99 pass; a watcher's chair is
    // not used as an index, so it is not checked.
    if (!watcher && info.wChairID >= kMaxChairs) return nullptr;
    // A chair taken twice keeps one item: the earlier one goes back to the pool.
    if (!watcher && seats_[info.wChairID] != nullptr) {
        // The pool works last in, first out, so the takeItem call below gets this very item back:
        // the chair keeps the same address with new contents, and the sink sees an activation
        // without a delete.
        pool_.push_back(seats_[info.wChairID]);
        seats_[info.wChairID] = nullptr;
    }
    CClientUserItem* item = takeItem();
    if (watcher)
        watchers_.push_back(item);
    else
        seats_[info.wChairID] = item;
    item->m_UserInfo = info;
    std::memcpy(&item->m_CustomFaceInfo, &face, sizeof face);
    item->SetUserCompanion(companion);
    // A null note is ignored, which leaves the note empty because takeItem returned a blank item.
    item->SetUserNoteInfo(note);
    // Called last, so the sink can already find the user by chair or by search and read the full
    // record.
    if (sink_) sink_->OnUserItemAcitve(item);
    return item;
}

bool CGameUserManager::DeleteUserItem(IClientUserItem* user) {
    if (user == nullptr) return false;
    CClientUserItem* item = asItem(user);
    uint16_t chair = item->GetChairID();
    if (item->GetUserStatus() != US_LOOKON) {
        // The seat must hold this very item. A stale pointer whose chair has since gone to another
        // item is refused, and that other user stays.
        if (chair >= kMaxChairs || seats_[chair] != item) return false;
        seats_[chair] = nullptr;
    } else {
        auto it = std::find(watchers_.begin(), watchers_.end(), item);
        if (it == watchers_.end()) return false;
        // Erasing shifts the later watchers down by one, so an index for EnumLookonUserItem does
        // not stay tied to one watcher.
        watchers_.erase(it);
    }
    pool_.push_back(item);
    if (sink_) sink_->OnUserItemDelete(item);
    // Cleared after the callback, because the sink still needs the user's id and seat during it.
    item->ClearRecord();
    return true;
}

bool CGameUserManager::UpdateUserItemScore(IClientUserItem* user, const tagUserScore* score) {
    if (user == nullptr || score == nullptr) return false;
    room::applyScore(*asItem(user), *score, sink_);
    return true;
}

bool CGameUserManager::UpdateUserItemStatus(IClientUserItem* user, const tagUserStatus* status) {
    if (user == nullptr || status == nullptr) return false;
    room::applyStatus(*asItem(user), *status, sink_);
    return true;
}

bool CGameUserManager::UpdateUserItemAttrib(IClientUserItem* user, const tagUserAttrib* attrib) {
    if (user == nullptr || attrib == nullptr) return false;
    room::applyAttrib(*asItem(user), *attrib, sink_);
    return true;
}

bool CGameUserManager::UpdateUserCustomFace(IClientUserItem* user, uint32_t customId,
                                            const tagCustomFaceInfo& face) {
    if (user == nullptr) return false;
    room::applyCustomFace(*asItem(user), customId, face, sink_);
    return true;
}

IClientUserItem* CGameUserManager::GetTableUserItem(uint16_t chair) {
    return chair < kMaxChairs ? seats_[chair] : nullptr;
}

IClientUserItem* CGameUserManager::EnumLookonUserItem(uint16_t index) {
    return index < watchers_.size() ? watchers_[index] : nullptr;
}

// Walks the seats in chair order and then the watchers, so a seated user wins over a watcher when
// both match. The first hit ends the search.
template <typename Match>
IClientUserItem* CGameUserManager::search(Match&& match) {
    for (auto* item : seats_)
        if (item && match(*item)) return item;
    for (auto* item : watchers_)
        if (match(*item)) return item;
    return nullptr;
}

IClientUserItem* CGameUserManager::SearchUserByUserID(uint32_t userId) {
    return search([&](CClientUserItem& item) { return item.GetUserID() == userId; });
}

IClientUserItem* CGameUserManager::SearchUserByGameID(uint32_t gameId) {
    return search([&](CClientUserItem& item) { return item.GetGameID() == gameId; });
}

IClientUserItem* CGameUserManager::SearchUserByNickName(const char* nickName) {
    return search([&](CClientUserItem& item) { return room::sameNickName(item, nickName); });
}
