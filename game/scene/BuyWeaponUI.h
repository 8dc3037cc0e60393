// The weapon shop the cannon's weapon button opens: a card for each cannon the server offers, with
// its barrel and its price in diamonds, or whether the player owns it or his cannon shows it. A
// tap on an owned cannon puts it in use; on another, after the player agrees to the price, buys
// it. The server's answer (216) marks the card and tells the player; the close button removes
// the shop.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/protocol/PanelRecords.h"

#include <vector>

namespace engine {
class Button;
}

namespace kelp {

class BuyWeaponUI : public engine::Node {
public:
    static constexpr const char* kName = "weaponNode";
    static constexpr int kCloseTag = 10;
    static constexpr int kCardsPerRow = 5;
    // The confirmation of a price, on the running scene above the shop.
    static constexpr const char* kConfirmName = "weaponBuyConfirm";

    struct Offer {
        int weaponId = 0;
        int price = 0;
        bool owned = false;
    };

    static BuyWeaponUI* create();
    bool init() override;

    // Shows the server's list (nothing changes for a null one).
    void onRefreshByInfo(const CMD_S_USER_WEAPON_INFO* record);
    // The answer to a purchase (result as CMD_S_BUY_WEAPON_RESULT names them, the weapon).
    void onBuyWeaponRes(int result, int weaponId);
    // A tap on the card of offers()[index].
    void onCardClick(size_t index);

    const std::vector<Offer>& offers() const { return offers_; }
    int currentWeapon() const { return current_; }
    // The card of a weapon, null when the list has none.
    engine::Button* cardOf(int weaponId) const;
    // A request is on its way: taps wait for its answer.
    bool isWaiting() const { return waiting_; }

private:
    void showCards();
    void request(int weaponId);

    engine::Node* background_ = nullptr;
    engine::Size size_;
    std::vector<Offer> offers_;
    std::vector<engine::Button*> cards_;  // children of the background, by offer
    int current_ = 0;
    bool waiting_ = false;
};

}  // namespace kelp
