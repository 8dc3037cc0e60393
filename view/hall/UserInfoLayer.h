// UserInfoLayer: the hall's header — the player's face in its frame (settings), nickname, level,
// game id and VIP icon, the coin, diamond and phone-credit balances (each opening its recharge or
// exchange panel), and the noble gift, VIP, sign-in, gift-code and free-gold buttons. It redraws
// from the update notifications while it exists.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Button;
class CharMapLabel;
class Sprite;
}
class LabelEx;

class UserInfoLayer : public engine::Layer {
public:
    enum Tag {
        kExchangeTag = 1,
        kRechargeTag = 2,
        kDiamondTag = 3,
        kFaceTag = 4,
        kNobleTag = 12,
        kVipPackageTag = 13,
        kSignTag = 16,
        kGiftCodeTag = 17,
        kFreeGoldTag = 18,
    };
    // The noble gift panel's tag and depth on the hall.
    static constexpr int kNobleGiftTag = 1;
    static constexpr int kNobleGiftZ = 101;
    static constexpr int kDaySignZ = 5000;

    static UserInfoLayer* create();
    bool init() override;
    ~UserInfoLayer() override;

    void onBtnClick(engine::Button* button, engine::TouchEventType type);
    // Opens the noble gift panel; `automatic` when it comes by itself after a login.
    void onShowNoblePackage(bool automatic);

    const std::string& coinText() const;
    const std::string& diamondText() const;
    const std::string& phoneFeeText() const;
    const std::string& nickname() const;
    engine::Sprite* faceSprite() const { return face_; }
    engine::Sprite* vipIcon() const { return vip_; }
    engine::Button* button(int tag) const { return getChildByTag<engine::Button>(tag); }

private:
    void onVip(engine::Ref* data);
    void onFace(engine::Ref* data);
    void onNickname(engine::Ref* data);
    void onScore(engine::Ref* data);
    void onPhoneFee(engine::Ref* data);
    void onDiamond(engine::Ref* data);
    void onVipPackage(engine::Ref* data);
    void showFace(unsigned long faceId);
    engine::CharMapLabel* balanceRow(int tag, const char* icon, float x);

    engine::Sprite* face_ = nullptr;  // children
    engine::Sprite* vip_ = nullptr;
    LabelEx* nickname_ = nullptr;
    engine::CharMapLabel* coins_ = nullptr;
    engine::CharMapLabel* diamonds_ = nullptr;
    engine::CharMapLabel* phoneFee_ = nullptr;
};

inline constexpr const char* kShowVipPackageNotify = "ON_SHOW_VIP_PACKAGE";
inline constexpr const char* kUpdateFaceIdNotify = "UPDATE_FACE_ID_NOTIFY";
