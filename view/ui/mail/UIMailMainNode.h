// UIMailMainNode: the mail window of the hall: the mailbox's list as its centre view, one mail or
// the award certificate in its place when asked ("ON_MAIL_OPERATER_NOTIFY"; the old view scales
// out, the new one scales in over 0.2 s), and the mailbox-empty picture (tag 11). Closing it (the
// close button or the back key) has the hall menu count the unread mails again.
//
// Opening from the hall menu: post "UPDATE_MAIL_COUNT_NOTIFY" with num2 2, then
// `hall->addChild(UIMailMainNode::create(), 100)` (the window centres itself at (640, 360)).
// The menu (named "MANULAYER_NAME" on the running scene) implements IMailCountRefresher.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "view/ui/BackKeyHandler.h"
#include "view/ui/PanelParts.h"
#include "view/ui/mail/MailNotifications.h"

class MTData;

class UIMailMainNode : public engine::Node, public BackKeyHandler {
public:
    static constexpr int kEmptyTipTag = 11;
    static constexpr float kSwitchSeconds = 0.2f;
    static constexpr const char* kSheet = "ui/hall_scene/mail/mail.plist";

    static UIMailMainNode* create();
    bool init() override;
    ~UIMailMainNode() override;

    void onEnter() override;
    void onExit() override;
    bool handleBackKey() override;

    // The centre view now (the one coming in during a switch).
    engine::Node* getCenterView() const { return getChildByName(kCenterNodeName); }
    engine::Node* getEmptyTip() const { return getChildByTag(kEmptyTipTag); }
    engine::Button* getCloseButton() const { return close_; }

    void onMailOperator(MTData* data);

private:
    void close();

    PanelSheet sheet_{kSheet};
    engine::Button* close_ = nullptr;  // a child
};
