/*
 * Derives a plaza account name and password from a user id, cutting each after joining.
 */
#include "view/logon/HostCredentials.h"

#include "kelp/BuildSettings.h"

HostCredentials HostCredentials::forUser(const std::string& userId) {
    HostCredentials c;
    c.account = ("bd" + userId).substr(0, kMaxLength);
    c.password = (userId + kelp::build::kHostAccountPasswordSuffix).substr(0, kMaxLength);
    return c;
}
