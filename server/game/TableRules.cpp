/*
 * Derives what a player is told and allowed at a table from the room, the account and the economy
 * settings. The functions keep no state and change none of their inputs. A starting cannon gets
 * its barrels from its multiple, so code that changes the multiple has to call barrelsFor again.
 * Both the starting cannon and the list of allowed multiples raise the room's minimum to at least
 * 1, so the starting multiple is always the first in that list.
 */
#include "server/game/TableRules.h"

#include <algorithm>

namespace kelp::server::game {
namespace {

constexpr int32_t kLastCannonType = 9;  // 9 is the energy cannon

}  // namespace

CMD_S_GAME_CONFIG gameConfig(const FishCatalog& kinds, const plaza::RoomListing& room, const TableSettings& settings) {
    CMD_S_GAME_CONFIG config;
    // Values the client stores and never reads get what it would assume without the record.
    std::fill(std::begin(config.nCannonA), std::end(config.nCannonA), 1);
    std::fill(std::begin(config.fCannonB), std::end(config.fCannonB), 1.0f);
    config.nValue90 = 30;
    config.nValue91 = 300;
    config.nValue92 = 1;
    config.nValue93 = 5000;
    // The catalogue has to answer for every index below kFishKinds, since each one is read here.
    for (int k = 0; k < kFishKinds; ++k) {
        const FishKind& kind = kinds.kind(k);
        config.fishBoxes[k] = {kind.width, kind.height};
        config.fFishC[k] = 1.0f;
        config.nFishMultiple[k] = kind.multiple;
        config.nFishD[k] = 1;
    }
    config.nValue320 = 10000;
    // A shot of the room's smallest cannon is what firing takes at the least.
    config.nMinFireCoins = std::max(room.info.minCannonMultiple, 0);
    config.nAutoFireInterval = settings.autoFireMilliseconds;
    config.nValue326 = 500;
    return config;
}

CMD_S_GAME_SETTING gameSetting() {
    CMD_S_GAME_SETTING setting;
    setting.cbFlags[1] = 1;
    return setting;
}

Cannon firstCannon(const Account& player, const plaza::RoomListing& room, const EconomySettings& economy) {
    Cannon cannon;
    // The cap is applied while the value is still unsigned, so a huge stored type becomes 9 and
    // not a negative number.
    cannon.type = static_cast<int32_t>(std::min<uint32_t>(player.cannonType, kLastCannonType));
    cannon.multiple = std::max(room.info.minCannonMultiple, 1);
    cannon.barrels = barrelsFor(cannon.multiple, economy);
    return cannon;
}

int32_t barrelsFor(int32_t multiple, const EconomySettings& economy) {
    // The higher threshold is tested first. With three barrels from 100 and four from 1000, a
    // multiple of 500 gives 3 and 1000 gives 4; in the opposite order 1000 would stop at 3.
    if (multiple >= economy.fourBarrelsFrom) return 4;
    if (multiple >= economy.threeBarrelsFrom) return 3;
    return 2;
}

std::vector<int32_t> cannonMultiples(const std::vector<room::CannonLevel>& levels, const plaza::RoomListing& room,
                                     const Account& player) {
    const int64_t lowest = std::max(room.info.minCannonMultiple, 1);
    // Never below the room's minimum: a player unlocked to 50 in a room starting at 100 gets the
    // range 100 to 100, not an empty one.
    const int64_t highest = std::max<int64_t>(lowest, player.maxCannonMultiple);
    std::vector<int32_t> multiples;
    for (const room::CannonLevel& level : levels)
        if (level.multiple >= lowest && level.multiple <= highest) multiples.push_back(static_cast<int32_t>(level.multiple));
    // unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(multiples.begin(), multiples.end());
    multiples.erase(std::unique(multiples.begin(), multiples.end()), multiples.end());
    // Everything left is at least `lowest`, so putting it in front keeps the order. With a minimum
    // of 10, an unlocked 30 and levels 20, 5, 20 and 50, the list becomes 20, then 10 and 20.
    if (multiples.empty() || multiples.front() != lowest) multiples.insert(multiples.begin(), static_cast<int32_t>(lowest));
    return multiples;
}

CMD_S_PLAYER_INFO playerInfo(uint16_t chair, const Cannon& cannon) {
    CMD_S_PLAYER_INFO info;
    info.wChairID = chair;
    info.nCannonType = cannon.type;
    info.nCannonMultiple = cannon.multiple;
    info.fCannonAngle = cannon.angle;
    info.nCannonCount = cannon.barrels;
    return info;
}

}  // namespace kelp::server::game
