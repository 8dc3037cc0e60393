#include "game/panels/TaskManagerEx.h"

namespace kelp {

TaskManagerEx* TaskManagerEx::create() { return engine::createAutoreleased<TaskManagerEx>(); }

void TaskManagerEx::startTask(const CMD_S_DAILY_TASK_INFO* record) {
    if (record == nullptr) return;
    task_ = *record;
    hasTask_ = true;
}

void TaskManagerEx::stopTask(const CMD_S_DAILY_TASK_GAIN* record, const SPoint& /*to*/) {
    if (record == nullptr) return;
    ++claimAnswers_;
}

}  // namespace kelp
