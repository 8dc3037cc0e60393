/*
 * Takes players through the day's task list one task at a time and pays the reward when it is
 * claimed. Loading a chair asks the store for a task saved today, or finds the next one from the
 * number already claimed. Catches raise the counters in memory and write the same progress as part
 * of the turn. A claim is recorded first, paid second, and then moves the chair on. After a turn
 * that was not committed the loaded chairs are read from the store again, so the store outranks
 * the memory.
 */
#include "server/game/DailyTasks.h"

#include "server/store/MailStore.h"

#include <algorithm>

namespace kelp::server::game {

namespace {
// The claim's refusals, as the client's "task_error_<n>" texts tell them.
constexpr int32_t kNotReached = -1;
constexpr int32_t kTooFewDiamonds = -2;
constexpr int32_t kNoTask = -3;
// The two ways to claim, as the request's dwKind gives them: for reached targets, or at once for
// diamonds. Another number is answered as not reached.
constexpr uint32_t kTargetsReached = 1;
constexpr uint32_t kFinishNow = 2;
enum RewardType { kPhoneBill = 1, kCoins = 2, kTreasureMap = 3 };
}  // namespace

DailyTasks::DailyTasks(TableOutlet& table, const ContestSettings& settings)
    : table_(table), tasks_(settings.dailyTasks), chairs_(table.chairCount()) {}

// The pointer goes into tasks_, which does not change after construction, so callers may hold it.
// It is null for an id the table does not list.
const DailyTask* DailyTasks::definition(int32_t taskId) const {
    for (const DailyTask& task : tasks_)
        if (task.id == taskId) return &task;
    return nullptr;
}

const TaskProgress* DailyTasks::taskOf(uint16_t chair) const {
    if (chair >= chairs_.size() || !chairs_[chair].task) return nullptr;
    return &*chairs_[chair].task;
}

// Does not check the chair's range; callers do. The chair is marked loaded even without an account
// or a store, so catches do not load it again until the day changes.
void DailyTasks::load(uint16_t chair) {
    Chair& c = chairs_[chair];
    c = Chair{};
    c.loaded = true;
    c.day = table_.host().today();
    const Account* player = table_.host().player(chair);
    ContestStore* store = table_.host().contestStore();
    if (!player || !store) return;
    // A saved task whose id the settings no longer list is passed over, and the claim count picks
    // the task instead.
    if (auto stored = store->currentTask(player->userId, c.day); stored && definition(stored->taskId)) {
        c.task = stored;
        return;
    }
    // The tasks are taken in the table's order: the next one after those claimed today.
    const size_t claimed = static_cast<size_t>(store->claimedTasks(player->userId, c.day));
    // With three tasks and one claimed, index 1 gives the second task; with three claimed none is
    // left today.
    if (claimed >= tasks_.size()) return;
    TaskProgress fresh;
    fresh.taskId = tasks_[claimed].id;
    c.task = fresh;
}

void DailyTasks::onPlayerReady(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    load(chair);
    sendTask(chair);
}

void DailyTasks::onPlayerLeave(uint16_t chair) {
    if (chair < chairs_.size()) chairs_[chair] = Chair{};
}

void DailyTasks::sendTask(uint16_t chair, bool afterMoney) {
    const Chair& c = chairs_[chair];
    if (!c.task) return;
    const DailyTask* task = definition(c.task->taskId);
    if (!task) return;
    CMD_S_DAILY_TASK_INFO info;
    info.nTaskID = task->id;
    info.nRewardType = task->rewardType;
    info.nRewardAmount = task->rewardAmount;
    // The record has a fixed number of target slots. onCatch and reached cut the list at the same
    // bound, so a target beyond it is neither shown nor required.
    const int targets = std::min(static_cast<int>(task->targets.size()), kDailyTaskTargets);
    info.nTargetCount = targets;
    for (int i = 0; i < targets; ++i) {
        info.targets[i].nFishKind = task->targets[i].fishKind;
        info.targets[i].nCaught = c.task->caught[i];
        info.targets[i].nRequired = task->targets[i].required;
    }
    info.nFastCompletePrice = task->fastPrice;
    table_.sendTo(chair, info, afterMoney);
}

// A task without targets counts as reached at once, because nothing in the loop can fail.
bool DailyTasks::reached(const TaskProgress& task, const DailyTask& definition) const {
    const int targets = std::min(static_cast<int>(definition.targets.size()), kDailyTaskTargets);
    for (int i = 0; i < targets; ++i)
        if (task.caught[i] < definition.targets[i].required) return false;
    return true;
}

void DailyTasks::onCatch(uint16_t chair, int64_t, const std::vector<uint16_t>& kinds) {
    if (chair >= chairs_.size()) return;
    Chair& c = chairs_[chair];
    // The day is checked lazily: the first catch after it changes loads the new day's task and
    // already counts towards it.
    if (!c.loaded || c.day != table_.host().today()) load(chair);
    if (!c.task) return;
    const DailyTask* task = definition(c.task->taskId);
    if (!task) return;
    bool moved = false;
    const int targets = std::min(static_cast<int>(task->targets.size()), kDailyTaskTargets);
    for (uint16_t kind : kinds)
        for (int i = 0; i < targets; ++i)
            if (task->targets[i].fishKind == kind) {
                // Each entry in the list counts: kinds 3, 3 and 5 add two to a target of kind 3
                // and one to a target of kind 5. Counts may pass the required number.
                ++c.task->caught[i];
                moved = true;
            }
    if (!moved) return;
    const Account* player = table_.host().player(chair);
    if (!player) return;
    const uint32_t userId = player->userId;
    const int64_t day = c.day;
    const TaskProgress progress = *c.task;
    table_.host().recordInTurn([&](ContestStore& store) { return store.saveTask(userId, day, progress); });
    sendTask(chair);
}

void DailyTasks::onTurnEnded(bool committed) {
    if (committed) return;
    // What the players were told of is void: they hear the store's tasks again.
    for (uint16_t chair = 0; chair < chairs_.size(); ++chair)
        if (chairs_[chair].loaded && table_.isPlaying(chair)) {
            load(chair);
            sendTask(chair);
        }
}

bool DailyTasks::onRecord(uint16_t chair, uint16_t sub, const unsigned char* data, int size) {
    if (sub != SUB_C_DAILY_TASK_GAIN) return false;
    CMD_C_DAILY_TASK_GAIN request;
    if (chair < chairs_.size() && ReadRecord(data, size, request)) claim(chair, request.dwKind);
    // True even when the record could not be read: the record belongs to this service, and the
    // table stops offering it to the others.
    return true;
}

void DailyTasks::answer(uint16_t chair, int32_t result, bool afterMoney) {
    CMD_S_DAILY_TASK_GAIN gain;
    gain.nResult = result;
    table_.sendTo(chair, gain, afterMoney);
}

void DailyTasks::claim(uint16_t chair, uint32_t kind) {
    Chair& c = chairs_[chair];
    if (!c.loaded || c.day != table_.host().today()) load(chair);
    room::TableHost& host = table_.host();
    const Account* player = host.player(chair);
    const DailyTask* task = c.task ? definition(c.task->taskId) : nullptr;
    if (!player || !task || !host.contestStore()) return answer(chair, kNoTask);
    if (kind == kTargetsReached && !reached(*c.task, *task)) return answer(chair, kNotReached);
    if (kind == kFinishNow && player->diamond < task->fastPrice) return answer(chair, kTooFewDiamonds);
    // An unknown kind must be turned away here, before the claim is recorded and paid.
    if (kind != kTargetsReached && kind != kFinishNow) return answer(chair, kNotReached);

    const uint32_t userId = player->userId;
    const int64_t day = c.day;
    const TaskProgress progress = *c.task;
    // The row exists before it is marked, so that a task claimed at once (finished now, or a
    // task without targets) is claimed once too.
    const bool claimed = host.recordInTurn([&](ContestStore& store) {
        return store.saveTask(userId, day, progress) && store.claimTask(userId, day, progress.taskId);
    });
    // Nothing has been paid yet, so a claim the store did not take ends without a reward.
    if (!claimed) return answer(chair, kNoTask);
    if (kind == kFinishNow && task->fastPrice > 0) host.applyMoney(chair, 0, -task->fastPrice, "task finished now");
    switch (task->rewardType) {
        case kPhoneBill: host.applyPhoneBill(chair, task->rewardAmount, "task reward"); break;
        case kCoins: host.applyMoney(chair, task->rewardAmount, 0, "task reward"); break;
        case kTreasureMap: {
            int64_t owned = 0;
            host.changeItem(chair, static_cast<int32_t>(kTreasureMapItemId), task->rewardAmount, "task reward", owned);
            break;
        }
        default: break;
    }
    table_.moneyMoved();
    table_.coinsChanged(chair);
    answer(chair, 0, true);
    // The account is looked up again after the payments, so the totals sent to the table include
    // them.
    if (const Account* paid = host.player(chair)) {
        CMD_S_UPDATE_USER_SCORE coins;
        coins.wChairID = chair;
        coins.lScore = paid->gold;
        table_.sendToAll(coins, true);
        CMD_S_UPDATE_USER_DIAMOND diamonds;
        diamonds.wChairID = chair;
        diamonds.lDiamond = paid->diamond;
        table_.sendToAll(diamonds, true);
    }
    // The claim just made is in this turn; the next task is the one after it.
    const auto next = std::find_if(tasks_.begin(), tasks_.end(), [&](const DailyTask& t) { return t.id == progress.taskId; });
    // The next task is found by position, using the id copied before the reset. With ids 7, 9 and
    // 12, claiming 9 brings 12, and claiming 12 leaves none, so sendTask stays silent.
    c.task.reset();
    if (next != tasks_.end() && std::next(next) != tasks_.end()) {
        TaskProgress fresh;
        fresh.taskId = std::next(next)->id;
        c.task = fresh;
    }
    sendTask(chair, true);
}

}  // namespace kelp::server::game
