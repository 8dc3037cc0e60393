// The relief-fund panel of fishing rooms, beside the local cannon: the game scene shows its tips
// for the relief offers (201) and payments (202). Today it keeps the tip shown, the seconds and the
// amount of the last offer; the plate, its clock and the claim come with the relief screens.
#pragma once

#include "engine/scene/Node.h"

namespace kelp {

class BankruptProtectManager : public engine::Node {
public:
    // 1 offer counting down, 2 waiting for the tap, 3 paid, 4–7 refusals.
    enum TipType { kOffer = 1, kClaim = 2, kPaid = 3, kOfferRefused1 = 4, kOfferRefused2 = 5,
                   kPayRefused1 = 6, kPayRefused2 = 7 };

    static BankruptProtectManager* create();

    bool init() override;

    void show(TipType type, int seconds, int amount);
    void hide() { setVisible(false); }

    TipType tipType() const { return tipType_; }
    int secondsLeft() const { return secondsLeft_; }
    int reliefAmount() const { return reliefAmount_; }

private:
    TipType tipType_ = kOffer;
    int secondsLeft_ = 0;
    int reliefAmount_ = 0;
};

}  // namespace kelp
