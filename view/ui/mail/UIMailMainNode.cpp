/*
 * Holds the mail window's frame and swaps the view at its centre. The views don't call the window:
 * they post notifications, which the observers set up in init turn into a switch of view or a
 * change of the mailbox-empty picture. The centre view is found by its node name rather than kept
 * in a member, so each incoming view must get that name and each leaving one must lose it.
 */
#include "view/ui/mail/UIMailMainNode.h"

#include "app/Analytics.h"
#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/mail/MailDetailNodes.h"
#include "view/ui/mail/UIMailCert.h"
#include "view/ui/mail/UIMailListNode.h"

namespace {

// A view going away keeps this name until it is gone, so that the next switch finds the new one.
constexpr const char* kLeavingName = "LEAVING_CENTER_NODE";

}  // namespace

UIMailMainNode* UIMailMainNode::create() { return engine::createAutoreleased<UIMailMainNode>(); }

bool UIMailMainNode::init() {
    if (!Node::init()) return false;
    setPosition(640, 360);
    // The hall below does not react while the window is up.
    swallowAllTouches(this);
    addNoticeBackground(this, [this] { close(); }, &close_);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("mail_box.png");
    title->setPosition(0, 205);
    addChild(title, 1);
    engine::Sprite* empty = engine::Sprite::createWithSpriteFrameName("mailbox_empty");
    // Stays hidden until the list has reached its end and says whether it has rows.
    empty->setVisible(false);
    addChild(empty, 1, kEmptyTipTag);
    addChild(UIMailListNode::create(), 2, kCenterNodeName);

    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // The observer captures this window, so the destructor must remove both observers. A
    // notification carrying something other than MTData is ignored.
    centre->addObserver(this, kMailOperatorNotify, [this](engine::Ref* object) {
        if (auto* data = dynamic_cast<MTData*>(object)) onMailOperator(data);
    });
    centre->addObserver(this, kShowMailboxEmptyNotify, [this](engine::Ref* object) {
        if (auto* data = dynamic_cast<MTData*>(object)) getEmptyTip()->setVisible(data->num1 == 1);
    });
    kelp::analytics().event("mailIn");
    return true;
}

UIMailMainNode::~UIMailMainNode() {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, kMailOperatorNotify);
    centre->removeObserver(this, kShowMailboxEmptyNotify);
    kelp::analytics().event("mailOut");
}

void UIMailMainNode::onEnter() {
    Node::onEnter();
    BackKeyHandlerMgr::getInstance()->reg(this);
}

void UIMailMainNode::onExit() {
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Node::onExit();
}

bool UIMailMainNode::handleBackKey() {
    close();
    return true;
}

// The menu is asked first and the removal comes last, since removing the window may destroy it. If
// the scene has no such menu, the window just closes.
void UIMailMainNode::close() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        if (auto* menu = dynamic_cast<IMailCountRefresher*>(scene->getChildByName(kMenuLayerName))) menu->refreshMailCount();
    removeFromParent();
}

void UIMailMainNode::onMailOperator(MTData* data) {
    const unsigned long view = data->num1;
    // Copied out of the notification's data, because the new view is usually created only after
    // the old one has scaled out.
    const MailHeader header{data->num2, data->num3, data->str1, data->str2};
    auto bringIn = [this, view, header] {
        engine::Node* next = nullptr;
        if (view == kMailListView) next = UIMailListNode::create();
        else if (view == kMailDetailView) next = MailDetailNode::createForType(header);
        else if (view == kMailCertificateView) next = UIMailCert::create(header);
        // An unknown view number or a mail type without a view brings in nothing and leaves the
        // centre empty.
        if (next == nullptr) return;
        // Hidden before the new view enters: a list asks for its mails on entering, and the end of
        // that list decides about the picture afresh.
        getEmptyTip()->setVisible(false);
        next->setScale(0);
        addChild(next, 2, kCenterNodeName);
        next->runAction(engine::ScaleTo::create(kSwitchSeconds, 1));
    };
    engine::Node* current = getCenterView();
    // With an empty centre there is nothing to scale out, so the new view comes in at once.
    if (current == nullptr) {
        bringIn();
        return;
    }
    current->setName(kLeavingName);
    // The old view shrinks from 0 to 0.2 s, then the new one is added and grows until 0.4 s. The
    // removal has to be last: the sequence runs on the old view, and removing that earlier would
    // end it before bringIn was called.
    current->runAction(engine::Sequence::create(engine::ScaleTo::create(kSwitchSeconds, 0), engine::CallFunc::create(bringIn),
                                                engine::RemoveSelf::create()));
}
