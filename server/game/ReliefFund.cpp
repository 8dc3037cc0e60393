/*
 * Watches each chair's coins and keeps one small record per chair of where its relief stands.
 * onCoins opens an offer with a deadline in table steps, claim checks that deadline and pays
 * within the current turn, and onTurnEnded closes the payment or, after a rollback, goes through
 * onCoins again. The daily count lives in the store, so it outlasts the chair records, which are
 * reset when a player gets ready or leaves.
 */
#include "server/game/ReliefFund.h"

#include "server/store/ContestStore.h"

#include <algorithm>

namespace kelp::server::game {

namespace {
// The answers, as the client's "bankrupt_tip_content_<n>" texts tell them.
constexpr int32_t kUsedUp = -1;      // 201: today's relief is used up
constexpr int32_t kFailed = -1;      // 202: no relief to take now
constexpr int32_t kTooEarly = -2;    // 202: the wait is not over
}  // namespace

ReliefFund::ReliefFund(TableOutlet& table, const ContestSettings& settings)
    : table_(table), settings_(settings), chairs_(table.chairCount()) {}

bool ReliefFund::bankrupt(uint16_t chair) const {
    const Account* player = table_.host().player(chair);
    // The floor of 1 keeps a player with no gold bankrupt even if the room's smallest multiple is
    // 0. With a smallest multiple of 10, 9 gold is bankrupt and 10 is not.
    const int64_t shot = std::max(table_.host().room().info.minCannonMultiple, 1);
    return player && player->gold < shot;
}

void ReliefFund::onPlayerReady(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    // Getting ready again starts over: an earlier offer is dropped, and a player still bankrupt
    // gets a new one with the full wait.
    chairs_[chair] = Chair{};
    onCoins(chair);
}

void ReliefFund::onPlayerLeave(uint16_t chair) {
    if (chair < chairs_.size()) chairs_[chair] = Chair{};
}

void ReliefFund::onCoins(uint16_t chair) {
    if (chair >= chairs_.size() || !table_.isPlaying(chair)) return;
    Chair& c = chairs_[chair];
    if (!bankrupt(chair)) {
        // Once the player has coins again, the next bankruptcy may be told about used-up relief
        // anew.
        c.toldUsedUp = false;
        return;
    }
    // onCoins can run many times during one bankruptcy; these flags keep it to one message.
    if (c.offered || c.paying || c.toldUsedUp) return;
    // Not null here, as bankrupt is true only for a seated player.
    const Account* player = table_.host().player(chair);
    ContestStore* store = table_.host().contestStore();
    // Without a store nothing is counted, so claims stay at 0. With a limit of 3, counts 0 to 2
    // lead to an offer and 3 to the used-up answer.
    const int claims = store ? store->reliefClaims(player->userId, table_.host().today()) : 0;
    if (claims >= settings_.reliefClaimsPerDay) {
        c.toldUsedUp = true;
        table_.sendTo(chair, CMD_S_RELIEF_FUND{kUsedUp, 0, 0, 0}, true);
        return;
    }
    c.offered = true;
    // The server keeps its own deadline; the seconds in the record only tell the client how long
    // to wait.
    c.claimableAt = table_.steps() + TableOutlet::stepsOf(settings_.reliefWaitSeconds);
    CMD_S_RELIEF_FUND offer;
    offer.nAmount = static_cast<int32_t>(settings_.reliefGold);
    offer.nSeconds = settings_.reliefWaitSeconds;
    // After the shot or catch that made the player bankrupt.
    table_.sendTo(chair, offer, true);
}

bool ReliefFund::onRecord(uint16_t chair, uint16_t sub, const unsigned char*, int) {
    if (sub != SUB_C_RELIEF_FUND) return false;
    if (chair < chairs_.size()) claim(chair);
    return true;
}

void ReliefFund::claim(uint16_t chair) {
    Chair& c = chairs_[chair];
    room::TableHost& host = table_.host();
    const Account* player = host.player(chair);
    if (!c.offered || !player) return table_.sendTo(chair, CMD_S_RELIEF_FUND_RET{kFailed});
    // A claim made too early leaves the offer open, so the player can try again later.
    if (table_.steps() < c.claimableAt) return table_.sendTo(chair, CMD_S_RELIEF_FUND_RET{kTooEarly});
    const uint32_t userId = player->userId;
    // The day is that of the claim, not of the offer: an offer made before the day changes counts
    // against the new day.
    const int64_t day = host.today();
    c.offered = false;
    ContestStore* store = host.contestStore();
    // Counted again because the number may have changed since the offer was made.
    if (store && store->reliefClaims(userId, day) >= settings_.reliefClaimsPerDay)
        return table_.sendTo(chair, CMD_S_RELIEF_FUND_RET{kFailed});
    // The claim is counted in the same transaction as the gold.
    if (store && !host.recordInTurn([&](ContestStore& s) { return s.addReliefClaim(userId, day); }))
        return table_.sendTo(chair, CMD_S_RELIEF_FUND_RET{kFailed});
    if (!host.applyMoney(chair, settings_.reliefGold, 0, "relief"))
        return table_.sendTo(chair, CMD_S_RELIEF_FUND_RET{kFailed});
    table_.moneyMoved();
    table_.coinsChanged(chair);
    // Holds back new offers until onTurnEnded knows whether the payment stood.
    c.paying = true;
    table_.sendTo(chair, CMD_S_RELIEF_FUND_RET{0}, true);
    CMD_S_UPDATE_USER_SCORE coins;
    coins.wChairID = chair;
    // Read after applyMoney, so that the table is told the balance with the relief in it.
    coins.lScore = host.player(chair)->gold;
    table_.sendToAll(coins, true);
}

void ReliefFund::onTurnEnded(bool committed) {
    for (uint16_t chair = 0; chair < chairs_.size(); ++chair) {
        Chair& c = chairs_[chair];
        if (!c.paying) continue;
        // Cleared before onCoins, which would otherwise return at once because of this flag.
        c.paying = false;
        // A payment rolled back leaves the player bankrupt: the offer comes again.
        if (!committed) onCoins(chair);
    }
}

}  // namespace kelp::server::game
