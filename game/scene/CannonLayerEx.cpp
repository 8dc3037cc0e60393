/*
 * Lays out one cannon per seat, hidden at first, and forwards each operation to the one whose tag
 * belongs to the chair. The calls go through cannonOf, whose null result makes an operation do
 * nothing and a getter return zero or false. onInsertCannon shows a seat's cannon and
 * onDeleteCannon hides it again. Between onEnter and onExit the layer listens for two bankruptcy
 * notifications and runs update, which turns cannons towards the fish ids that onTrackFish stores
 * and onDismissTrack clears.
 */
#include "game/scene/CannonLayerEx.h"

#include "app/CGlobalUserInfo.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/scene/CannonNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/IGameController.h"
#include "game/world/MathAide.h"
#include "room/IClientKernel.h"

namespace kelp {

namespace {

constexpr float kPi = 3.14159265358979f;

// The tag must equal what tagOf computes for the chair: table chairs 0 to 3 use tags 0 to 3, PK
// chairs 0 and 1 use 4 and 5.
struct Seat {
    int tag;
    float x, y;
    bool upper;
};
constexpr Seat kTableSeats[] = {{0, -170, -320, false}, {1, 170, -320, false}, {2, -170, 320, true}, {3, 170, 320, true}};
constexpr Seat kPkSeats[] = {{4, -50, -320, false}, {5, -50, 320, true}};

}  // namespace

CannonLayerEx* CannonLayerEx::create(int gameType) { return engine::createAutoreleased<CannonLayerEx>(gameType); }

bool CannonLayerEx::init(int gameType) {
    if (!Layer::init()) return false;
    gameType_ = gameType;
    auto place = [this](const Seat& seat) {
        CannonNode* cannon = CannonNode::create(seat.upper);
        cannon->setPosition(seat.x, seat.y);
        // The whole node is turned, so an upper barrel at rotation 0 points down the screen.
        // CannonNode allows for this in onRotate and getCannonPos.
        if (seat.upper) cannon->setRotation(180.0f);
        addChild(cannon, 0, seat.tag);
    };
    if (gameType == 2)
        for (const Seat& seat : kPkSeats) place(seat);
    else
        for (const Seat& seat : kTableSeats) place(seat);
    return true;
}

void CannonLayerEx::onEnter() {
    Layer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    // This notification enables the local cannon and hides its bankruptcy stamp; the next one
    // disables it, which also brings up the charge tip through onCannonState.
    centre->addObserver(this, "HIDE_CANNON_BANKRUPT", [this](engine::Ref*) {
        if (IGameController* game = GameController()) onCannonState(game->GetMeChairID(), true);
    });
    centre->addObserver(this, "DISABLE_CANNON_AUTO_FIRE_FOR_BANKRUPT", [this](engine::Ref*) {
        if (IGameController* game = GameController()) onCannonState(game->GetMeChairID(), false);
    });
    scheduleUpdate();
}

void CannonLayerEx::onExit() {
    // The observers capture this, so they must not outlast the layer's time on stage; onEnter adds
    // them anew.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleUpdate();
    Layer::onExit();
}

CannonNode* CannonLayerEx::cannonOf(int chair) const {
    if (chair < 0 || chair >= kChairs) return nullptr;
    // In a PK game chairs 2 and 3 pass the range check but map to tags 6 and 7, which init gives
    // to no cannon, so the result is null.
    return dynamic_cast<CannonNode*>(getChildByTag(tagOf(chair)));
}

void CannonLayerEx::onInsertCannon(int chair, bool isLocal) {
    CannonNode* cannon = cannonOf(chair);
    // A visible cannon marks a taken seat, so a repeated insert changes nothing, not even whether
    // the cannon is local.
    if (cannon == nullptr || cannon->isVisible()) return;
    // The type comes from the seated user because reset leaves the former one in place. Without a
    // kernel or a user the cannon keeps the type it has.
    if (IClientKernel* kernel = IClientKernel::get())
        if (IClientUserItem* user = kernel->GetTableUserItem(static_cast<uint16_t>(chair)))
            cannon->onChangeCannon(user->GetUserCanonType());
    cannon->setChair(static_cast<uint16_t>(chair));
    cannon->setVisible(true);
    cannon->setLocal(isLocal);
    cannon->showFunctionButtons(false);
    if (isLocal) cannon->onShowMark();
}

void CannonLayerEx::onDeleteCannon(int chair) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->reset();
    // reset clears only the node's own copy of the fish id; if this one stayed, update would go on
    // turning the cannon of an empty seat.
    if (chair >= 0 && chair < kChairs) tracked_[chair] = 0;
}

void CannonLayerEx::onHideFuncBtn(int chair) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->showFunctionButtons(false);
}

void CannonLayerEx::onRotate(int chair, float radians, bool absolute) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->onRotate(radians, absolute);
}

