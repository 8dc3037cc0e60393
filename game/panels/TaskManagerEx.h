// The daily-task panel of fishing rooms: the game controller hands it each task state (212) and
// the answer to a reward claim (213). Today it keeps the last of each; the task and completion
// panels come with the daily-task screens.
#pragma once

#include "engine/scene/Node.h"
#include "game/protocol/PanelRecords.h"
#include "game/world/MovePath.h"

namespace kelp {

class TaskManagerEx : public engine::Node {
public:
    static TaskManagerEx* create();

    void startTask(const CMD_S_DAILY_TASK_INFO* record);
    // The point (the local cannon) is where the reward would fly; it is not used.
    void stopTask(const CMD_S_DAILY_TASK_GAIN* record, const SPoint& to);

    bool hasTask() const { return hasTask_; }
    const CMD_S_DAILY_TASK_INFO& task() const { return task_; }
    int claimAnswers() const { return claimAnswers_; }

private:
    bool hasTask_ = false;
    CMD_S_DAILY_TASK_INFO task_;
    int claimAnswers_ = 0;
};

}  // namespace kelp
