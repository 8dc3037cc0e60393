// CannonNode: the cannon of one seat — its base, barrel and multiple label — and the points the
// firing logic needs: the barrel's pivot (for aiming) and its muzzle (where bullets start). The
// firing, laser, energy and skill animations and the function buttons come with the cannons' own
// issue; this node keeps their state.
#pragma once

#include "engine/scene/Node.h"
#include "game/world/MovePath.h"

#include <cstdint>

namespace engine {
class CharMapLabel;
class Sprite;
}

namespace kelp {

// CANNON_TYPE_EX: 0 … 9, 9 the energy cannon.
inline constexpr int kEnergyCannonType = 9;

class CannonNode : public engine::Node {
public:
    enum Tag { kBase = 0, kRing = 1, kBarrel = 2, kPlus = 3, kMinus = 4, kMultiple = 5, kEnergy = 6,
               kMultipleChange = 7, kSeatMark = 8, kMuzzleFlash = 9, kBankrupt = 10 };

    // `upper`: a seat on the upper edge, whose node is turned 180°.
    static CannonNode* create(bool upper);
    using engine::Node::init;
    bool init(bool upper);

    bool isUpper() const { return upper_; }
    void setChair(uint16_t chair) { chair_ = chair; }
    uint16_t getChair() const { return chair_; }

    // Turns the barrel; `absolute` shows the angle as it is also on an upper seat.
    void onRotate(float radians, bool absolute);
    float getCurrentAngle() const { return angle_; }
    // The barrel's pivot, or its muzzle 120 units along it, in world coordinates (y down).
    SPoint getCannonPos(bool muzzle) const;

    void onChangeCannon(int type);
    void onChangeCannonNum(int barrels);
    void setCannonMulriple(int multiple);
    int getCannonType() const { return type_; }
    int getCannonNum() const { return barrels_; }
    int getCannonMulriple() const { return multiple_; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setWeaponLocked(bool locked) { weaponLocked_ = locked; }
    bool isWeaponLocked() const { return weaponLocked_; }
    void setTrackedFish(int32_t fishId) { trackedFish_ = fishId; }
    int32_t getTrackedFish() const { return trackedFish_; }
    void showFunctionButtons(bool shown) { buttonsShown_ = shown; }
    bool areFunctionButtonsShown() const { return buttonsShown_; }
    // Back to an empty seat: energy, multiple change and bankruptcy hidden, the cannon hidden.
    void reset();

    engine::Sprite* barrel() const { return barrel_; }

private:
    void showBarrelPicture();
    static int basePictureOf(int type);

    bool upper_ = false;
    uint16_t chair_ = 0xFFFF;
    int type_ = 0;
    int barrels_ = 2;
    float angle_ = 0.0f;
    int multiple_ = 0;
    bool enabled_ = true;
    bool buttonsShown_ = false;
    bool weaponLocked_ = false;
    int32_t trackedFish_ = 0;
    engine::Sprite* base_ = nullptr;
    engine::Sprite* barrel_ = nullptr;
    engine::CharMapLabel* multipleLabel_ = nullptr;
};

}  // namespace kelp