float CannonLayerEx::getCurrentAngle(int chair) const {
    CannonNode* cannon = cannonOf(chair);
    return cannon ? cannon->getCurrentAngle() : 0.0f;
}

SPoint CannonLayerEx::getCannonPos(int chair, bool muzzle) const {
    CannonNode* cannon = cannonOf(chair);
    return cannon ? cannon->getCannonPos(muzzle) : SPoint{0.0f, 0.0f};
}

int CannonLayerEx::getCurCannonType(int chair) const {
    CannonNode* cannon = cannonOf(chair);
    return cannon ? cannon->getCannonType() : 0;
}

int CannonLayerEx::getCannonNum(int chair) const {
    CannonNode* cannon = cannonOf(chair);
    return cannon ? cannon->getCannonNum() : 0;
}

int CannonLayerEx::getCannonMulriple(int chair) const {
    CannonNode* cannon = cannonOf(chair);
    return cannon ? cannon->getCannonMulriple() : 0;
}

void CannonLayerEx::onChangeCannon(int chair, int type) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->onChangeCannon(type);
}

void CannonLayerEx::onChangeCannonNum(int chair, int barrels) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->onChangeCannonNum(barrels);
}

void CannonLayerEx::setCannonMulriple(int chair, int multiple) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->setCannonMulriple(multiple);
}

void CannonLayerEx::onFire(int chair) {
    CannonNode* cannon = cannonOf(chair);
    if (cannon == nullptr) return;
    // A non-null cannon also proves that chair lies within 0 to 3, so the index is valid.
    ++firings_[chair];
    cannon->onFire();
}

void CannonLayerEx::onLaserFire(int chair) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->onLaserFire();
}

void CannonLayerEx::onFull(int chair, bool ended) {
    if (CannonNode* cannon = cannonOf(chair)) cannon->onFull(ended);
}

void CannonLayerEx::onCannonLockState(int chair, bool /*locked*/) {
    // The sign shows whatever the flag says.
    if (CannonNode* cannon = cannonOf(chair)) cannon->onCannonLockState(true);
}

void CannonLayerEx::onCannonState(int chair, bool enabled) {
    CannonNode* cannon = cannonOf(chair);
    if (cannon == nullptr) return;
    cannon->setEnabled(enabled);
    IGameController* game = GameController();
    // The tip is for the local player; another chair's bankruptcy shows only on its cannon.
    if (!enabled && game && chair == game->GetMeChairID()) addChargeTipUI();
}

bool CannonLayerEx::isEnable(int chair) const {
    CannonNode* cannon = cannonOf(chair);
    return cannon && cannon->isEnabled();
}

void CannonLayerEx::addChargeTipUI() {
    engine::Scene* scene = getScene();
    // The tag keeps a second tip from being stacked on the first when the cannon is disabled
    // again.
    if (scene == nullptr || scene->getChildByTag(kChargeTipTag)) return;
    // The charge tip's content comes with the recharge panels; its place is kept.
    engine::Node* tip = engine::Node::create();
    tip->setPosition(640, 360);
    scene->addChild(tip, 0, kChargeTipTag);
}

void CannonLayerEx::onTrackFish(int chair, uint32_t fishId) {
    IGameController* game = GameController();
    CannonNode* cannon = cannonOf(chair);
    // An id without a living fish is refused, and the chair keeps the target it had.
    if (game == nullptr || cannon == nullptr || game->GetFish(fishId) == nullptr) return;
    tracked_[chair] = fishId;
    cannon->setTrackedFish(static_cast<int32_t>(fishId));
}

void CannonLayerEx::onDismissTrack(int chair) {
    if (chair < 0 || chair >= kChairs) return;
    tracked_[chair] = 0;
    if (CannonNode* cannon = cannonOf(chair)) cannon->setTrackedFish(0);
}

void CannonLayerEx::update(float /*dt*/) {
    IGameController* game = GameController();
    if (game == nullptr) return;
    for (int chair = 0; chair < kChairs; ++chair) {
        if (tracked_[chair] == 0) continue;
        CFishNode* fish = game->GetFish(tracked_[chair]);
        CannonNode* cannon = cannonOf(chair);
        // A fish that is gone leaves its id stored: the barrel rests at its last angle until
        // onDismissTrack or another onTrackFish.
        if (fish == nullptr || cannon == nullptr) continue;
        // The aim is taken from the pivot, since the muzzle itself moves as the barrel turns.
        const SPoint pivot = cannon->getCannonPos(false);
        const float degrees = CMathAide::CalcAngleEx(fish->GetX(), fish->GetY(), pivot.x, pivot.y);
        // The angle is converted for onRotate, 90 degrees becoming about 1.571 radians. Passing
        // false lets an upper seat add its half turn.
        cannon->onRotate(degrees * kPi / 180.0f, false);
    }
}

}  // namespace kelp
