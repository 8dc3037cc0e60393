// BombNode: the bomb panel of the skill menu. Three bomb buttons (1004, 1005, 1006) with the
// counts the local player owns slide in from the right edge and back. A tap on an owned bomb arms
// it; on one not owned, the diamond purchase opens when the player has more diamonds than its
// price, else the recharge panel. The panel keeps its own copy of the inventory (the user
// record's 16 entries), counted down when the player's bomb explodes ("BOMB_START_MSG") and set
// again by the menu's refreshes.
#pragma once

#include "engine/scene/Node.h"
#include "room/RoomRecords.h"

#include <array>

namespace engine {
class Button;
class CharMapLabel;
class Sprite;
}

namespace kelp {

class BombNode : public engine::Node {
public:
    static constexpr float kSlide = 330;
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr int kBombs[] = {1004, 1005, 1006};

    // Reads the local player's inventory from the table's user record (empty without one).
    static BombNode* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Slides the panel in (shown) or out (hidden); it starts hidden.
    void onShow();
    void onHide();
    void onShowOrHide();
    bool isHidden() const { return hidden_; }

    // Stores the count of an item and, for a bomb, shows it.
    void onRefreshBom(int item, int count);
    engine::Size GetBombBgSize() const { return backgroundSize_; }
    // The price of a bomb in diamonds (0 for anything else).
    static int needDiamond(int bomb);
    // The recharge type the cashier opens with for a bomb.
    static int rechargeTypeOf(int bomb);

    // The tap on a bomb button (its tag is the bomb).
    void onBtnClick(int bomb);

    engine::Sprite* background() const { return background_; }
    engine::Button* buttonOf(int bomb) const;
    engine::CharMapLabel* labelOf(int bomb) const;
    // The panel's copy of the player's count of an item (0 without an entry).
    int countOf(int item) const;
    int lastBomb() const { return lastBomb_; }

private:
    void onBombStart(int skill);
    void showCount(int item, int count);
    void slideTo(float x);
    static int indexOf(int bomb);

    engine::Sprite* background_ = nullptr;
    std::array<engine::Button*, 3> buttons_{};
    std::array<engine::CharMapLabel*, 3> labels_{};
    std::array<tagUserItemStock, kUserItemSlots> inventory_{};
    bool hidden_ = true;
    int lastBomb_ = 0;
    engine::Size backgroundSize_;
    // Where the panel rests when hidden; learned at the first slide (the menu places it first).
    float restX_ = 0;
    bool restKnown_ = false;
};

}  // namespace kelp
