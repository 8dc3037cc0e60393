// FreeGoldPanel: the hall's free gold — the daily reward, the reward for sharing the game and the
// one for praising it — with the gift-code exchange one tap away (FreeGoldGiftExchange). Each
// panel owns its missions; an answer that pays gold updates the header.
#pragma once

#include "plaza/KelpFreeGoldMission.h"
#include "plaza/KelpReviewMission.h"
#include "view/hall/panels/ServicePanel.h"

#include <memory>

class LabelEx;

class FreeGoldPanel : public ServicePanel, public IKelpFreeGoldMissionSink, public IKelpReviewMissionSink {
public:
    static constexpr int kDailyTag = 1;
    static constexpr int kShareTag = 2;
    static constexpr int kReviewTag = 3;
    static constexpr int kGiftCodeTag = 4;

    static FreeGoldPanel* create();
    bool init(const std::string& title) override;
    ~FreeGoldPanel() override;

    void onDailyReceiveRes(const int& result, const int& gold, const int& diamonds) override;
    void onDailyReceiveState(int state) override;
    void onShareSucGoldRes(const long long& gold) override;
    void onEvaluateReward() override;

private:
    void onDaily();
    void onShare();
    void onReview();

    std::unique_ptr<KelpFreeGoldMission> freeGold_;
    std::unique_ptr<KelpReviewMission> review_;
    int64_t goldBeforeReview_ = 0;
    LabelEx* dailyState_ = nullptr;
};

// FreeGoldGiftExchange: a gift code typed in and exchanged for its prize; also shows the
// player's own invitation code.
class FreeGoldGiftExchange : public ServicePanel, public IKelpFreeGoldMissionSink {
public:
    static constexpr int kCodeFieldTag = 1;
    static constexpr int kExchangeTag = 2;
    static constexpr int kMyCodeTag = 3;

    static FreeGoldGiftExchange* create();
    bool init(const std::string& title) override;
    ~FreeGoldGiftExchange() override;

    void onExchangeRes(const int& result, const long long& gold, const long long& vouchers,
                       const long long& diamonds) override;
    void onGetCodeSuccess(const int& code) override;

private:
    void onExchange();

    std::unique_ptr<KelpFreeGoldMission> mission_;
    LabelEx* myCode_ = nullptr;
};

// Adds gold to the player's coins and tells the header.
void addPlayerGold(int64_t gold);
