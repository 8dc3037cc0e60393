// The logons the plaza granted, in the store, so that every process of a shared store knows
// them: which addresses may act for a user's account (the service requests that carry only a
// user id), until when, and the keyed digest of the password text the user's last logon answer
// carried, against which any room process checks a room logon. Used from the event loop only.
#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelp::server {

class LogonStore {
public:
    LogonStore(Database& db, int64_t leaseSeconds);

    bool ready() const;

    // Lets `address` act for the user for the lease's time and keeps `ticketDigest` as the
    // user's ticket, in one transaction; the user's oldest addresses beyond a few go.
    bool grant(uint32_t userId, const std::string& address, const std::string& ticketDigest, int64_t now);
    bool holds(uint32_t userId, const std::string& address, int64_t now);

    // The digest of the user's last logon answer while its lease runs; nothing otherwise.
    std::optional<std::string> ticket(uint32_t userId, int64_t now);
    bool putTicket(uint32_t userId, const std::string& ticketDigest, int64_t now);

private:
    // A user seldom plays from more than a few places at once; the oldest lease goes first.
    static constexpr int64_t kMaxAddressesPerUser = 4;

    Database& db_;
    int64_t leaseSeconds_;
    Statement lease_, trim_, holds_, ticket_, putTicket_;
};

}  // namespace kelp::server
