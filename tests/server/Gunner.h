// A player's eye and hand at a real kelp-server's table, as the game's client has them: the fish
// it has been told of, swum on by the wall clock from the moment each record came; a target on
// screen; and the shot at it and, once the bullet has flown there, the catch request naming it.
#pragma once

#include "TestClient.h"
#include "game/protocol/GameRecords.h"
#include "game/world/Fish.h"

#include <chrono>
#include <map>
#include <optional>

namespace kelp::server::test {

class Gunner {
public:
    explicit Gunner(uint16_t chair) : chair_(chair) {}

    // Takes in a game record: new fish, the tide that clears them, catches that end them.
    void hear(const Packet& packet);

    // A fish on screen now and well inside it, on its own (no group, no ring), of the smallest
    // multiple there is; nothing when there is none.
    std::optional<uint32_t> target();

    struct Shot {
        CMD_C_FIRE fire;
        CMD_C_CATCH_FISH catchRequest;
        std::chrono::milliseconds flight{0};  // until the bullet is there
    };
    // The next bullet of this chair aimed at the fish, and the request to send when it arrives.
    Shot aimAt(uint32_t fishId);

    size_t fishKnown() const { return fish_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Known {
        CFish body;
        Clock::time_point heard;
        uint64_t steps = 0;
        bool alone = true;
    };
    void swim();

    uint16_t chair_;
    uint32_t counter_ = 0;
    std::map<uint32_t, Known> fish_;
};

}  // namespace kelp::server::test
