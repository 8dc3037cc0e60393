// The development server's contests and side services at the table, with defaults (the
// configuration file can fill them): the match room's tries, rounds and prizes, the PK room's
// duels and stakes, the daily tasks of the fishing rooms, the relief fund, the treasure-map hunt
// and the chat's limits.
#pragma once

#include <cstdint>
#include <vector>

namespace kelp::server::game {

// One task of the day: catch `required` fish of each kind; its id names its title
// ("task_title<id>" in the client's texts).
struct DailyTaskTarget {
    int32_t fishKind = 0;
    int32_t required = 1;
};
struct DailyTask {
    int32_t id = 0;
    std::vector<DailyTaskTarget> targets;  // at most three
    int32_t rewardType = 2;                // 1 phone credit, 2 coins, 3 a treasure map
    int32_t rewardAmount = 0;
    int32_t fastPrice = 0;                 // diamonds that finish it at once
};
std::vector<DailyTask> defaultDailyTasks();

struct ContestSettings {
    // ---- Match rooms ----
    // One try: this long, with this many bullets (a shot spends its cannon multiple).
    int32_t matchSeconds = 180;
    int32_t matchBullets = 1000;
    // The "time almost up" notice this long before a try ends.
    int32_t matchEndingNoticeSeconds = 10;
    // The entry fee of a try; below 0: the room's amount as the room list shows it.
    int64_t matchFee = -1;
    // A round of the match ranks the best try of each player; it closes this long after it
    // opened, once no try of it runs, and pays its prizes by rank into the players' mail.
    int32_t matchRoundSeconds = 600;
    std::vector<int64_t> matchPrizes = {20000, 10000, 5000};

    // ---- PK rooms ----
    int32_t pkSeconds = 90;
    int32_t pkBullets = 1000;
    // What each player stakes; below 0: the room's amount. The winner takes both stakes.
    int64_t pkStake = -1;
    int32_t pkCountInSeconds = 3;
    // How long the other player has to answer a rematch request.
    int32_t pkRematchSeconds = 10;

    // ---- Fishing rooms ----
    std::vector<DailyTask> dailyTasks = defaultDailyTasks();
    // The relief fund: a player whose coins fall below the room's shot offered this much, after
    // a wait, this many times a day.
    int64_t reliefGold = 3000;
    int32_t reliefWaitSeconds = 30;
    int32_t reliefClaimsPerDay = 3;
    // The treasure-map hunt of the fishing room with this id (below 0: none): it lasts this long
    // from the player's start and pays a bonus at its end.
    int32_t treasureMapRoomId = 4;
    int32_t treasureMapSeconds = 300;
    int64_t treasureMapBonus = 5000;

    // ---- Chat ----
    // A player's messages: at most this many in any window of this many seconds; more are dropped.
    int32_t chatMessages = 5;
    int32_t chatWindowSeconds = 10;
};

}  // namespace kelp::server::game
