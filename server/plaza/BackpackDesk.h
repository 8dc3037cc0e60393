// The backpack: a player's items (up to the sixteen kinds the list record holds) and gifts of
// items to another player by game id, moved in one transaction.
//
// Result of 300/241 (the texts "give_error_N" of the client): 0 given, 1 an item that cannot be
// given, 2 no player has that game id, 3 one's own game id, 4 not enough items, 5 fewer than the
// smallest gift, 7 the other player's backpack is full, 9 failed. The third field is the giver's
// count of the item afterwards.
#pragma once

#include "server/core/PacketHandler.h"
#include "server/core/ServerClock.h"
#include "server/plaza/ServiceRecords.h"
#include "server/plaza/ServiceRules.h"
#include "server/store/AccountStore.h"
#include "server/store/ItemStore.h"

namespace kelp::server::plaza {

class BackpackDesk {
public:
    using Verdict = PacketHandler::Verdict;

    BackpackDesk(AccountStore& accounts, ItemStore& items, const ServerClock& clock, const BackpackRules& rules);

    Verdict list(Session& s, uint32_t userId);
    Verdict give(Session& s, const ItemGift& request);

    // The starting items of a new account.
    void grantStarter(uint32_t userId);

private:
    int32_t giftResult(const ItemGift& request, uint32_t* targetUserId);

    AccountStore& accounts_;
    ItemStore& items_;
    const ServerClock& clock_;
    BackpackRules rules_;
};

}  // namespace kelp::server::plaza
