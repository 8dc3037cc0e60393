// The plaza account that stands for a host-platform user: "bd" followed by the user id, and a
// password made of the user id and the build's fixed suffix. Both are cut to 31 characters (their
// record fields hold 32 bytes with the terminator). The password is never shown or logged.
#pragma once

#include <string>

struct HostCredentials {
    static constexpr std::size_t kMaxLength = 31;

    std::string account;
    std::string password;

    static HostCredentials forUser(const std::string& userId);
};
