// The backpack in SQLite: how many of each item (skill items, treasure maps …) a player owns,
// changes that never leave a count below zero, and gifts that move items between two players
// in one transaction. Every change is logged with its reason. Used from the event loop only.
#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kelp::server {

class ItemStore {
public:
    explicit ItemStore(Database& db);

    bool ready() const;

    struct Stock {
        uint32_t itemId = 0;
        int64_t count = 0;
    };
    // The items the player owns (count above 0), by item id.
    std::vector<Stock> list(uint32_t userId);
    int64_t count(uint32_t userId, uint32_t itemId);

    // Adds `delta` (may be negative) inside the caller's transaction; false when the count would
    // go below zero or the store refuses.
    bool changeInTransaction(uint32_t userId, uint32_t itemId, int64_t delta, const char* reason, int64_t now);
    // The same in a transaction of its own.
    bool change(uint32_t userId, uint32_t itemId, int64_t delta, const char* reason, int64_t now);

    enum class Gift { Given, NotEnough, Failed };
    // Moves `count` of the item from one player to the other; `remaining` gets the giver's count
    // afterwards.
    Gift give(uint32_t fromUserId, uint32_t toUserId, uint32_t itemId, int64_t count, int64_t now,
              int64_t* remaining);

private:
    Database& db_;
    Statement list_, count_, add_, take_, log_;
};

}  // namespace kelp::server
