// The upgrade progress under the top-left upgrade button: the next cannon multiple of the cannon
// table and how many of its diamonds the player has (a counter-clockwise ring and " D / price ");
// once he has them all, the gold the unlock pays and a blinking highlight, and a tap unlocks.
// Without enough diamonds a tap opens the upgrade panel ("ON_SHOW_WEAPON_NODE").
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class CharMapLabel;
class ImageView;
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace kelp {

class WeaponUpgradeProgressNode : public engine::Node {
public:
    // The top-left menu keeps it on the game scene with this tag, there, at this z.
    static constexpr int kTag = 303;
    static constexpr int kZOrder = 10;
    static constexpr float kX = 200, kY = 476;

    static WeaponUpgradeProgressNode* create();
    bool init() override;

    // Shows the next level against the player's diamonds; nothing changes at the top multiple
    // (20000 or more) or with an empty cannon table.
    void updateProgressNode();
    // A tap on the panel: the unlock request (and the panel hides) when ready, else the upgrade panel.
    void onTouched();

    bool isReady() const { return ready_; }
    engine::ImageView* background() const { return background_; }
    engine::Sprite* highlight() const { return highlight_; }
    engine::CharMapLabel* multipleLabel() const { return multiple_; }
    engine::Sprite* diamondIcon() const { return diamondIcon_; }
    engine::Sprite* emptyBar() const { return emptyBar_; }
    engine::ProgressTimer* progress() const { return progress_; }
    engine::CharMapLabel* ratioLabel() const { return ratio_; }
    engine::Sprite* rewardSign() const { return rewardSign_; }
    engine::Sprite* goldIcon() const { return goldIcon_; }

private:
    engine::ImageView* background_ = nullptr;
    engine::Sprite* highlight_ = nullptr;
    engine::CharMapLabel* multiple_ = nullptr;
    engine::Sprite* diamondIcon_ = nullptr;
    engine::Sprite* emptyBar_ = nullptr;
    engine::ProgressTimer* progress_ = nullptr;
    engine::CharMapLabel* ratio_ = nullptr;
    engine::Sprite* rewardSign_ = nullptr;
    engine::Sprite* goldIcon_ = nullptr;
    bool ready_ = false;
};

}  // namespace kelp
