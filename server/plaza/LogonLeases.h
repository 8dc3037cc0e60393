// Which addresses have logged in as which user, and until when. The service requests that carry
// only a user id (refresh, free gold, evaluation) act on an account only from an address that
// logged in to it, so a stranger cannot drain or read someone else's account by guessing ids.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelp::server::plaza {

class LogonLeases {
public:
    explicit LogonLeases(int64_t leaseSeconds) : leaseSeconds_(leaseSeconds) {}

    void grant(uint32_t userId, const std::string& address, int64_t now);
    bool holds(uint32_t userId, const std::string& address, int64_t now) const;

private:
    struct Lease {
        std::string address;
        int64_t expires;
    };
    // A user seldom plays from more than a few places at once; the oldest lease goes first.
    static constexpr size_t kMaxAddressesPerUser = 4;

    int64_t leaseSeconds_;
    std::unordered_map<uint32_t, std::vector<Lease>> leases_;
};

}  // namespace kelp::server::plaza
