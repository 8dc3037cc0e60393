// Readers of the two records that fill the user data: the logon success record (with its list of
// extension items) and the refresh answer. Each parses into a copy and writes the user data only
// when the record holds its whole fixed layout, so a short record changes nothing.
#pragma once

#include "app/CGlobalUserInfo.h"

namespace kelp::plaza {

// Bytes of the success record before its extension items.
inline constexpr int kLoginSuccessFixedSize = 563;
// Bytes of the refresh answer.
inline constexpr int kUserRefreshSize = 256;

// Extension item kinds.
inline constexpr int kExtensionEnd = 0;
inline constexpr int kExtensionFlags = 2;
inline constexpr int kExtensionText = 3;

// False (user untouched) when the record is shorter than its fixed part.
bool readLoginSuccess(const void* data, int size, tagGlobalUserData& user);
bool readUserRefresh(const void* data, int size, tagGlobalUserData& user);

}  // namespace kelp::plaza
