// What a plaza serves: the room list, the reward rules, the gift codes, the broadcast pace and
// what new accounts start with. Defaults make a playable development server; everything can be
// changed by the embedding code and the tests.
#pragma once

#include "server/core/PasswordHash.h"
#include "server/plaza/LogonThrottle.h"
#include "server/plaza/PlazaRecords.h"
#include "server/plaza/ServiceRules.h"
#include "server/store/Account.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelp::server::plaza {

// One room of the list, with the server id that the game-server answer reports for it and the
// number of tables its room server sets up. Each room is served by a room server of its own.
struct RoomListing {
    RoomInfo info;
    uint32_t serverId = 0;
    uint16_t tableCount = 20;
    // What the server's log calls the room; empty: its kind and id ("fishing-3").
    std::string name{};
};

// A match room, five fishing rooms (ids 0-4) with rising entry gold and cannon multiples, and
// a PK room. A room is known by its type and id together (the match, the first fishing and the
// PK room all have id 0).
std::vector<RoomListing> defaultRooms();

struct GiftCodeGrant {
    uint32_t code = 0;
    int64_t gold = 0;
    int64_t diamond = 0;
    int64_t phoneBill = 0;
    int64_t uses = -1;  // -1: any number of players, each once
};

struct RewardRules {
    int64_t dailyGold = 2000;
    int64_t dailyDiamond = 0;
    int64_t vipDailyGoldPerLevel = 3000;
    int64_t vipDailyDiamond = 5;
    // The first share of a day pays this.
    int64_t shareGold = 500;
    // The share bonus (collected once a day after at least one share).
    int64_t shareBonusGold = 1000;
    // Share awards: tier i is open once the day's shares reach shareTierCounts[i].
    int32_t shareTierCounts[4] = {1, 3, 5, 10};
    int64_t shareTierGold[4] = {300, 800, 1500, 3000};
    // Praising the game: once per account.
    int64_t evaluateGold = 2000;
    // What redeeming another player's invitation code pays.
    int64_t invitationGold = 1000;
    std::vector<GiftCodeGrant> giftCodes = {{888888, 8888, 0, 0, -1}, {666666, 0, 20, 0, 100}};
};

struct BroadcastPace {
    // A red-packet signal at a random time between these (0 turns it off).
    std::chrono::seconds redPacketMin{240};
    std::chrono::seconds redPacketMax{600};
    // A gain at least this large is announced to everybody.
    int64_t bigWinGold = 50000;
    // Heartbeat interval on subscribed connections (their answers keep them clear of the idle
    // time-out).
    std::chrono::milliseconds keepAlive{10000};
};

struct PlazaSettings {
    HashCost hashCost = HashCost::standard();
    // Password hashes waiting or running beyond this are refused with "server busy" for the
    // addresses that already have their share of them (the cap divided among the addresses
    // waiting); an address with none waiting is always queued.
    size_t maxPendingHashes = 256;
    // Runs on the hash worker before every password hash. Tests hold the workers with it, to
    // stand for a slow hash without taking the time.
    std::function<void()> beforeHash;
    // The back-off of accounts that keep getting their password wrong.
    ThrottleRules throttle;
    NewAccountGrant grant;
    std::vector<RoomListing> rooms = defaultRooms();
    RewardRules rewards;
    BroadcastPace broadcast;
    // Days of the daily rewards begin at midnight of this zone (seconds east of UTC).
    int64_t dayOffsetSeconds = 8 * 3600;
    // How long a successful logon lets requests from the same address act on that account.
    int64_t logonLeaseSeconds = 12 * 3600;
    // Bank, mail, daily sign-in and backpack.
    AccountServiceRules services;
};

}  // namespace kelp::server::plaza
