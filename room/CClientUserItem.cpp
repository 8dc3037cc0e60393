/*
 * Holds the parts of the user item that compute or reset something: the two ways of emptying it,
 * the sort weight, the play totals and rates, and the bounded note.
 */
#include "room/CClientUserItem.h"

#include <cstring>
#include <string>

CClientUserItem::CClientUserItem() { Reset(); }

void CClientUserItem::Reset() {
    m_UserInfo = emptyUserInfo();
    std::memset(&m_CustomFaceInfo, 0, sizeof m_CustomFaceInfo);
    m_cbCompanion = 0;
    std::memset(m_szUserNote, 0, sizeof m_szUserNote);
}

// Unlike Reset, this leaves the face and note alone and zeroes the seat too, so a pooled item
// needs Reset before it is reused.
void CClientUserItem::ClearRecord() {
    m_cbCompanion = 0;
    std::memset(&m_UserInfo, 0, sizeof m_UserInfo);
}

int32_t CClientUserItem::GetImportOrder() {
    // Master order outweighs the rest: companion 1, member order 2 and master order 1 give 1000 +
    // 200 + 10000 = 11200.
    int32_t order = m_cbCompanion == 1 ? 1000 : 0;
    return order + m_UserInfo.cbMemberOrder * 100 + m_UserInfo.cbMasterOrder * 10000;
}

uint32_t CClientUserItem::GetUserPlayCount() {
    return m_UserInfo.dwWinCount + m_UserInfo.dwLostCount + m_UserInfo.dwDrawCount + m_UserInfo.dwFleeCount;
}

float CClientUserItem::rateOf(uint32_t count) {
    uint32_t played = GetUserPlayCount();
    // A user without games gets 0 instead of a division by zero. Otherwise 3 wins in 8 games give
    // 37.5.
    if (played == 0) return 0.0f;
    return static_cast<float>(count * 100.0 / played);
}

void CClientUserItem::SetUserNoteInfo(const char* note) {
    if (note == nullptr) return;
    // Reads at most 32 bytes of the source, so a longer or unterminated note is not read past that
    // point.
    copyBoundedText(m_szUserNote, sizeof m_szUserNote, std::string(note, strnlen(note, sizeof m_szUserNote)));
}
