// The user item both user managers hold: a user record, a custom face, the companion mark and a
// note. A new item is all zero except its seat, which is "no table".
#pragma once

#include "room/IClientUserItem.h"

// The managers recycle these objects: after a delete the same address can come back as another
// user, so code that keeps a pointer has to drop it when OnUserItemDelete arrives. The getters
// read the live record, so their results change as soon as a manager applies an update.
class CClientUserItem : public IClientUserItem {
public:
    CClientUserItem();

    int32_t GetImportOrder() override;
    // Gives write access to the live record. Changes made through it reach no sink; the managers'
    // update methods are the path that reports.
    tagUserInfo* GetUserInfo() override { return &m_UserInfo; }
    tagCustomFaceInfo* GetCustomFaceInfo() override { return &m_CustomFaceInfo; }
    uint16_t GetFaceID() override { return m_UserInfo.wFaceID; }
    uint32_t GetCustomID() override { return m_UserInfo.dwCustomID; }
    uint8_t GetGender() override { return m_UserInfo.cbGender; }
    uint32_t GetUserID() override { return m_UserInfo.dwUserID; }
    uint32_t GetGameID() override { return m_UserInfo.dwGameID; }
    // The text getters point into the record itself, so the text changes when the item is updated,
    // cleared or reused. Copy it to keep it.
    const char* GetNickName() override { return m_UserInfo.szNickName; }
    const char* GetGroupName() override { return m_UserInfo.szGroupName; }
    const char* GetUnderWrite() override { return m_UserInfo.szUnderWrite; }
    uint32_t GetUserMedal() override { return m_UserInfo.dwUserMedal; }
    uint32_t GetUserExperience() override { return m_UserInfo.dwExperience; }
    uint32_t GetUserLoveLiness() override { return m_UserInfo.lLoveLiness; }
    uint8_t GetMemberOrder() override { return m_UserInfo.cbMemberOrder; }
    uint8_t GetMasterOrder() override { return m_UserInfo.cbMasterOrder; }
    uint16_t GetTableID() override { return m_UserInfo.wTableID; }
    uint16_t GetChairID() override { return m_UserInfo.wChairID; }
    uint8_t GetUserStatus() override { return m_UserInfo.cbUserStatus; }
    int64_t GetUserScore() override { return m_UserInfo.lScore; }
    int64_t GetUserDiamond() override { return m_UserInfo.lDiamond; }
    int64_t GetUserGrade() override { return m_UserInfo.lGrade; }
    int64_t GetUserInsure() override { return m_UserInfo.lInsure; }
    uint32_t GetUserLevel() override { return m_UserInfo.dwLevel; }
    int64_t GetUserLevelExp() override { return m_UserInfo.lLevelExp; }
    uint32_t GetUserWinCount() override { return m_UserInfo.dwWinCount; }
    uint32_t GetUserLostCount() override { return m_UserInfo.dwLostCount; }
    uint32_t GetUserDrawCount() override { return m_UserInfo.dwDrawCount; }
    uint32_t GetUserFleeCount() override { return m_UserInfo.dwFleeCount; }
    uint32_t GetUserPlayCount() override;
    // The four rates are percentages of the play count, which is the sum of won, lost, drawn and
    // fled games. They are computed on demand, so they follow a score update without further work.
    float GetUserWinRate() override { return rateOf(m_UserInfo.dwWinCount); }
    float GetUserLostRate() override { return rateOf(m_UserInfo.dwLostCount); }
    float GetUserDrawRate() override { return rateOf(m_UserInfo.dwDrawCount); }
    float GetUserFleeRate() override { return rateOf(m_UserInfo.dwFleeCount); }
    uint8_t GetUserCompanion() override { return m_cbCompanion; }
    // Sets the mark silently; room::applyAttrib calls this and then notifies the sink.
    void SetUserCompanion(uint8_t companion) override { m_cbCompanion = companion; }
    const char* GetUserNoteInfo() override { return m_szUserNote; }
    void SetUserNoteInfo(const char* note) override;
    // Returns the low 16 bits of the stored value, so values up to 65535 come through unchanged.
    uint16_t GetUserVipState() override { return static_cast<uint16_t>(m_UserInfo.dwVipState); }
    uint16_t GetUserCanonType() override { return static_cast<uint16_t>(m_UserInfo.dwCannonType); }
    uint32_t GetUserNextGuideId() override { return m_UserInfo.dwNextGuideId; }
    void SetNextGuideId(const int& id) override { m_UserInfo.dwNextGuideId = static_cast<uint32_t>(id); }

    uint32_t GetGroupID() { return m_UserInfo.dwGroupID; }

    // Back to the state of a new item (the managers' pools call it before reuse).
    void Reset();
    // What a manager does after a delete: companion and record all zero.
    void ClearRecord();

    // These fields are public because the managers copy whole records straight into them. The
    // record and the face have no initialiser here; the constructor fills them through Reset.
    tagUserInfo m_UserInfo;
    tagCustomFaceInfo m_CustomFaceInfo;
    uint8_t m_cbCompanion = 0;
    // Holds 32 bytes; SetUserNoteInfo is the bounded way to write it, and a null note leaves the
    // old text in place.
    char m_szUserNote[32] = {};

private:
    float rateOf(uint32_t count);
};
