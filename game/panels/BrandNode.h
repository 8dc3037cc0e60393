// BrandNode: the contest plate of match and PK rooms: the clock of the contest, the bullets left
// to shoot and the contest score. The clock ticks once a second from the contest's start and, in
// the last five seconds, posts "ON_MATCH_COUNTER" (match) or "ON_PK_COUNTER" (PK) with the seconds
// left, for the panel's big countdown digits.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class CharMapLabel;
class Sprite;
}

namespace kelp {

class BrandNode : public engine::Node {
public:
    enum Mode { kMatch = 0, kPk = 2 };
    enum Tag { kBulletFigure = 6, kScoreFigure = 7, kClock = 8 };
    static constexpr const char* kMatchCounter = "ON_MATCH_COUNTER";
    static constexpr const char* kPkCounter = "ON_PK_COUNTER";

    static BrandNode* create(int mode);
    using engine::Node::init;
    bool init(int mode);

    // Shows the plate and starts its clock.
    void onStartMatch(int hours, int minutes, int seconds);
    void onStartPk(int hours, int minutes, int seconds);
    // The contest score shown; the bullet score is left alone.
    void onUpdateScore(int score);
    // The bullets left: kept and shown.
    void onUpdateBulletScore(int score);
    int onGetBulletScore() const { return bulletScore_; }

    // The clock's ticks (every second once started).
    void onUpdateMatchTimer(float dt);
    void onUpdatePkTimer(float dt);

    int mode() const { return mode_; }
    int hours() const { return hours_; }
    int minutes() const { return minutes_; }
    int seconds() const { return seconds_; }
    bool isClockRunning() const;
    engine::CharMapLabel* clock() const { return clock_; }
    engine::CharMapLabel* scoreFigure() const { return score_; }
    engine::CharMapLabel* bulletFigure() const { return bullets_; }

private:
    void start(int hours, int minutes, int seconds, void (BrandNode::*tick)(float));
    void tick(const char* counterName, void (BrandNode::*self)(float));
    void showTime();
    void showParts(bool shown);

    int mode_ = kMatch;
    int hours_ = 0;
    int minutes_ = 0;
    int seconds_ = 0;
    int bulletScore_ = 0;
    engine::CharMapLabel* score_ = nullptr;  // children
    engine::CharMapLabel* bullets_ = nullptr;
    engine::CharMapLabel* clock_ = nullptr;
    engine::Sprite* plate_ = nullptr;
};

}  // namespace kelp
