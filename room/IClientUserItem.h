// One user of the room as the room session, the kernel and the game see it: the server's user
// record, a custom-face block and two client-side notes (companion mark, note text).
#pragma once

#include "room/RoomRecords.h"

#include <cstdint>

// Gives the session, the kernel and the game one shared view of a room user, so all three can pass
// the same pointer around. Most of it is read through getters over identity, seat, score and play
// record. Changes come through the few setters or the mutable record pointers.
class IClientUserItem {
public:
    virtual ~IClientUserItem() = default;

    virtual int32_t GetImportOrder() = 0;
    // Points at a mutable record; writing through it is a plain memory store, which raises no
    // OnUserItemUpdate callback to tell others of the change.
    virtual tagUserInfo* GetUserInfo() = 0;
    virtual tagCustomFaceInfo* GetCustomFaceInfo() = 0;
    virtual uint16_t GetFaceID() = 0;
    virtual uint32_t GetCustomID() = 0;
    virtual uint8_t GetGender() = 0;
    virtual uint32_t GetUserID() = 0;
    virtual uint32_t GetGameID() = 0;
    virtual const char* GetNickName() = 0;
    virtual const char* GetGroupName() = 0;
    virtual const char* GetUnderWrite() = 0;
    virtual uint32_t GetUserMedal() = 0;
    virtual uint32_t GetUserExperience() = 0;
    virtual uint32_t GetUserLoveLiness() = 0;
    virtual uint8_t GetMemberOrder() = 0;
    virtual uint8_t GetMasterOrder() = 0;
    virtual uint16_t GetTableID() = 0;
    virtual uint16_t GetChairID() = 0;
    virtual uint8_t GetUserStatus() = 0;
    // Keep this in 64 bits: 3000000000 is a valid value here but exceeds a 32-bit int's
    // 2147483647.
    virtual int64_t GetUserScore() = 0;
    virtual int64_t GetUserDiamond() = 0;
    virtual int64_t GetUserGrade() = 0;
    virtual int64_t GetUserInsure() = 0;
    virtual uint32_t GetUserLevel() = 0;
    virtual int64_t GetUserLevelExp() = 0;
    virtual uint32_t GetUserWinCount() = 0;
    virtual uint32_t GetUserLostCount() = 0;
    virtual uint32_t GetUserDrawCount() = 0;
    virtual uint32_t GetUserFleeCount() = 0;
    virtual uint32_t GetUserPlayCount() = 0;
    virtual float GetUserWinRate() = 0;
    virtual float GetUserLostRate() = 0;
    virtual float GetUserDrawRate() = 0;
    virtual float GetUserFleeRate() = 0;
    virtual uint8_t GetUserCompanion() = 0;
    virtual void SetUserCompanion(uint8_t companion) = 0;
    virtual const char* GetUserNoteInfo() = 0;
    virtual void SetUserNoteInfo(const char* note) = 0;
    virtual uint16_t GetUserVipState() = 0;
    virtual uint16_t GetUserCanonType() = 0;
    virtual uint32_t GetUserNextGuideId() = 0;
    // Takes a signed int although GetUserNextGuideId returns uint32_t, so -1 converted to that
    // type reads as 4294967295.
    virtual void SetNextGuideId(const int& id) = 0;
};
