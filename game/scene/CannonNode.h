// CannonNode: the cannon of one seat — its base, barrel and multiple label, the plus and minus
// buttons, the function buttons (chat, automatic fire, weapons, settings), the recoil and muzzle
// flash of a shot, the laser beam, the energy cannon, the weapon-lock sign, the bankruptcy stamp and
// the seat mark — and the points the firing logic needs: the barrel's pivot (for aiming) and its
// muzzle (where bullets start).
#pragma once

#include "engine/scene/Node.h"
#include "game/world/MovePath.h"

#include <cstdint>

namespace engine {
class Button;
class CharMapLabel;
class Sprite;
}

namespace kelp {

// CANNON_TYPE_EX: 0 … 9, 9 the energy cannon.
inline constexpr int kEnergyCannonType = 9;

class CannonNode : public engine::Node {
public:
    enum Tag { kBase = 0, kRing = 1, kBarrel = 2, kPlus = 3, kMinus = 4, kMultiple = 5, kEnergy = 6,
               kMultipleChange = 7, kSeatMark = 8, kMuzzleFlash = 9, kBankrupt = 10,
               // On the base sprite.
               kChatButton = 11, kAutoFireButton = 12, kWeaponButton = 13, kSettingsButton = 14 };
    static constexpr const char* kLockSignName = "unlock_lock.png";
    static constexpr float kMuzzleDistance = 120.0f;
    static constexpr float kRecoil = 20.0f;

    // `upper`: a seat on the upper edge, whose node is turned 180°.
    static CannonNode* create(bool upper);
    using engine::Node::init;
    bool init(bool upper);

    bool isUpper() const { return upper_; }
    void setChair(uint16_t chair) { chair_ = chair; }
    uint16_t getChair() const { return chair_; }
    // The local player's cannon takes touches on its barrel and shows its plus and minus buttons.
    void setLocal(bool local);
    bool isLocal() const { return local_; }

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

    // Recoil and muzzle flash; the local cannon is heard.
    void onFire();
    // The beam along the barrel, shrinking away in 2 s; the local one keeps the scene's
    // laser-firing mark while it shows.
    void onLaserFire();
    // The energy cannon: `ended` false switches to type 9, true stops and hides its glow.
    void onFull(bool ended);
    // The mark over the local seat: five seconds, then it fades.
    void onShowMark();

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The weapon-lock sign: shown with true, hidden with false.
    void onCannonLockState(bool locked);
    bool isWeaponLocked() const { return weaponLocked_; }
    void setTrackedFish(int32_t fishId) { trackedFish_ = fishId; }
    int32_t getTrackedFish() const { return trackedFish_; }
    void showFunctionButtons(bool shown);
    bool areFunctionButtonsShown() const { return buttonsShown_; }
    bool isAutoFireOn() const { return autoFire_; }
    // Back to an empty seat: energy, multiple change and bankruptcy hidden, the cannon hidden.
    void reset();

    // What a tap on a button (by tag) does.
    void onBtnClick(int tag);

    engine::Button* barrel() const { return barrel_; }
    engine::Button* button(int tag) const;
    engine::Sprite* muzzleFlash() const { return flash_; }
    engine::Node* lockSign() const;
    engine::Node* laserBeam() const { return beam_; }

private:
    void showBarrelPicture();
    static int basePictureOf(int type);
    void showEnergy();
    void addFunctionButtons();
    // The barrel's direction in the node's frame, from its rotation.
    engine::Vec2 barrelDirection() const;

    bool upper_ = false;
    bool local_ = false;
    uint16_t chair_ = 0xFFFF;
    int type_ = 0;
    int barrels_ = 2;
    float angle_ = 0.0f;
    int multiple_ = 0;
    bool enabled_ = true;
    bool buttonsShown_ = false;
    bool autoFire_ = false;
    bool weaponLocked_ = false;
    int32_t trackedFish_ = 0;
    engine::Vec2 barrelHome_;
    engine::Sprite* base_ = nullptr;
    engine::Sprite* ring_ = nullptr;
    engine::Button* barrel_ = nullptr;
    engine::CharMapLabel* multipleLabel_ = nullptr;
    engine::Sprite* energy_ = nullptr;
    engine::Sprite* multipleChange_ = nullptr;
    engine::Sprite* mark_ = nullptr;
    engine::Sprite* flash_ = nullptr;
    engine::Node* beam_ = nullptr;
};

}  // namespace kelp
