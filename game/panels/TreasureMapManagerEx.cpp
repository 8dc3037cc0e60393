/*
 * Runs a minutes-and-seconds countdown and later shows the hunt's result. init splits the length
 * and starts a one-second timer; onTimer lowers the two counters and redraws the label. The result
 * comes from outside through showTreasureResult and does not depend on the clock having run out.
 */
#include "game/panels/TreasureMapManagerEx.h"

#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "game/panels/GameDialogs.h"
#include "game/panels/PanelParts.h"
#include "game/panels/TableText.h"
#include "room/IClientKernel.h"

#include <cstdio>

namespace kelp {

TreasureMapManagerEx* TreasureMapManagerEx::create(int seconds) {
    return engine::createAutoreleased<TreasureMapManagerEx>(seconds);
}

bool TreasureMapManagerEx::init(int seconds) {
    if (!Node::init()) return false;
    minutes_ = seconds / 60;
    seconds_ = seconds % 60;
    auto* plate = engine::Sprite::createWithSpriteFrameName("more_count.png");
    plate->setPosition(1040, 360);
    addChild(plate);
    clock_ = engine::CharMapLabel::create("00:00", "match_time_num.png", 22, 32, '0');
    clock_->setScale(0.8f);
    clock_->setPosition(40, 18);
    plate->addChild(clock_);
    schedule(&TreasureMapManagerEx::onTimer, 1.0f);
    // Replaces the placeholder text at once and already takes one second off: 90 is split into
    // 1:30 and first shows 01:29. It follows schedule() so that a length of 1 can stop the timer
    // again.
    onTimer(0);
    return true;
}

bool TreasureMapManagerEx::isClockRunning() const { return isScheduled(&TreasureMapManagerEx::onTimer); }

void TreasureMapManagerEx::onTimer(float) {
    // The last second stops the clock at 00:00, where it stays.
    if (minutes_ == 0 && seconds_ == 1) unschedule(&TreasureMapManagerEx::onTimer);
    if (seconds_ > 0) {
        --seconds_;
    } else {
        // Borrows from the minutes: 02:00 is followed by 01:59.
        if (minutes_ > 0) --minutes_;
        seconds_ = 59;
    }
    showTime();
}

void TreasureMapManagerEx::showTime() {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes_, seconds_);
    clock_->setString(text);
}

void TreasureMapManagerEx::showTreasureResult(int first, int second) {
    // A repeated report must not stack a second dialog and blocker.
    if (isResultShown()) return;
    GameDialogSpec result;
    result.text = TableText("treasure_map_complete", {first, second});
    result.confirmPicture = "notice_yes.png";
    result.countdownSeconds = kResultCountdown;
    result.confirm = [this] { closeCallback(); };
    showGameDialog(result, this, 0, kResultTag);
    auto* blocker = engine::Node::create();
    SwallowEveryTouch(blocker);
    addChild(blocker, -1);
}

void TreasureMapManagerEx::closeCallback() {
    if (IClientKernel* kernel = IClientKernel::get()) kernel->Intermit(0);
}

}  // namespace kelp
