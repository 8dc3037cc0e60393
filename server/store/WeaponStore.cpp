/*
 * Records which weapons each player owns, one row per pair of player and weapon. The primary key
 * rules out duplicates, and add and remove read the changed-row count to tell a real change from
 * one that had no effect.
 */
#include "server/store/WeaponStore.h"

namespace kelp::server {

const char* const kWeaponTables = R"sql(
-- The cannons a player bought with diamonds, by weapon id (the cannon type).
CREATE TABLE IF NOT EXISTS weapons(
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  weapon_id INTEGER NOT NULL,
  PRIMARY KEY(user_id, weapon_id));
)sql";

WeaponStore::WeaponStore(Database& db)
    : db_(db),
      owned_(db.prepare("SELECT weapon_id FROM weapons WHERE user_id = ?1 ORDER BY weapon_id")),
      add_(db.prepare("INSERT INTO weapons(user_id, weapon_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING")),
      remove_(db.prepare("DELETE FROM weapons WHERE user_id = ?1 AND weapon_id = ?2")) {}

bool WeaponStore::ready() const { return owned_.valid() && add_.valid() && remove_.valid(); }

std::vector<uint32_t> WeaponStore::owned(uint32_t userId) {
    std::vector<uint32_t> weapons;
    owned_.bind(1, int64_t{userId});
    while (owned_.step() == Statement::Step::Row) weapons.push_back(static_cast<uint32_t>(owned_.columnInt(0)));
    // The loop leaves the statement finished but still bound; the reset readies it for the next
    // player.
    owned_.reset();
    return weapons;
}

WeaponStore::Added WeaponStore::add(uint32_t userId, uint32_t weaponId) {
    add_.bind(1, int64_t{userId}).bind(2, int64_t{weaponId});
    if (!add_.run()) return Added::Failed;
    // Adding weapon 7 twice gives New, then Owned: the conflict is ignored and changes no row. A
    // caller can thus charge for New alone.
    return db_.changes() == 1 ? Added::New : Added::Owned;
}

bool WeaponStore::remove(uint32_t userId, uint32_t weaponId) {
    remove_.bind(1, int64_t{userId}).bind(2, int64_t{weaponId});
    // False covers both a failed statement and a weapon the player did not own.
    return remove_.run() && db_.changes() == 1;
}

}  // namespace kelp::server
