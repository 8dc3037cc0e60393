/*
 * Runs a timed hunt for each chair, keeping its state in a per-chair record that is replaced when
 * a player gets ready or leaves. Catches add to the record while the hunt runs, and each step
 * compares the table's step counter with the chair's deadline. Completion pays the bonus, sends
 * the totals and bars further shots until the record is replaced.
 */
#include "server/game/TreasureHunt.h"

namespace kelp::server::game {

TreasureHunt::TreasureHunt(TableOutlet& table, const ContestSettings& settings)
    : table_(table), settings_(settings), chairs_(table.chairCount()) {}

void TreasureHunt::onPlayerReady(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    Chair& c = chairs_[chair];
    c = Chair{};
    c.hunting = true;
    c.endsAt = table_.steps() + TableOutlet::stepsOf(settings_.treasureMapSeconds);
}

void TreasureHunt::onPlayerLeave(uint16_t chair) {
    if (chair < chairs_.size()) chairs_[chair] = Chair{};
}

void TreasureHunt::onCatch(uint16_t chair, int64_t won, const std::vector<uint16_t>& kinds) {
    if (chair >= chairs_.size() || !chairs_[chair].hunting) return;
    chairs_[chair].won += won;
    chairs_[chair].fish += static_cast<int32_t>(kinds.size());
}

bool TreasureHunt::allowsShots(uint16_t chair) const { return chair >= chairs_.size() || !chairs_[chair].over; }

void TreasureHunt::onStep() {
    // complete() clears `hunting`, so a deadline that stays passed on later steps does not pay
    // again.
    for (uint16_t chair = 0; chair < chairs_.size(); ++chair)
        if (chairs_[chair].hunting && table_.steps() >= chairs_[chair].endsAt) complete(chair);
}

void TreasureHunt::complete(uint16_t chair) {
    Chair& c = chairs_[chair];
    c.hunting = false;
    c.over = true;
    int64_t bonus = 0;
    // `bonus` stays 0 unless the host accepts the payment, so the total below never counts gold
    // that was refused.
    if (settings_.treasureMapBonus > 0 && table_.host().applyMoney(chair, settings_.treasureMapBonus, 0, "treasure map")) {
        bonus = settings_.treasureMapBonus;
        table_.moneyMoved();
        table_.coinsChanged(chair);
        CMD_S_UPDATE_USER_SCORE coins;
        coins.wChairID = chair;
        coins.lScore = table_.host().player(chair)->gold;
        table_.sendToAll(coins, true);
    }
    CMD_S_TREASURE_MAP_COMPLETE done;
    done.nFirst = static_cast<int32_t>(c.won + bonus);
    done.nSecond = c.fish;
    table_.sendTo(chair, done, bonus > 0);
}

}  // namespace kelp::server::game
