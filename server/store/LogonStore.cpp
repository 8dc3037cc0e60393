/*
 * Keeps two things per user, the addresses that may act for the account and one ticket digest,
 * each with an expiry of the caller's `now` plus leaseSeconds_. The grant writes both in one
 * transaction, and the lookups compare the stored expiry with `now`, so a row that ran out counts
 * as gone even while it is still in the table. No clock is read here: callers must pass times in
 * the same unit as leaseSeconds_.
 */
#include "server/store/LogonStore.h"

namespace kelp::server {

// A repeated logon from one address moves its expiry instead of adding a row.
LogonStore::LogonStore(Database& db, int64_t leaseSeconds)
    : db_(db),
      leaseSeconds_(leaseSeconds),
      lease_(db.prepare("INSERT INTO logon_leases(user_id, address, expires_at) VALUES(?1, ?2, ?3) "
                        "ON CONFLICT(user_id, address) DO UPDATE SET expires_at = excluded.expires_at")),
      // The expired leases go, and the oldest beyond the newest few.
      trim_(db.prepare("DELETE FROM logon_leases WHERE user_id = ?1 AND (expires_at <= ?2 OR address NOT IN "
                       "(SELECT address FROM logon_leases WHERE user_id = ?1 ORDER BY expires_at DESC LIMIT ?3))")),
      holds_(db.prepare("SELECT 1 FROM logon_leases WHERE user_id = ?1 AND address = ?2 AND expires_at > ?3")),
      ticket_(db.prepare("SELECT digest FROM logon_tickets WHERE user_id = ?1 AND expires_at > ?2")),
      putTicket_(db.prepare("INSERT INTO logon_tickets(user_id, digest, expires_at) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(user_id) DO UPDATE SET digest = excluded.digest, "
                            "expires_at = excluded.expires_at")) {}

bool LogonStore::ready() const {
    return lease_.valid() && trim_.valid() && holds_.valid() && ticket_.valid() && putTicket_.valid();
}

bool LogonStore::grant(uint32_t userId, const std::string& address, const std::string& ticketDigest, int64_t now) {
    return db_.transaction([&] {
        if (!lease_.bind(1, int64_t{userId}).bind(2, address).bind(3, now + leaseSeconds_).run()) return false;
        // Runs after the lease is written, so the new address competes for a place. With four live
        // addresses, a fifth makes five rows and the one that expires first goes.
        if (!trim_.bind(1, int64_t{userId}).bind(2, now).bind(3, kMaxAddressesPerUser).run()) return false;
        return putTicket_.bind(1, int64_t{userId}).bind(2, ticketDigest).bind(3, now + leaseSeconds_).run();
    });
}

bool LogonStore::holds(uint32_t userId, const std::string& address, int64_t now) {
    // The end is exclusive: granted at 1000 for 600 seconds, an address holds at 1599 and no
    // longer at 1600.
    holds_.bind(1, int64_t{userId}).bind(2, address).bind(3, now);
    const bool found = holds_.step() == Statement::Step::Row;
    holds_.reset();
    return found;
}

std::optional<std::string> LogonStore::ticket(uint32_t userId, int64_t now) {
    std::optional<std::string> digest;
    ticket_.bind(1, int64_t{userId}).bind(2, now);
    if (ticket_.step() == Statement::Step::Row) digest = ticket_.columnText(0);
    // The digest is copied out before the reset, which frees the shared statement for the next
    // call.
    ticket_.reset();
    return digest;
}

// Starts a fresh lease for the ticket alone; the address leases keep their expiry.
bool LogonStore::putTicket(uint32_t userId, const std::string& ticketDigest, int64_t now) {
    return db_.transaction(
        [&] { return putTicket_.bind(1, int64_t{userId}).bind(2, ticketDigest).bind(3, now + leaseSeconds_).run(); });
}

}  // namespace kelp::server
