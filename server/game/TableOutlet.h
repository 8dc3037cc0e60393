// What a fishing table gives the services that run beside its sea (the contests, daily tasks,
// relief fund, treasure-map hunt and chat): its host, its clock in sea steps (40 a second, while
// somebody plays), who plays, and sending, where a record that reports money waits for the turn's
// commit like the table's own.
#pragma once

#include "game/protocol/GameRecords.h"
#include "server/room/TableSimulation.h"

#include <cstdint>
#include <vector>

namespace kelp::server::game {

class TableOutlet {
public:
    static constexpr int kStepsPerSecond = 40;

    virtual ~TableOutlet() = default;
    virtual room::TableHost& host() = 0;
    virtual uint64_t steps() const = 0;
    // Whether the chair's game has started (it hears the table).
    virtual bool isPlaying(uint16_t chair) const = 0;
    virtual uint16_t chairCount() const = 0;
    // Money moved in this turn: what the table sends from now on waits for the commit.
    virtual void moneyMoved() = 0;
    // The chair's coins changed outside a shot or catch: the table checks its cannon again.
    virtual void coinsChanged(uint16_t chair) = 0;
    // To the chairs of the mask (bit per chair) that play.
    virtual void deliver(uint32_t chairs, uint16_t sub, const unsigned char* data, int size, bool reportsMoney) = 0;
    // The chair's log, once per seat for each kind of refusal the caller names.
    virtual void logOnce(uint16_t chair, uint32_t kind, const char* what) = 0;

    static uint32_t bit(uint16_t chair) { return chair < 32 ? 1u << chair : 0u; }
    uint32_t playingChairs() const {
        uint32_t chairs = 0;
        for (uint16_t c = 0; c < chairCount(); ++c)
            if (isPlaying(c)) chairs |= bit(c);
        return chairs;
    }
    template <typename Record>
    void sendTo(uint16_t chair, const Record& record, bool reportsMoney = false) {
        const auto bytes = WriteRecord(record);
        deliver(bit(chair), Record::kSub, bytes.data(), static_cast<int>(bytes.size()), reportsMoney);
    }
    template <typename Record>
    void sendToAll(const Record& record, bool reportsMoney = false) {
        const auto bytes = WriteRecord(record);
        deliver(playingChairs(), Record::kSub, bytes.data(), static_cast<int>(bytes.size()), reportsMoney);
    }
    static uint64_t stepsOf(double seconds) { return static_cast<uint64_t>(seconds * kStepsPerSecond + 0.5); }
};

// A service beside the sea. Every hook is optional.
class TableService {
public:
    virtual ~TableService() = default;
    virtual void onPlayerReady(uint16_t /*chair*/) {}
    virtual void onPlayerLeave(uint16_t /*chair*/) {}
    // A game record the table does not handle itself; true when this service took it.
    virtual bool onRecord(uint16_t /*chair*/, uint16_t /*sub*/, const unsigned char* /*data*/, int /*size*/) {
        return false;
    }
    // The chair's catch: what it won and the kinds of the fish that left the sea with it.
    virtual void onCatch(uint16_t /*chair*/, int64_t /*won*/, const std::vector<uint16_t>& /*kinds*/) {}
    // The chair's coins changed (a shot, a catch, a payment).
    virtual void onCoins(uint16_t /*chair*/) {}
    // Whether the chair may shoot now (the table's own checks come on top).
    virtual bool allowsShots(uint16_t /*chair*/) const { return true; }
    // Once a step of the sea.
    virtual void onStep() {}
    virtual void onTurnEnded(bool /*committed*/) {}
};

// A contest room's service: shots spend the chair's contest bullets instead of coins and catches
// add to its contest score.
class Contest : public TableService {
public:
    // Pays a shot of `multiple` from the chair's bullets: the bullets left, or below 0 when the
    // chair may not shoot (no contest runs for it, or no bullets are left).
    virtual int64_t spendShot(uint16_t chair, int32_t multiple) = 0;
    virtual int64_t bulletsLeft(uint16_t chair) const = 0;
    // A catch while the chair's contest runs: its new contest score.
    virtual int64_t addScore(uint16_t chair, int64_t won) = 0;
    // The PK bar: the first chair's share of both scores (0 … 1); 0 in other contests.
    virtual float progress() const { return 0.0f; }
};

}  // namespace kelp::server::game
