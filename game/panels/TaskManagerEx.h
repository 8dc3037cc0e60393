// The daily tasks of fishing rooms. TaskManagerEx holds the task panel DayTaskNode (the task's
// title, up to three fish targets with their progress, the reward, the finish-now price; it slides
// out of the way on its arrow) and, while a reward waits, the completion panel CompleteTaskNode
// (tag 100), whose claim asks the server (608) and whose reward flies off or rains gold once paid.
// The game controller hands it each task state (212) and each claim's answer (213).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/protocol/PanelRecords.h"
#include "game/world/MovePath.h"

namespace engine {
class Button;
class CharMapLabel;
class Label;
class Scale9Sprite;
class Sprite;
}

namespace kelp {

class CompleteTaskNode : public engine::Node {
public:
    enum Tag { kClaim = 10 };
    enum Kind { kTargetsReached = 1, kFinishedWithDiamonds = 2 };
    enum RewardType { kPhoneBill = 1, kCoins = 2, kTreasureMap = 3 };
    static constexpr float kAutoClaimSeconds = 30.0f;

    static CompleteTaskNode* create();
    bool init() override;

    void onShow(const int& kind, float amount, int type, const SPoint& target);
    void onReceiveRes(const int& result);
    void onBtnClick(engine::Button*);
    void autoCloseMe(float);
    void onShowBillNode(float amount);
    void onShowGoldNode(float amount);
    void onShowMapNode();

    int kind() const { return kind_; }
    int rewardType() const { return type_; }
    const engine::Vec2& flyTarget() const { return target_; }

private:
    void claim();
    void close();
    void flyNamedPicture(const char* name);

    int kind_ = kTargetsReached;
    float amount_ = 0;
    int type_ = kCoins;
    engine::Vec2 target_;
};

class DayTaskNode : public engine::Node {
public:
    static constexpr int kRows = kDailyTaskTargets;

    static DayTaskNode* create();
    bool init() override;

    void startTask(const CMD_S_DAILY_TASK_INFO* record);
    void stopTask() { setVisible(false); }
    void completetask(const int& kind);
    // The arrow: slides the panel out, or back in.
    void onBtnClick(engine::Button*);
    void onFastComplete(engine::Button*);

    bool isOpen() const { return open_; }
    engine::Label* title() const { return title_; }
    engine::Sprite* fishPicture(int row) const { return fish_[row]; }
    engine::CharMapLabel* progress(int row) const { return progress_[row]; }
    engine::CharMapLabel* rewardFigure() const { return reward_; }
    engine::CharMapLabel* priceFigure() const { return price_; }
    engine::Sprite* announcement() const { return announcement_; }
    engine::Label* announcementText() const { return announcementText_; }
    engine::Scale9Sprite* background() const { return background_; }
    engine::Button* arrow() const { return arrow_; }
    engine::Button* finishNow() const { return finishNow_; }

private:
    void announce(const std::string& text);

    int priceDiamonds_ = 0;
    int rewardType_ = 0;
    int rewardAmount_ = 0;
    bool open_ = true;
    engine::Scale9Sprite* background_ = nullptr;  // children
    engine::Label* title_ = nullptr;
    engine::Sprite* fish_[kRows] = {};
    engine::CharMapLabel* progress_[kRows] = {};
    engine::CharMapLabel* reward_ = nullptr;
    engine::CharMapLabel* price_ = nullptr;
    engine::Button* finishNow_ = nullptr;
    engine::Button* arrow_ = nullptr;
    engine::Sprite* announcement_ = nullptr;
    engine::Label* announcementText_ = nullptr;
};

class TaskManagerEx : public engine::Node {
public:
    static constexpr int kCompletionTag = 100;

    static TaskManagerEx* create();
    bool init() override;

    void startTask(const CMD_S_DAILY_TASK_INFO* record);
    // The point (the local cannon) is where the reward would fly; it is not used.
    void stopTask(const CMD_S_DAILY_TASK_GAIN* record, const SPoint& to);

    DayTaskNode* dayTask() const { return dayTask_; }
    CompleteTaskNode* completion() const;

private:
    DayTaskNode* dayTask_ = nullptr;  // a child
};

}  // namespace kelp
