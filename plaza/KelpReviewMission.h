// KelpReviewMission: asks whether the player may still be rewarded for praising the game (the
// answer is kept in the user data and announced) and collects that reward into the gold.
#pragma once

#include <cstdint>

#include "net/CSocketMission.h"
#include "plaza/PlazaRecords.h"

class IKelpReviewMissionSink {
public:
    virtual ~IKelpReviewMissionSink() = default;
    virtual void onEvaluateReward() = 0;
};

class KelpReviewMission : public CSocketMission {
public:
    static constexpr int kMain = 1;
    static constexpr uint8_t kQuery = 7;
    static constexpr uint8_t kCollect = 8;
    static constexpr int kSubQuery = kelp::plaza::kSubEvaluateQuery;
    static constexpr int kSubCollect = kelp::plaza::kSubEvaluateReward;

    KelpReviewMission(const char* host, int port);
    ~KelpReviewMission() override;

    void setMissionSink(IKelpReviewMissionSink* sink) { reviewSink = sink; }
    void queryiOSEvaluteReq();
    void evaRewardReq();

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;

private:
    uint8_t reviewKind = 0;
    IKelpReviewMissionSink* reviewSink = nullptr;
};

// Posted (no object) once the evaluation state is known.
inline constexpr const char* kEvaluateShowNotify = "ON_IOS_EVALUATE_SHOW";
