// The relief-fund panel of fishing rooms, beside the local cannon: the server's offer counts down
// on its plate (201), then invites the bankrupt player to tap and collect (602); a payment (202)
// celebrates with a gold fountain, and refusals show their reasons, each for 5 s.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Sprite;
}

namespace kelp {

class BankruptProtectManager : public engine::Node {
public:
    // 1 offer counting down, 2 waiting for the tap, 3 paid, 4–7 refusals.
    enum TipType { kOffer = 1, kClaim = 2, kPaid = 3, kOfferRefused1 = 4, kOfferRefused2 = 5,
                   kPayRefused1 = 6, kPayRefused2 = 7 };
    static constexpr float kRefusalSeconds = 5.0f;

    static BankruptProtectManager* create();
    bool init() override;

    void show(TipType type, int seconds, int amount);
    void hide() { setVisible(false); }
    // The clock's tick, every second while an offer counts down.
    void countdown(float dt);
    void addGoldFountain();

    // Where the last fountain played, in screen points (from its foot to its top); upside down in
    // the upper half of the screen.
    struct Fountain {
        engine::Vec2 from;
        engine::Vec2 to;
        bool upsideDown = false;
    };
    // The fountain for the panel's place; false where none plays.
    bool fountainFor(Fountain& out) const;

    TipType tipType() const { return tipType_; }
    int secondsLeft() const { return secondsLeft_; }
    int reliefAmount() const { return reliefAmount_; }
    engine::Sprite* plate() const { return plate_; }
    engine::Sprite* icon() const { return icon_; }
    engine::Label* tipText() const { return text_; }
    engine::Label* clock() const { return clock_; }

private:
    bool onTouchBegan(const engine::Vec2& location);

    TipType tipType_ = kOffer;
    int secondsLeft_ = 0;
    int reliefAmount_ = 0;
    engine::Sprite* plate_ = nullptr;  // children
    engine::Sprite* icon_ = nullptr;
    engine::Label* text_ = nullptr;
    engine::Label* clock_ = nullptr;
    engine::Vec2 iconPlace_;
    engine::Vec2 textPlace_;
};

}  // namespace kelp
