/*
 * Keeps a short list of address leases per user, renewed by grant and tested by holds.
 */
#include "server/plaza/LogonLeases.h"

#include <algorithm>

namespace kelp::server::plaza {

void LogonLeases::grant(uint32_t userId, const std::string& address, int64_t now) {
    auto& list = leases_[userId];
    // Dropping this address's old lease and appending the new one keeps the list in order of
    // granting, so its front is the oldest.
    std::erase_if(list, [&](const Lease& l) { return l.address == address || l.expires <= now; });
    if (list.size() >= kMaxAddressesPerUser) list.erase(list.begin());
    list.push_back({address, now + leaseSeconds_});
}

bool LogonLeases::holds(uint32_t userId, const std::string& address, int64_t now) const {
    auto it = leases_.find(userId);
    if (it == leases_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Lease& l) { return l.address == address && l.expires > now; });
}

}  // namespace kelp::server::plaza
