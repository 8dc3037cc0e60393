/*
 * Covers the wait for a table and then reveals it. On entering, it builds the hidden table for the
 * fishing game and starts two timers, one that warns and one that ends the connection. Progress
 * goes to the loading layer until onShowTable() swaps that layer for the table and stops the
 * timers.
 */
#include "view/table/LoadingScene.h"

#include "app/DF.h"
#include "app/StringData.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "plaza/GameType.h"
#include "room/IClientKernel.h"
#include "room/IServerItem.h"
#include "view/common/BubbleLayer.h"
#include "view/table/LoadingLayer.h"
#include "view/table/TableNode.h"
#include "view/ui/TipBox.h"

namespace {

// The keys let cancelTimeouts() stop each timer by name.
constexpr const char* kWarnKey = "LoadingScene::warn";
constexpr const char* kGiveUpKey = "LoadingScene::giveUp";

}  // namespace

LoadingScene* LoadingScene::create() { return engine::createAutoreleased<LoadingScene>(); }

bool LoadingScene::init() {
    if (!LoadingSceneBase::init()) return false;
    sheets_.keepShared();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_0.png");
    background->setPosition(640, 360);
    addChild(background, -10);
    addChild(BubbleLayer::create(), -5);
    // The depths matter: background -10, bubbles -5, this dimming layer 1, the loading layer 3 and
    // the table 5, so the dimming covers only the backdrop.
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 120)), 1);
    loading_ = LoadingLayer::create();
    loading_->setPosition(640, 360);
    addChild(loading_, 3, kLoadingLayerTag);
    return true;
}

void LoadingScene::onEnter() {
    LoadingSceneBase::onEnter();
    // The null check keeps a second entry from building another table. For other game types table_
    // stays null, which the methods below allow for.
    if (DF::shared()->gameType == GAME_TYPE_FISHING && table_ == nullptr) {
        table_ = TableNode::create();
        table_->setPosition(640, 360);
        table_->setVisible(false);
        addChild(table_, 5);
    }
    scheduleOnce([](float) { TipBox::Toast(StringData::shared()->stringFromKey("refresh_room_list_failed")); },
                 kWarnSeconds, kWarnKey);
    scheduleOnce([](float) {
        // The session is looked up when the timer fires, as it may be gone by then.
        if (IServerItem* session = IServerItem::get()) session->IntermitConnect(true);
    }, kGiveUpSeconds, kGiveUpKey);
}

void LoadingScene::onExit() {
    cancelTimeouts();
    LoadingSceneBase::onExit();
}

// Called on leaving and once the table shows, so neither the warning nor the disconnect comes
// after a successful load.
void LoadingScene::cancelTimeouts() {
    unschedule(kWarnKey);
    unschedule(kGiveUpKey);
}

void LoadingScene::setProgress(float fraction) {
    LoadingSceneBase::setProgress(fraction);
    // The fraction becomes a percentage: 0.25 sets the bar to 25.
    loading_->setPercentage(fraction * 100.0f);
}

void LoadingScene::onShowTable(bool show) {
    LoadingSceneBase::onShowTable(show);
    // Hiding the table again does not restart the timers.
    if (show) cancelTimeouts();
    if (table_) table_->setVisible(show);
    loading_->setVisible(!show);
}

// Null until onEnter() has built a table; otherwise the table is marked as the session's sink
// before it is handed out.
ITableSink* LoadingScene::getTableSink() {
    if (table_ == nullptr) return nullptr;
    table_->setIsSessionSink(true);
    return table_;
}

void LoadingScene::onShowBackTip() {
    LoadingSceneBase::onShowBackTip();
    // Leaving is tied to the tip's callback, not done here.
    TipBox::Toast(StringData::shared()->stringFromKey("table_bad_network_tip"), [this] { onTipBack(); });
}

// The session is told of the game's end while the kernel still exists; the kernel is then
// destroyed and the connection dropped last. Session and kernel are checked separately, as either
// may be missing.
void LoadingScene::onTipBack() {
    IServerItem* session = IServerItem::get();
    if (session) session->OnGFGameClose("");
    if (IClientKernel::get()) IClientKernel::destory();
    if (session) session->IntermitConnect(true);
}
