// The upgrade panel: a dialog with five cards of the cannon table around the next level to
// unlock — the two below it (unlocked), the unlock card in the middle with its glow, and the two
// above it — each with its multiple, and for the middle and upper ones the gold the unlock pays
// and its diamonds. The unlock card sends the unlock request when the player has the diamonds and
// opens the recharge panel otherwise; the close button posts "ON_HIDE_WEAPON_NODE".
#pragma once

#include "app/GameData.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <array>
#include <cstdint>

namespace engine {
class Button;
}

namespace kelp {

class WeaponUpgradeNode : public engine::Node {
public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kCloseTag = 10;
    static constexpr int kUnlockTag = 11;
    static constexpr int kCards = 5;
    static constexpr int kUnlockPosition = 2;
    // The recharge panel it opens for want of diamonds (over the panel, at the shop's depth).
    static constexpr int kRechargeType = 20;

    static WeaponUpgradeNode* create();
    bool init() override;

    void onBtnClick(int tag);

    // The card at a position 0 … 4 (null where the table has none).
    engine::Button* cardAt(int position) const;
    // The item of the cannon table the unlock card shows (its index; -1 without cards).
    int unlockIndex() const { return unlockIndex_; }
    const CannonItem& unlockItem() const { return unlockItem_; }
    const engine::Size& backgroundSize() const { return size_; }

private:
    void addWeapon(engine::Node* background);
    void addCannonCell(int position, const ::CannonItem& item, engine::Node* parent);

    engine::Size size_;
    int32_t unlockIndex_ = -1;
    CannonItem unlockItem_{};
    std::array<engine::Button*, kCards> cards_{};
};

}  // namespace kelp
