/*
 * Answers item list and gift requests and hands new accounts their starting items. A gift first
 * goes through giftResult, which tests rules, accounts and stock without changing anything. Only a
 * kGiven from there reaches the store's own give, whose outcome can still replace the result. A
 * refused gift is answered with a result code and accepted like a successful one.
 */
#include "server/plaza/BackpackDesk.h"

#include "server/core/Session.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/ServiceCommands.h"

#include <algorithm>

namespace kelp::server::plaza {
namespace {

enum GiftResult : int32_t {
    kGiven = 0,
    kNotGiftable = 1,
    kUnknownTarget = 2,
    kOwnId = 3,
    kNotEnough = 4,
    kTooFew = 5,
    kTargetFull = 7,
    kGiftFailed = 9,
};

}  // namespace

BackpackDesk::BackpackDesk(AccountStore& accounts, ItemStore& items, const ServerClock& clock,
                           const BackpackRules& rules)
    : accounts_(accounts), items_(items), clock_(clock), rules_(rules) {}

void BackpackDesk::grantStarter(uint32_t userId) {
    for (const auto& [item, count] : rules_.starter) items_.change(userId, item, count, "starter", clock_.nowSeconds());
}

PacketHandler::Verdict BackpackDesk::list(Session& s, uint32_t userId) {
    std::vector<ItemEntry> entries;
    for (const ItemStore::Stock& stock : items_.list(userId)) entries.push_back({stock.itemId, stock.count});
    s.log("request 300/238 items user %u -> %zu kinds", userId, entries.size());
    Bytes record = itemList(entries);
    s.send(kMainService, kSubItemListAnswer, record.data(), static_cast<int>(record.size()));
    return Verdict::Accept;
}

// The order of the tests decides which code a request with several faults gets: an item that is
// not giftable and also too few answers kNotGiftable. *targetUserId is written only together with
// kGiven.
int32_t BackpackDesk::giftResult(const ItemGift& r, uint32_t* targetUserId) {
    const auto& giftable = rules_.giftable;
    if (std::find(giftable.begin(), giftable.end(), r.itemId) == giftable.end()) return kNotGiftable;
    if (r.count < rules_.minGift) return kTooFew;
    auto giver = accounts_.findByUserId(r.userId);
    if (!giver) return kGiftFailed;
    if (giver->gameId == r.targetGameId) return kOwnId;
    auto target = accounts_.findByGameId(r.targetGameId);
    if (!target) return kUnknownTarget;
    if (items_.count(r.userId, r.itemId) < r.count) return kNotEnough;
    // The list record holds sixteen kinds: a seventeenth could never be shown.
    const auto stock = items_.list(target->userId);
    // A kind the target already holds needs no new entry, so it passes even at sixteen kinds; only
    // a new kind meets kTargetFull.
    const bool known = std::any_of(stock.begin(), stock.end(), [&](const auto& s) { return s.itemId == r.itemId; });
    if (!known && stock.size() >= static_cast<size_t>(kItemEntries)) return kTargetFull;
    *targetUserId = target->userId;
    return kGiven;
}

PacketHandler::Verdict BackpackDesk::give(Session& s, const ItemGift& r) {
    uint32_t target = 0;
    int32_t result = giftResult(r, &target);
    // Read before the move, so that a refused gift still reports what the giver holds.
    int64_t remaining = items_.count(r.userId, r.itemId);
    if (result == kGiven) {
        switch (items_.give(r.userId, target, r.itemId, r.count, clock_.nowSeconds(), &remaining)) {
            case ItemStore::Gift::Given: break;
            case ItemStore::Gift::NotEnough: result = kNotEnough; break;
            case ItemStore::Gift::Failed: result = kGiftFailed; break;
        }
    }
    s.log("request 300/240 give user %u item %u x%u to game id %u -> result %d", r.userId, r.itemId, r.count,
          r.targetGameId, result);
    // Counts are 64 bits wide but the field holds 32: 3,000,000,000 left is sent as 2,147,483,647.
    Bytes record = threeValues(result, 0, static_cast<int32_t>(std::clamp<int64_t>(remaining, 0, INT32_MAX)));
    s.send(kMainService, kSubItemGiveAnswer, record.data(), static_cast<int>(record.size()));
    return Verdict::Accept;
}

}  // namespace kelp::server::plaza
