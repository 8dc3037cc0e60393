/*
 * Keeps one user profile for the life of the process and publishes it through a static pointer,
 * which the first object constructed claims and only that object's destructor clears.
 */
#include "app/CGlobalUserInfo.h"

#include <cstring>

// Initialised to a constant, so it is already null when the constructor of the global object below
// tests it.
CGlobalUserInfo* CGlobalUserInfo::m_pGlobalUserInfo = nullptr;

namespace {
// The process's profile, alive from start to exit.
CGlobalUserInfo g_globalUserInfo;
}  // namespace

CGlobalUserInfo::CGlobalUserInfo() {
    ResetUserInfoData();
    if (m_pGlobalUserInfo == nullptr)
        m_pGlobalUserInfo = this;
}

CGlobalUserInfo::~CGlobalUserInfo() {
    if (m_pGlobalUserInfo == this)
        m_pGlobalUserInfo = nullptr;
}

void CGlobalUserInfo::ResetUserInfoData() {
    // Byte-wise clearing works because both records hold only integers and char arrays; a member
    // with a constructor, such as std::string, would be corrupted by it.
    std::memset(&m_GlobalUserData, 0, sizeof m_GlobalUserData);
    std::memset(&m_IndividualUserData, 0, sizeof m_IndividualUserData);
}
