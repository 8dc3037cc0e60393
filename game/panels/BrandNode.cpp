/*
 * Runs a contest's clock and shows its figures on a plate that stays hidden until a contest
 * starts. Both start methods go through start(), which sets the time and schedules one of two tick
 * methods; these share tick() and differ in the counter notification they post. A tick lowers the
 * hours, minutes and seconds fields, and showTime() writes them to the clock label. The two score
 * setters work apart from the clock.
 */
#include "game/panels/BrandNode.h"

#include "app/MTData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

namespace kelp {

namespace {
// A figure of the plate, in a character-map picture.
engine::CharMapLabel* figure(const char* picture, int width, int height, char first) {
    // The picture holds consecutive characters from `first` on: starting at '0', the clock's
    // picture reaches ':' right after '9', which the time text needs.
    return engine::CharMapLabel::create("0", picture, width, height, first);
}
}  // namespace

BrandNode* BrandNode::create(int mode) { return engine::createAutoreleased<BrandNode>(mode); }

bool BrandNode::init(int mode) {
    if (!Node::init()) return false;
    mode_ = mode;
    score_ = figure("more_number.png", 18, 24, '.');
    score_->setPosition(180, 115);
    addChild(score_, 1, kScoreFigure);
    bullets_ = figure("more_number.png", 18, 24, '.');
    bullets_->setPosition(180, 146);
    addChild(bullets_, 1, kBulletFigure);
    clock_ = figure("more_task_time_num.png", 20, 32, '0');
    clock_->setString("00:00:00");
    clock_->setPosition(117, 185);
    addChild(clock_, 1, kClock);
    plate_ = engine::Sprite::createWithSpriteFrameName(mode == kPk ? "more_vs.png" : "more_match.png");
    plate_->setPosition(200, 200);
    addChild(plate_);
    showParts(false);
    return true;
}

void BrandNode::showParts(bool shown) {
    for (engine::Node* part : {static_cast<engine::Node*>(score_), static_cast<engine::Node*>(bullets_),
                               static_cast<engine::Node*>(clock_), static_cast<engine::Node*>(plate_)})
        part->setVisible(shown);
}

void BrandNode::onStartMatch(int hours, int minutes, int seconds) {
    start(hours, minutes, seconds, &BrandNode::onUpdateMatchTimer);
}

void BrandNode::onStartPk(int hours, int minutes, int seconds) {
    start(hours, minutes, seconds, &BrandNode::onUpdatePkTimer);
}

void BrandNode::start(int hours, int minutes, int seconds, void (BrandNode::*tickMethod)(float)) {
    showParts(true);
    hours_ = hours;
    minutes_ = minutes;
    seconds_ = seconds;
    showTime();
    // A new contest restarts the clock from its own time.
    unschedule(&BrandNode::onUpdateMatchTimer);
    // Both ticks are dropped whichever is to run next, since two running together would take two
    // seconds off the clock each second.
    unschedule(&BrandNode::onUpdatePkTimer);
    schedule(tickMethod, 1.0f);
}

bool BrandNode::isClockRunning() const {
    return isScheduled(&BrandNode::onUpdateMatchTimer) || isScheduled(&BrandNode::onUpdatePkTimer);
}

void BrandNode::onUpdateMatchTimer(float) { tick(kMatchCounter, &BrandNode::onUpdateMatchTimer); }

void BrandNode::onUpdatePkTimer(float) { tick(kPkCounter, &BrandNode::onUpdatePkTimer); }

void BrandNode::tick(const char* counterName, void (BrandNode::*self)(float)) {
    // The last five seconds are counted down on the panel: 5 as the clock leaves 00:00:05.
    if (hours_ == 0 && minutes_ == 0 && seconds_ >= 1 && seconds_ <= 5)
        engine::NotificationCenter::getInstance()->postNotification(counterName,
                                                                    MTData::create(static_cast<unsigned long>(seconds_)));
    // Borrows as in a subtraction: 01:00:00 becomes 00:59:59, and 00:01:00 becomes 00:00:59.
    if (seconds_ > 0) {
        --seconds_;
    } else if (minutes_ > 0) {
        --minutes_;
        seconds_ = 59;
    } else if (hours_ > 0) {
        --hours_;
        minutes_ = 59;
        seconds_ = 59;
    } else {
        // Reached one tick after 00:00:00 came up, so isClockRunning() still answers true during
        // that last second.
        unschedule(self);
    }
    showTime();
}

void BrandNode::showTime() {
    // Three ints of up to 11 characters, two colons and the closing zero take at most 36 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours_, minutes_, seconds_);
    clock_->setString(text);
}

void BrandNode::onUpdateScore(int score) { score_->setString(std::to_string(score)); }

void BrandNode::onUpdateBulletScore(int score) {
    bulletScore_ = score;
    bullets_->setString(std::to_string(score));
}

}  // namespace kelp
