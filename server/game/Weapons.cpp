/*
 * Selects by linear scan and returns pointers into the caller's vectors, so a result is good only
 * while that vector is left unchanged. The shop list reuses the offer lookup to drop repeats and
 * unsellable types alike.
 */
#include "server/game/Weapons.h"

#include <algorithm>

namespace kelp::server::game {

const room::CannonLevel* nextCannonLevel(const std::vector<room::CannonLevel>& levels, uint32_t highest) {
    const room::CannonLevel* next = nullptr;
    // With multiples 50, 10, 30 and `highest` 10, 50 is taken first and 30 then replaces it; 10 is
    // not strictly above and is passed over.
    for (const room::CannonLevel& level : levels)
        if (level.multiple > highest && (next == nullptr || level.multiple < next->multiple)) next = &level;
    return next;
}

const WeaponOffer* findWeaponOffer(const std::vector<WeaponOffer>& offers, uint32_t weapon) {
    if (weapon == 0 || weapon > kHighestWeapon) return nullptr;
    auto it = std::find_if(offers.begin(), offers.end(), [&](const WeaponOffer& o) { return o.weapon == weapon; });
    return it == offers.end() ? nullptr : &*it;
}

CMD_S_USER_WEAPON_INFO weaponList(const std::vector<WeaponOffer>& offers, const std::vector<uint32_t>& owned,
                                  uint32_t current) {
    CMD_S_USER_WEAPON_INFO list;
    list.dwCurrentWeapon = current;
    list.weapons[list.dwCount++] = {0, 0, 1};
    for (const WeaponOffer& offer : offers) {
        // The limit counts the plain cannon's slot too.
        if (list.dwCount == kWeaponOffers) break;
        // An offer listed twice is the first one.
        if (findWeaponOffer(offers, offer.weapon) != &offer) continue;
        const bool mine = std::find(owned.begin(), owned.end(), offer.weapon) != owned.end();
        list.weapons[list.dwCount++] = {offer.weapon, offer.diamond, mine ? 1u : 0u};
    }
    return list;
}

}  // namespace kelp::server::game
