// The controller's shots: the coin check, the numbered shot sent to the server and its bullet made
// at once (a plain bullet, a bomb shell, or the laser's ray and the fish along it), the echoes of
// every shot at the table, the cannon-multiple requests, locks and automatic fire.
#include "game/logic/ClientKernelSink.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/MTData.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "game/logic/GameConfig.h"
#include "game/panels/ContestPanels.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/GamerLayer.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/SeaLayers.h"

#include <cmath>

namespace kelp {

namespace {

constexpr int kChairs = 4;
constexpr uint32_t kMatchRoom = 0;
constexpr uint32_t kFishingRoom = 1;
constexpr uint32_t kPkRoom = 2;
// Must stay below 1000000, the distance between two chairs' id ranges in MakeBulletId(), or the
// ids of neighbouring chairs would overlap.
constexpr int kLastBulletCounter = 500000;
constexpr double kSpreadStep = 0.4;
constexpr float kPi = 3.14159265358979f;
constexpr float kRayStep = 5.0f;
constexpr uint32_t kLaserGuideStep = 4;
constexpr float kLaserGuideDelay = 20.0f;

// Relies on the bomb skills having consecutive ids from small to large; a skill id placed between
// them would count as a bomb.
bool isBomb(int skillId) { return skillId >= kSkillBombSmall && skillId <= kSkillBombLarge; }

}  // namespace

uint32_t ClientKernelSink::MakeBulletId(int chair, int counter) {
    if (chair < 0 || chair >= kChairs) return 0;
    // Chair 2 with counter 7 gives 3000007. Adding one to the chair keeps chair 0's ids at 1000000
    // and above, clear of the 0 returned for a bad chair.
    return static_cast<uint32_t>(counter) + 1000000u * static_cast<uint32_t>(chair + 1);
}

// 499999 goes to 500000, then to 0, then to 1, so an id comes round again only after 500001 shots.
int ClientKernelSink::NextBulletCounter(int counter) { return counter >= kLastBulletCounter ? 0 : counter + 1; }

// ---- Shots ----

bool ClientKernelSink::CanFire() {
    // In a fishing room as the cannon judges it after a catch: off at the minimum and below.
    const int64_t coins = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore;
    const int64_t minimum = CGameConfig::GetInstance()->GetMinFireCoins();
    // With a minimum of 10, a player holding exactly 10 coins is refused in a fishing room but may
    // fire in the other rooms.
    if (DF::shared()->gameType == kFishingRoom ? coins > minimum : coins >= minimum) return true;
    // A refusal is more than an answer: it shows the charge tip and posts the notification, so
    // calling this as a mere query has visible effects.
    if (cannons_) cannons_->addChargeTipUI();
    engine::NotificationCenter::getInstance()->postNotification("DISABLE_CANNON_AUTO_FIRE_FOR_BANKRUPT");
    return false;
}

int64_t ClientKernelSink::Fire(bool allowed, int spread, int skillId, int skillParam) {
    if (!allowed || !canFire_ || cannons_ == nullptr) return 0;
    const bool laser = skillId == kSkillLaser;
    // Lasers and bombs skip the minimum-coins check, but OnCreateBullet() still takes the cannon's
    // multiple from the score for them.
    if (!laser && !isBomb(skillId) && !CanFire()) return 0;
    const uint16_t chair = GetMeChairID();
    // The counter moves before the id is made, and the same id goes into the sent record and the
    // local bullet, so both sides speak of one shot.
    bulletCounter_ = NextBulletCounter(bulletCounter_);
    const uint32_t bulletId = MakeBulletId(chair, bulletCounter_);
    const float angle =
        static_cast<float>(static_cast<double>(cannons_->getCurrentAngle(chair)) + spread * kSpreadStep);
    Send(CMD_C_FIRE{chair, angle, bulletId, skillId, skillParam});
    // Only the middle shot of a spread, with spread 0, turns the barrel; the side shots leave it
    // where it points. The record has gone out already, even if nothing gets drawn.
    const int64_t result = OnCreateBullet(angle, bulletId, spread == 0, skillId, skillParam);
    if (!laser) return result;
    if (scene_) scene_->setLaserReady(false);
    if (skillMenu_) {
        IClientKernel* kernel = IClientKernel::get();
        IClientUserItem* me = kernel ? kernel->GetMeUserItem() : nullptr;
        // The guide is scheduled only for a user standing at this step; without a kernel or user
        // it is skipped, and the menu is still told of the laser.
        if (me && me->GetUserNextGuideId() == kLaserGuideStep) skillMenu_->scheduleGuide(kLaserGuideDelay);
        skillMenu_->onLaserFireSuc();
    }
    return 0;
}

// The coins a local shot is paid from: the match or PK panel's bullets, or the seat's coins.
int64_t ClientKernelSink::shotScore(uint16_t chair) const {
    switch (DF::shared()->gameType) {
        case kMatchRoom: return match_ ? match_->onGetBulletScore() : 0;
        case kFishingRoom: return gamers_ ? gamers_->onGetBulletScore(chair) : 0;
        case kPkRoom: return pk_ ? pk_->onGetBulletScore() : 0;
        // An unknown room type counts as no coins, so OnCreateBullet() draws nothing there.
        default: return 0;
    }
}

void ClientKernelSink::setShotScore(uint16_t chair, int64_t score) {
    switch (DF::shared()->gameType) {
        case kMatchRoom:
            if (match_) match_->onUpdateBulletScore(static_cast<int>(score));
            break;
        case kFishingRoom:
            if (gamers_) gamers_->onUpdateScore(chair, score);
            break;
        case kPkRoom:
            if (pk_) pk_->onUpdateBulletScore(static_cast<int>(score));
            break;
        default: break;
    }
}

int64_t ClientKernelSink::OnCreateBullet(float angle, uint32_t bulletId, bool main, int skillId, int skillParam) {
    if (cannons_ == nullptr || bulletLayer_ == nullptr) return 0;
    const uint16_t chair = GetMeChairID();
    int64_t multiple = cannons_->getCannonMulriple(chair);
    const int64_t score = shotScore(chair);
    if (score < 1) return score;  // sent, but nothing to draw
    // Too few coins for the multiple drop the cannon to 1. With 30 coins and a multiple of 50 the
    // shot costs 1 and leaves 29; as the score is at least 1 here, `left` cannot go below 0.
    if (score < multiple) {
        cannons_->setCannonMulriple(chair, 1);
        multiple = 1;
    }
    const int64_t left = score - multiple;
    // The cost is taken at once, without waiting for the server; the echo of the shot later
    // overwrites this figure with the server's total.
    setShotScore(chair, left);

    if (isBomb(skillId)) {
        launchShell(chair, bulletId, angle, skillId, skillParam);
        // The skill's state is cancelled at all four chairs, not only at the shooter's.
        for (int c = 0; c < kChairs; ++c) cannons_->cancleSkillState(c, skillId);
        if (main) cannons_->onRotate(chair, angle, false);
    } else if (skillId == kSkillLaser) {
        // A laser that stopped at its tenth fish skips onFire() below; the coins are already paid
        // either way.
        if (!fireLaser(chair, bulletId, angle, true)) return left;
    } else {
        CBulletNode* bullet = makeBullet(chair, bulletId, angle, static_cast<int32_t>(multiple), 1.0f);
        bullet->onStartFlying();
        bulletLayer_->addChild(bullet);
        lockOnChairTarget(bullet, chair);
        bullets_.AddEntity(bullet);
        if (main) cannons_->onRotate(chair, angle, false);
    }
    cannons_->onFire(chair);
    return left;
}

// The caller must have checked cannons_. The bullet comes back in no layer and no registry; the
// caller adds it to the layer, starts it, and registers it if it flies.
CBulletNode* ClientKernelSink::makeBullet(uint16_t chair, uint32_t bulletId, float angle, int32_t multiple, float speed) {
    CBulletNode* bullet = CBulletNode::create();
    bullet->SetId(bulletId);
    bullet->SetChairID(chair);
    bullet->SetKind(static_cast<uint16_t>(cannons_->getCurCannonType(chair)));
    bullet->SetMultiple(multiple);
    bullet->SetSpeed(speed);
    bullet->SetRotation(angle);
    const SPoint muzzle = cannons_->getCannonPos(chair, true);
    bullet->SetPosition(muzzle.x, muzzle.y);
    bullet->setBarrelCount(cannons_->getCannonNum(chair));
    return bullet;
}

void ClientKernelSink::lockOnChairTarget(CBulletNode* bullet, uint16_t chair) {
    const uint32_t target = lockedFishOf(chair);
    // A lock can outlast its fish. If the fish is no longer registered, the bullet stays unlocked
    // and takes no target.
    if (target == 0 || fish_.GetEntity(target) == nullptr) return;
    bullet->SetLocked(true);
    bullet->SetTarget(target);
}

void ClientKernelSink::launchShell(uint16_t chair, uint32_t bulletId, float angle, int skillId, int skillParam) {
    CBombBulletNode* shell = CBombBulletNode::create();
    shell->SetId(bulletId);
    shell->SetChairID(chair);
    const SPoint muzzle = cannons_->getCannonPos(chair, true);
    shell->SetPosition(muzzle.x, muzzle.y);
    shell->SetRotation(angle);
    shell->SetSpeed(1.0f);
    // Unlike a plain bullet, the shell is not entered in bullets_ here, so the loops over that
    // registry, such as the one for a leaving user, do not reach it through this method.
    bulletLayer_->addChild(shell, 100);
    shell->onStartFlying(skillId, static_cast<uint32_t>(skillParam), chair);
}

// The laser: the beam from the chair's cannon, and the first ten fish met along its ray (nearest
// first), reported under the shot's bullet id when `report` (the shooter's own laser). False when
// ten were found before the ray's end (the shot ends there).
bool ClientKernelSink::fireLaser(uint16_t chair, uint32_t bulletId, float angle, bool report) {
    cannons_->onRotate(chair, angle, false);
    cannons_->onLaserFire(chair);
    for (int c = 0; c < kChairs; ++c) cannons_->cancleSkillState(c, kSkillLaser);

    // A working copy of the live fish: entries are struck out as they are hit, which leaves the
    // registry itself untouched.
    rayFish_.clear();
    for (auto& [id, fish] : fish_) rayFish_.push_back(fish);
    CMD_C_CATCH_FISH request;
    request.dwBulletID = bulletId;
    int found = 0;
    const SPoint from = cannons_->getCannonPos(chair, false);
    // Angle 0 gives the direction (0, -1), towards y 0, and a quarter turn gives (1, 0). The
    // direction has length 1, so a step covers 5 units.
    const float dx = std::cos(angle - kPi / 2), dy = std::sin(angle - kPi / 2);
    SPoint p = from;
    while (true) {
        // The next point is checked against the 1280 by 720 field before the ray moves there. From
        // (640, 700) at angle 0 the ray tests y 695, 690 and so on down to 0, then ends at -5. The
        // starting point itself is not tested.
        const float nx = p.x + kRayStep * dx;
        if (nx < 0.0f || nx > 1280.0f) break;
        const float ny = p.y + kRayStep * dy;
        if (ny < 0.0f || ny > 720.0f) break;
        p = {nx, ny};
        // Fish met at the same step are taken in the order of the list, not by their distance from
        // the cannon.
        for (CFishNode*& fish : rayFish_) {
            if (fish == nullptr || fish->GetStatus() == FISH_STATUS_DYING || !fish->PosHitTest(p)) continue;
            fish->onStartWhiteBlend();
            request.dwFishIDs[found++] = fish->GetId();
            // Struck out so that the following steps, which may still lie inside the same fish, do
            // not report it twice.
            fish = nullptr;
            // Checked right after each entry, so `found` never runs past the places in the
            // request.
            if (found == kCatchRequestFish) {
                if (report) Send(request);
                return false;
            }
        }
    }
    // Sent even when the ray met nothing; the request then carries the bullet id without any fish
    // filled in.
    if (report) Send(request);
    for (int i = 0; i < found; ++i) engine::logInfo("fishId = %d", static_cast<int>(request.dwFishIDs[i]));
    engine::logInfo("*********************");
    return true;
}

bool ClientKernelSink::OnCreateBullet(const void* data, int size) {
    CMD_S_CREATE_BULLET record;
    if (!ReadRecord(data, size, record)) return false;
    // A shot marked as not valid counts as handled, but changes neither coins nor bullets.
    if (record.cbValid == 0) return true;
    const uint16_t chair = record.wChairID;
    const bool own = isLocal(chair);
    // In match and PK rooms only the local player's own echo updates the panel; in a fishing room
    // every chair's total is shown. This comes before the return for own shots, so the shooter's
    // figure is corrected as well.
    switch (DF::shared()->gameType) {
        case kMatchRoom:
            if (own && match_) match_->onUpdateBulletScore(static_cast<int>(record.lCoins));
            break;
        case kFishingRoom:
            if (gamers_) gamers_->onUpdateScore(chair, record.lCoins);
            break;
        case kPkRoom:
            if (own && pk_) pk_->onUpdateBulletScore(static_cast<int>(record.lCoins));
            break;
        default: break;
    }
    // The shooter made its bullet when it fired.
    if (own || cannons_ == nullptr || bulletLayer_ == nullptr || cannons_->cannonOf(chair) == nullptr) return true;

    const int skillId = static_cast<int>(record.dwSkillID);
    if (isBomb(skillId)) {
        launchShell(chair, record.dwBulletID, record.fAngle, skillId, record.nSkillParam);
        cannons_->onFire(chair);
        cannons_->onRotate(chair, record.fAngle, false);
        return true;
    }
    if (skillId == kSkillLaser) {
        // The shooter reports what its laser met; here the ray only flashes the fish.
        if (fireLaser(chair, record.dwBulletID, record.fAngle, false)) cannons_->onFire(chair);
        return true;
    }
    // The barrel turns first, so that the bullet leaves from the muzzle at the shot's angle.
    if (record.cbFly != 0) cannons_->onRotate(chair, record.fAngle, false);
    // Multiple and speed come from the record here, whereas a local shot uses its cannon's
    // multiple and speed 1.
    CBulletNode* bullet = makeBullet(chair, record.dwBulletID, record.fAngle, record.nMultiple, record.fSpeed);
    bulletLayer_->addChild(bullet);
    if (record.cbFly == 0) return true;  // left idle in the layer
    lockOnChairTarget(bullet, chair);
    bullet->onStartFlying();
    // Only flying bullets are registered; one left idle above has returned already and is unknown
    // to bullets_.
    bullets_.AddEntity(bullet);
    cannons_->onFire(chair);
    return true;
}

// ---- Cannons ----

void ClientKernelSink::ChanageCannon(bool up) {
    const uint16_t me = GetMeChairID();
    // Only a request: the multiple on screen stays until the server's record reaches
    // OnCannonSet().
    Send(CMD_C_CHANGE_CANNON{me, static_cast<uint8_t>(up ? 1 : 0)});
    if (gamers_) gamers_->onMergeCoins(me);
}

void ClientKernelSink::ChangeCannonMin() {
    const uint16_t me = GetMeChairID();
    Send(CMD_C_CANNON_MIN{me, 0});
    if (gamers_) gamers_->onMergeCoins(me);
}

bool ClientKernelSink::OnCannonSet(const void* data, int size) {
    CMD_S_CANNON_SET record;
    if (!ReadRecord(data, size, record)) return false;
    if (cannons_ == nullptr) return true;
    const int chair = static_cast<int>(record.dwChairID & 0xFFFF);
    cannons_->setCannonMulriple(chair, record.nMultiple);
    // makeBullet() reads this count back, so later bullets are given the new number of barrels.
    cannons_->onChangeCannonNum(chair, record.nCannonCount);
    return true;
}

SPoint ClientKernelSink::getPos(int chair, bool muzzle) {
    return cannons_ ? cannons_->getCannonPos(chair, muzzle) : SPoint{0.0f, 0.0f};
}

void ClientKernelSink::onStartAutoFire() {
    if (scene_) scene_->setAutoFire(true);
}

void ClientKernelSink::onStopAutoFire() {
    if (scene_) scene_->setAutoFire(false);
}

// ---- Locks ----

void ClientKernelSink::setLockFish(CFishNode* fish) {
    if (fish == nullptr) return;
    // Asks for the lock without setting it. The lock table and the fish change when the server's
    // record arrives in onLockFish(), for the local chair as for the others.
    Send(CMD_C_LOCK_FISH{GetMeChairID(), fish->GetId(), static_cast<uint16_t>(fish->GetKind() % kFishKinds), 0});
}

bool ClientKernelSink::onLockFish(const void* data, int size) {
    CMD_S_LOCK_FISH record;
    if (!ReadRecord(data, size, record)) return false;
    engine::logInfo("lock*******");
    CFishNode* fish = fish_.GetEntity(record.dwFishID);
    // The fish may have left this screen already. The record is then only logged, and the chair
    // keeps the lock it had.
    if (fish == nullptr) {
        engine::logInfo("fish size = %d, lock none fish, fish = %d *******", static_cast<int>(fish_.size()),
                        static_cast<int>(record.dwFishID));
        return true;
    }
    const int chair = record.wChairID;
    if (chair < 0 || chair >= kChairs) return true;
    // The old lock has to go before the new id is written: this call finds the fish to unlock
    // through the table and then zeroes the entry, so run later it would undo the new lock.
    clearLockFishByChairID(chair);
    lockTable_[chair] = record.dwFishID;
    fish->onLocked(chair);
    if (cannons_) cannons_->onTrackFish(chair, record.dwFishID);
    return true;
}

void ClientKernelSink::clearLockFishByChairID(int chair) {
    auto it = lockTable_.find(chair);
    if (it == lockTable_.end()) return;
    if (CFishNode* fish = fish_.GetEntity(it->second)) fish->unLocked(chair);
    // Zeroed even if the fish was not found, so a lock on a fish that has gone is cleared too.
    it->second = 0;
}

uint32_t ClientKernelSink::lockedFishOf(int chair) const {
    const auto it = lockTable_.find(chair);
    // 0 stands both for a chair without a lock and for a chair not in the table, so callers need
    // no range check.
    return it == lockTable_.end() ? 0 : it->second;
}

// The two ids can differ: when a catch names a group's leader 500 and the fish found is member
// 501, trackers are matched against 501 and bullets against 500. The lock table is only read here;
// its entries keep their values.
void ClientKernelSink::OnRelieveLockFish(uint32_t fishId, int chair, CFishNode* fish) {
    if (fish == nullptr) return;
    for (auto& [lockChair, locked] : lockTable_) {
        if (locked != fish->GetId()) continue;
        if (cannons_) cannons_->onDismissTrack(lockChair);
        if (isLocal(chair)) onStopAutoFire();
    }
    unlockBulletsOn(fishId);
}

void ClientKernelSink::unlockBulletsOn(uint32_t fishId) {
    // Only the target is replaced. The bullet stays marked as locked and remains in the registry,
    // but no longer matches this fish's id.
    for (auto& [id, bullet] : bullets_)
        if (bullet->IsLocked() && bullet->GetTarget() == fishId) bullet->SetTarget(0xFFFFFFFF);
}

}  // namespace kelp
