// The cannons a player has bought (a weapon id is a cannon type; the plain cannon, 0, is
// everybody's and never stored), kept beside the account and changed inside the caller's
// transaction (the turn of the money that pays for them). Used from the event loop only.
#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <vector>

namespace kelp::server {

// The table, one migration of the schema.
extern const char* const kWeaponTables;

class WeaponStore {
public:
    explicit WeaponStore(Database& db);

    bool ready() const;

    // The weapons the player owns, ascending.
    std::vector<uint32_t> owned(uint32_t userId);
    enum class Added { New, Owned, Failed };
    Added add(uint32_t userId, uint32_t weaponId);
    bool remove(uint32_t userId, uint32_t weaponId);

private:
    Database& db_;
    Statement owned_, add_, remove_;
};

}  // namespace kelp::server
