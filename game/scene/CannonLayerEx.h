// CannonLayerEx: the cannons of all seats, found by tag (the chair, or the chair + 4 in a PK
// game), and every cannon operation of the game logic routed to the right seat. A chair without a
// cannon does nothing; its positions are (0, 0). It also turns each cannon that tracks a locked
// fish towards it every frame.
#pragma once

#include "engine/scene/Layer.h"
#include "game/world/MovePath.h"

#include <array>
#include <cstdint>

namespace kelp {

class CannonNode;

class CannonLayerEx : public engine::Layer {
public:
    static constexpr int kChairs = 4;
    static constexpr int kChargeTipTag = 9009;

    // `gameType`: 2 lays out the two seats of a PK game.
    static CannonLayerEx* create(int gameType);
    using engine::Layer::init;
    bool init(int gameType);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    CannonNode* cannonOf(int chair) const;

    void onInsertCannon(int chair, bool isLocal);
    void onDeleteCannon(int chair);
    void onHideFuncBtn(int chair);
    void onRotate(int chair, float radians, bool absolute);
    float getCurrentAngle(int chair) const;
    SPoint getCannonPos(int chair, bool muzzle) const;
    int getCurCannonType(int chair) const;
    int getCannonNum(int chair) const;
    int getCannonMulriple(int chair) const;
    void onChangeCannon(int chair, int type);
    void onChangeCannonNum(int chair, int barrels);
    void setCannonMulriple(int chair, int multiple);
    void onFire(int chair);
    void onLaserFire(int chair);
    // The energy cannon: `ended` false switches to type 9, true ends it.
    void onFull(int chair, bool ended);
    void onSkillState(int chair, int skillId);
    void cancleSkillState(int chair, int skillId);
    void onCannonLockState(int chair, bool locked);
    void onCannonState(int chair, bool enabled);
    bool isEnable(int chair) const;
    void addChargeTipUI();
    void onTrackFish(int chair, uint32_t fishId);
    void onDismissTrack(int chair);

    uint32_t trackedFish(int chair) const { return chair >= 0 && chair < kChairs ? tracked_[chair] : 0; }
    int firings(int chair) const { return chair >= 0 && chair < kChairs ? firings_[chair] : 0; }

private:
    int tagOf(int chair) const { return gameType_ == 2 ? chair + 4 : chair; }

    int gameType_ = 1;
    std::array<uint32_t, kChairs> tracked_{};  // the fish each chair's cannon follows, 0 for none
    std::array<int, kChairs> firings_{};
};

}  // namespace kelp
