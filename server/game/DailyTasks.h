// The daily tasks of a fishing room: each player works through the day's task table in order.
// The player hears its task when its game starts and after every catch that moves it (212);
// claiming the reward (608) pays it once per task and day (213) and brings the next task. A task
// can also be finished at once for its price in diamonds. Progress and claims are kept in the
// store, so they survive leaving the table.
#pragma once

#include "server/game/ContestSettings.h"
#include "server/game/TableOutlet.h"
#include "server/store/ContestStore.h"

#include <optional>
#include <vector>

namespace kelp::server::game {

class DailyTasks : public TableService {
public:
    DailyTasks(TableOutlet& table, const ContestSettings& settings);

    void onPlayerReady(uint16_t chair) override;
    void onPlayerLeave(uint16_t chair) override;
    bool onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) override;
    void onCatch(uint16_t chair, int64_t won, const std::vector<uint16_t>& kinds) override;
    void onTurnEnded(bool committed) override;

    // The chair's task now, if it has one left today.
    const TaskProgress* taskOf(uint16_t chair) const;

private:
    struct Chair {
        bool loaded = false;
        int64_t day = 0;
        std::optional<TaskProgress> task;
    };

    const DailyTask* definition(int32_t taskId) const;
    // Reads the chair's task of today (a new day starts from the first task).
    void load(uint16_t chair);
    void sendTask(uint16_t chair, bool afterMoney = false);
    bool reached(const TaskProgress& task, const DailyTask& definition) const;
    void claim(uint16_t chair, uint32_t kind);
    void answer(uint16_t chair, int32_t result, bool afterMoney = false);

    TableOutlet& table_;
    std::vector<DailyTask> tasks_;
    std::vector<Chair> chairs_;
};

}  // namespace kelp::server::game
