// MenuLayer: the hall's bottom menu — mail (with its unread badge), bank, phone-credit exchange,
// rankings, settings, back, and the quick join under its turning rudder. It owns the hall's
// free-gold mission, through which the VIP panel asks for the VIP daily reward, and a mail
// mission that counts the unread mails for the badge (when it enters, and when the mail window
// closes).
#pragma once

#include "engine/scene/Layer.h"
#include "plaza/KelpFreeGoldMission.h"
#include "plaza/KelpMailMission.h"
#include "plaza/KelpReviewMission.h"
#include "engine/ui/Widget.h"
#include "view/ui/mail/MailNotifications.h"

#include <memory>

namespace engine {
class Button;
}

class MenuLayer : public engine::Layer,
                  public IKelpReviewMissionSink,
                  public IKelpFreeGoldMissionSink,
                  public IKelpMailMissionSink,
                  public IMailCountRefresher {
public:
    enum Tag { kMailTag = 0, kBankTag = 1, kBillTag = 2, kTopTag = 3, kSettingTag = 4, kBackTag = 5, kQuickJoinTag = 18 };
    static constexpr int kBadgeTag = 9;
    static constexpr int kBadgeLabelTag = 10;

    static MenuLayer* create();
    bool init() override;
    ~MenuLayer() override;

    void onEnter() override;

    void onBtnClick(engine::Button* button, engine::TouchEventType type);
    // The VIP daily reward through the menu's free-gold mission.
    void requestVipReward();
    void onReceiveVipReward(const int& result, const int& gold, const int& diamonds) override;
    void onEvaluateReward() override;
    // "UPDATE_MAIL_COUNT_NOTIFY": num1 the unread count, num2 1 hide / 2 ignore.
    void onMailCount(engine::Ref* data);
    // Asks the mail mission for the unread count; its answer is posted as "UPDATE_MAIL_COUNT_NOTIFY".
    void refreshMailCount() override;
    void onMailCountResult(int count) override;

    engine::Button* button(int tag) const;
    // The unread badge on the mail button, or null before it was first needed.
    engine::Node* mailBadge() const;

private:
    void quickJoin();
    engine::Node* makeBadge();

    std::unique_ptr<KelpFreeGoldMission> freeGold_;
    std::unique_ptr<KelpMailMission> mail_;
};

inline constexpr const char* kMenuReturnNotify = "MENU_RETURN_NOTIFY";
