/*
 * Runs one table: it checks what the players' clients send, moves coins and items through the
 * host, steps the shared sea on a timer and tells the players what happened. Records enter at
 * onGameRecord and go to a handler here or to the services chosen by the room's type. Once a
 * handler has changed a player's account, outgoing records wait in one ordered buffer until
 * onTurnEnded learns whether the turn was committed. The sea runs from the first ready player
 * until nobody is seated, and its step count is the clock for bullets and locks.
 */
#include "server/game/FishingTable.h"

#include "server/game/DailyTasks.h"
#include "server/game/MatchContest.h"
#include "server/game/PkContest.h"
#include "server/game/ReliefFund.h"
#include "server/game/TableChat.h"
#include "server/game/TreasureHunt.h"
#include "server/game/Weapons.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

namespace kelp::server::game {
namespace {

// The sea moves 40 steps a second.
constexpr std::chrono::microseconds kStep{25000};
// A loop that fell behind catches up this many steps at once; beyond that the sea skips time
// rather than flood the players.
constexpr int kMostStepsAtOnce = 8;
// Mixed into the table's seed so that the catch draws start from another seed than the sea does.
constexpr uint32_t kCatchSeedSalt = 0x5BD1E995u;
// The services' own kinds of refusal are logged in the bits above the table's.
constexpr uint32_t kServiceRefusalBits = 16;
constexpr int32_t kMatchRoom = 0;
constexpr int32_t kFishingRoom = 1;
constexpr int32_t kPkRoom = 2;

bool isSkillShot(int32_t skill) {
    return skill == kSkillLaser || skill == kSkillBombSmall || skill == kSkillBombMedium || skill == kSkillBombLarge;
}

}  // namespace

// The sea and the configuration are built from assets_, the member, because the parameter has been
// moved from by then; assets_ must therefore stay declared before them. A level table that cannot
// be loaded is not reported here, and gainExperience checks for a missing one.
FishingTable::FishingTable(room::TableHost& host, std::shared_ptr<const SeaAssets> assets,
                           const TableSettings& settings, uint32_t seed, std::shared_ptr<MatchRounds> rounds)
    : host_(host),
      assets_(std::move(assets)),
      levels_(loadLevelTable(settings.economy.levelTableFile, nullptr)),
      settings_(settings),
      sea_(*assets_, settings_.sea, seed),
      luck_(seed ^ kCatchSeedSalt),
      config_(gameConfig(assets_->kinds(), host.room(), settings_)),
      chairs_(host.chairCount()),
      timer_(host.loop()) {
    sea_.setListener(this);
    // Last, because the services get this table as their outlet and the treasure hunt's settings
    // are written into config_, which must exist by then.
    makeServices(std::move(rounds));
}

// The sea is a member and outlives this body, so it is detached before the rest of the table goes.
FishingTable::~FishingTable() { sea_.setListener(nullptr); }

void FishingTable::makeServices(std::shared_ptr<MatchRounds> rounds) {
    const ContestSettings& contests = settings_.contests;
    const plaza::RoomInfo& room = host_.room().info;
    TableOutlet& outlet = *this;
    if (room.roomType == kMatchRoom) {
        // Rounds passed in can be shared between tables. Without them this table ranks its own
        // tries, with the host's clock read through a reference to the host.
        if (!rounds) rounds = std::make_shared<MatchRounds>(contests, [&host = host_] { return host.nowSeconds(); });
        auto match = std::make_unique<MatchContest>(outlet, contests, std::move(rounds));
        // services_ owns the contest; contest_ is a plain pointer to the same object, taken before
        // the move. While it is null, shots and catches go through the player's coins.
        contest_ = match.get();
        services_.push_back(std::move(match));
    } else if (room.roomType == kPkRoom) {
        auto pk = std::make_unique<PkContest>(outlet, contests);
        contest_ = pk.get();
        services_.push_back(std::move(pk));
    } else if (room.roomType == kFishingRoom) {
        services_.push_back(std::make_unique<DailyTasks>(outlet, contests));
        services_.push_back(std::make_unique<ReliefFund>(outlet, contests));
        if (room.roomId == contests.treasureMapRoomId) {
            // sendRules sends config_ as it stands, so the hunt has to be switched on before a
            // player is ready.
            config_.nTreasureMapOn = 1;
            config_.nTreasureMapSeconds = contests.treasureMapSeconds;
            services_.push_back(std::make_unique<TreasureHunt>(outlet, contests));
        }
    }
    // Records are offered to the services in the order they were added, and the first one that
    // takes a record ends the search.
    services_.push_back(std::make_unique<TableChat>(outlet, contests));
}

void FishingTable::step() {
    advance();
    for (auto& service : services_) service->onStep();
}

void FishingTable::logOnce(uint16_t chair, uint32_t kind, const char* what) {
    // The refusals share one 32-bit word, with the table's own in the lower 16 bits. A service's
    // kind 3 becomes bit 19, and kinds from 16 on have no bit and are dropped.
    if (chair >= chairs_.size() || kind >= 32 - kServiceRefusalBits) return;
    Chair& c = chairs_[chair];
    const uint32_t mask = 1u << (kind + kServiceRefusalBits);
    if (c.refusalsLogged & mask) return;
    c.refusalsLogged |= mask;
    host_.log(chair, std::string(what) + " (chair " + std::to_string(chair) + "; further ones are not logged)");
}

uint32_t FishingTable::sceneId() const { return static_cast<uint32_t>(sea_.scene()); }

// ---- Players ----

void FishingTable::onPlayerSit(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    const Account* player = host_.player(chair);
    // Starts from a blank chair, so no bullets, locks or logged refusals of an earlier player
    // carry over. The seat takes no shots until onPlayerReady.
    chairs_[chair] = Chair{};
    chairs_[chair].seated = true;
    if (player) chairs_[chair].cannon = firstCannon(*player, host_.room(), settings_.economy);
}

void FishingTable::onPlayerLeave(uint16_t chair) {
    // The services hear of it first, while the chair still holds its state.
    for (auto& service : services_) service->onPlayerLeave(chair);
    if (chair < chairs_.size()) chairs_[chair] = Chair{};
    for (const Chair& c : chairs_)
        if (c.seated) return;
    sleep();
}

void FishingTable::onPlayerReady(uint16_t chair) {
    if (chair >= chairs_.size() || !chairs_[chair].seated) return;
    // Set before anything is sent: sendRules announces the newcomer's cannon through sendToReady,
    // which reaches ready chairs only, the newcomer among them. The sea is woken before sendSea
    // describes it.
    chairs_[chair].ready = true;
    wake();
    sendRules(chair);
    sendSea(chair);
    // A player who sits down without the coins of a shot learns it at once.
    checkCannonState(chair);
    for (auto& service : services_) service->onPlayerReady(chair);
}

void FishingTable::sendRules(uint16_t chair) {
    sendTo(chair, config_);
    sendTo(chair, gameSetting());
    sendTo(chair, CMD_S_GAME_STORAGE{});
    CMD_S_BOSS_ADD_MUL boss;
    boss.nBossMultiple = settings_.bossMultiple;
    sendTo(chair, boss);
    // The newcomer hears of every cannon at the table, the others of the newcomer's.
    for (uint16_t c = 0; c < chairs_.size(); ++c)
        if (c != chair && chairs_[c].seated) sendTo(chair, playerInfo(c, chairs_[c].cannon));
    sendToReady(playerInfo(chair, chairs_[chair].cannon));
}

void FishingTable::sendSea(uint16_t chair) {
    CMD_S_SWITCH_SCENE scene;
    scene.nSceneID = sea_.scene();
    sendTo(chair, scene);  // without the tide: the scene shows at once
    if (sea_.phase() == Sea::Phase::Warning) {
        CMD_S_READY_SWITCH_SCENE warning;
        warning.fSceneUnit = settings_.sea.tideSeconds;
        sendTo(chair, warning);
    }
    // The fish follow the scene record, so the client has the right scene before it fills it.
    sea_.snapshot(snapshot_);
    for (const FishSpawn& fish : snapshot_) sendTo(chair, fish);
}

bool FishingTable::changeCannonType(uint16_t chair, uint32_t type) {
    if (chair >= chairs_.size() || !chairs_[chair].seated || type > kHighestWeapon) return false;
    // Saved before the table shows it: a type the host refuses leaves the cannon unchanged and
    // nobody is told.
    if (!host_.saveCannonType(chair, type)) return false;
    // From here on records wait for the commit, so the players do not see a cannon that the store
    // may yet drop.
    holding_ = true;
    chairs_[chair].cannon.type = static_cast<int32_t>(type);
    CMD_S_CHANGE_CANNON_TYPE record;
    record.wChairID = chair;
    record.dwCannonType = type;
    sendToReady(record, true);
    return true;
}

// ---- Records from the players ----

FishingTable::Verdict FishingTable::onGameRecord(uint16_t chair, uint16_t sub, const unsigned char* data,
                                                 int size) {
    // Every record the client sends has one size; anything else is a broken or hostile client.
    if (IsClientRecord(sub) && !ClientRecordRule(sub).Accepts(size)) return Verdict::Refuse;
    // Ignored rather than refused. The handlers below index chairs_ with this number without
    // checking it again.
    if (chair >= chairs_.size()) return Verdict::Accept;
    switch (sub) {
        case SUB_C_FIRE: {
            CMD_C_FIRE shot;
            if (ReadRecord(data, size, shot)) onFire(chair, shot);
            break;
        }
        case SUB_C_CATCH_FISH: {
            CMD_C_CATCH_FISH request;
            if (ReadRecord(data, size, request)) onCatch(chair, request);
            break;
        }
        case SUB_C_CHANGE_CANNON: {
            CMD_C_CHANGE_CANNON change;
            // The direction is 1 for up and -1 for down; 0, used by the next case, means the
            // lowest multiple.
            if (ReadRecord(data, size, change)) onChangeMultiple(chair, change.wChairID, change.cbUp ? 1 : -1);
            break;
        }
        case SUB_C_CANNON_MIN: {
            CMD_C_CANNON_MIN lowest;
            if (ReadRecord(data, size, lowest)) onChangeMultiple(chair, lowest.wChairID, 0);
            break;
        }
        case SUB_C_LOCK_FISH: {
            CMD_C_LOCK_FISH lock;
            if (ReadRecord(data, size, lock)) onLock(chair, lock);
            break;
        }
        case SUB_C_UNLOCK_CANNON: {
            CMD_C_UNLOCK_CANNON unlock;
            if (ReadRecord(data, size, unlock)) onUnlockCannon(chair, unlock.wChairID);
            break;
        }
        case SUB_C_WEAPON_INFO: {
            CMD_C_WEAPON_INFO ask;
            if (ReadRecord(data, size, ask)) onWeaponInfo(chair, ask.wChairID);
            break;
        }
        case SUB_C_BUY_WEAPON: {
            CMD_C_BUY_WEAPON purchase;
            if (ReadRecord(data, size, purchase)) onBuyWeapon(chair, purchase);
            break;
        }
        case SUB_C_USE_SKILL: {
            CMD_C_USE_SKILL use;
            if (ReadRecord(data, size, use)) onUseSkill(chair, use);
            break;
        }
        case SUB_C_BUY_SKILL: {
            CMD_C_BUY_SKILL buy;
            if (ReadRecord(data, size, buy)) onBuySkill(chair, buy);
            break;
        }
        case SUB_C_RENEW_SCENE:
            // Back from the background the client has emptied its sea and its bullets; it gets
            // the whole sea again. The chair named in the record is not trusted: the sea goes to
            // the sender.
            if (chairs_[chair].ready) {
                chairs_[chair].bullets.clear();
                chairs_[chair].lockedFish = 0;
                sendSea(chair);
            }
            break;
        default:
            // The contests and side services.
            for (auto& service : services_)
                if (service->onRecord(chair, sub, data, size)) break;
            break;
    }
    return Verdict::Accept;
}

// Only logs, once for each reason and seat; the player is told nothing. The reason's number is
// used as a bit, so it must stay below 16, where the services' bits begin.
void FishingTable::refuse(uint16_t chair, Refusal why, const char* what) {
    Chair& c = chairs_[chair];
    const uint32_t mask = 1u << static_cast<uint32_t>(why);
    if (c.refusalsLogged & mask) return;
    c.refusalsLogged |= mask;
    host_.log(chair, std::string("refused: ") + what + " (chair " + std::to_string(chair) +
                         "; further ones of this seat are not logged)");
}

// The shooter's screen has already paid for the bullet: it gets its true coins back.
void FishingTable::refuseShot(uint16_t chair, Refusal why, const char* what) {
    refuse(chair, why, what);
    if (!chairs_[chair].ready) return;
    // A contest's shots are paid in bullets, so the correction carries those instead of coins.
    if (contest_) {
        // The shooter's own echo carries the bullets it still has; it draws nothing.
        CMD_S_CREATE_BULLET correction;
        correction.wChairID = chair;
        correction.cbFly = 0;
        correction.lCoins = contest_->bulletsLeft(chair);
        sendTo(chair, correction);
        return;
    }
    CMD_S_UPDATE_USER_SCORE correction;
    correction.wChairID = chair;
    correction.lScore = coinsOf(chair);
    sendTo(chair, correction, true);
    checkCannonState(chair);
}

int64_t FishingTable::coinsOf(uint16_t chair) const {
    // Without an account the coins count as 0, which switches the cannon off and refuses the shot.
    const Account* player = host_.player(chair);
    return player ? player->gold : 0;
}

void FishingTable::checkCannonState(uint16_t chair, bool tellAnyway) {
    // A contest's shots are paid from its bullets: the coins never hold the cannon.
    if (contest_) return;
    Chair& c = chairs_[chair];
    // As the players' screens judge a cannon: off at the table's minimum and below.
    const bool enough = coinsOf(chair) > std::max(config_.nMinFireCoins, 0);
    // cannonOff is stored the other way round, so the two values differ exactly when nothing has
    // changed, as with enough coins and a cannon that is on. Such a state is sent again only on
    // request.
    if (enough != c.cannonOff && !tellAnyway) return;
    c.cannonOff = !enough;
    // Only to the player itself: the client takes any chair's cannon state as its own permission to fire.
    CMD_S_CANNON_STATE state;
    state.wChairID = chair;
    state.cbState = enough ? 1 : 0;
    sendTo(chair, state, true);
}

// A shot is checked, paid, kept as a flying bullet and echoed to the table, in that order. Apart
// from a shot before the game, a refusal goes through refuseShot, because the shooter's screen
// needs its true balance back.
void FishingTable::onFire(uint16_t chair, const CMD_C_FIRE& shot) {
    Chair& c = chairs_[chair];
    if (!c.ready) return refuse(chair, Refusal::NotPlaying, "a shot before the game started");
    if (shot.wChairID != chair) return refuseShot(chair, Refusal::WrongChair, "a shot naming another chair");
    // An infinite angle or NaN would spread into the muzzle position and into the echo every ready
    // player gets.
    if (!std::isfinite(shot.fAngle)) return refuseShot(chair, Refusal::BadAngle, "a shot without a real angle");
    if (!isBulletIdOf(chair, shot.dwBulletID))
        return refuseShot(chair, Refusal::ForeignBulletId, "a bullet id the chair does not make");
    if (c.bullets.has(shot.dwBulletID))
        return refuseShot(chair, Refusal::BulletIdInFlight, "a bullet id already flying");
    // Lasers and bombs come with a started skill.
    if (isSkillShot(shot.nSkillID) && !takeSkillShot(chair, shot))
        return refuseShot(chair, Refusal::SkillNotStarted, "a skill shot without the skill");

    for (const auto& service : services_)
        if (!service->allowsShots(chair)) return refuseShot(chair, Refusal::NotPlaying, "a shot after the game's end");

    int32_t multiple = c.cannon.multiple;
    int64_t left = 0;
    if (contest_) {
        left = contest_->spendShot(chair, multiple);
        // Only a negative answer is a refusal; 0 means that this shot spent the last bullets.
        if (left < 0) return refuseShot(chair, Refusal::NoCoins, "a shot without contest bullets");
    } else {
        // With the cannon at 100, 30 coins and a lowest multiple of 10, the shot goes out at 10
        // and leaves 20 coins. The cannon stays at 10 afterwards, and the table is told so by
        // setMultiple.
        if (coinsOf(chair) < multiple) {
            // As the client does: too few coins for the cannon fire one shot of the lowest multiple.
            const Account* player = host_.player(chair);
            const int32_t lowest = player ? cannonMultiples(host_.cannonLevels(), host_.room(), *player).front() : multiple;
            if (coinsOf(chair) < lowest) return refuseShot(chair, Refusal::NoCoins, "a shot without the coins");
            multiple = lowest;
            setMultiple(chair, lowest);
        }
        if (!host_.applyMoney(chair, -int64_t{multiple}, 0, "shot"))
            return refuseShot(chair, Refusal::NoCoins, "a shot the store refused");
        // The coins have moved, so the echo and what follows it must wait for the commit.
        holding_ = true;
        left = coinsOf(chair);
    }

    FlyingBullet bullet;
    bullet.id = shot.dwBulletID;
    bullet.multiple = multiple;
    bullet.angle = shot.fAngle;
    bullet.from = cannonMuzzle(host_.room().info.roomType, chair, shot.fAngle);
    // The age is counted in sea steps, the clock that also moves the fish, so both stay comparable
    // when the timer catches up or skips time.
    bullet.firedStep = sea_.steps();
    if (isSkillShot(shot.nSkillID)) {
        bullet.skill = shot.nSkillID;
        // The laser's ray starts at the cannon's pivot; a shell flies at its target.
        if (shot.nSkillID == kSkillLaser) bullet.from = cannonPivot(host_.room().info.roomType, chair);
        bullet.target = static_cast<uint32_t>(shot.nSkillParam);
    } else if (c.lockedFish != 0 && sea_.steps() < c.lockEnds && sea_.find(c.lockedFish)) {
        // The bullet keeps the fish that was locked when it was fired; a later lock on another
        // fish does not redirect it.
        bullet.lockedFish = c.lockedFish;
    }
    // The new bullet flies all the same. A later catch with the forgotten one is refused as
    // unknown.
    if (c.bullets.add(bullet, settings_.economy.maxBulletsInFlight))
        refuse(chair, Refusal::TooManyBullets, "more bullets flying than a chair may have (the oldest is forgotten)");
    c.cannon.angle = shot.fAngle;

    CMD_S_CREATE_BULLET echo;
    echo.wChairID = chair;
    echo.dwBulletID = shot.dwBulletID;
    echo.wCannonType = static_cast<uint16_t>(c.cannon.type);
    echo.nMultiple = multiple;
    echo.fAngle = shot.fAngle;
    echo.lCoins = left;
    echo.dwSkillID = static_cast<uint32_t>(shot.nSkillID);
    echo.nSkillParam = shot.nSkillParam;
    // In a contest the echo reports no money, so it still goes out when the turn is not committed.
    sendToReady(echo, !contest_);
    // A contest's bullets are not coins: they bring no experience.
    if (!contest_) gainExperience(chair, int64_t{multiple} * settings_.economy.experiencePerCoin);
    checkCannonState(chair);
    for (auto& service : services_) service->onCoins(chair);
}

void FishingTable::onCatch(uint16_t chair, const CMD_C_CATCH_FISH& request) {
    Chair& c = chairs_[chair];
    if (!c.ready) return refuse(chair, Refusal::NotPlaying, "a catch before the game started");
    // Taken out before the claims are judged, so a bullet is used up even when it catches nothing
    // or its claims are refused.
    std::optional<FlyingBullet> bullet = c.bullets.take(request.dwBulletID);
    if (!bullet) {
        // The search through the other chairs only picks the reason that is logged; their bullets
        // are left alone.
        for (uint16_t other = 0; other < chairs_.size(); ++other)
            if (other != chair && chairs_[other].bullets.has(request.dwBulletID))
                return refuse(chair, Refusal::OthersBullet, "a catch with another player's bullet");
        return refuse(chair, Refusal::UnknownBullet, "a catch with a bullet that is not flying (used, or never fired)");
    }
    if (bullet->skill == kSkillLaser) return onLaserCatch(chair, request, *bullet);
    if (bullet->skill != 0) return onShellCatch(chair, *bullet);
    const BulletReach reach(*bullet, sea_, settings_.economy);
    const CatchClaims claims = judgeClaims(sea_, request, reach);
    if (claims.dead > 0) refuse(chair, Refusal::DeadFish, "a catch naming a fish the sea does not have");
    if (claims.far > 0) refuse(chair, Refusal::FarFish, "a catch naming a fish far from the bullet");
    // Each fish is drawn separately, with a chance divided by the number of claims. At a return
    // rate of 0.95, two fish paying 10 and 20 are taken with chances 0.0475 and 0.02375; each
    // brings back 0.475 of the bullet on average, 0.95 together.
    for (int i = 0; i < claims.count; ++i) {
        std::optional<Catch> caught = drawCatch(sea_, claims.targets[i], claims.count, luck_, settings_.economy);
        if (caught) pay(chair, *caught, *bullet);
    }
}

void FishingTable::pay(uint16_t chair, const Catch& caught, const FlyingBullet& bullet) {
    // The multiple is the one the bullet was paid with, not the cannon's present one: a fish worth
    // 20 hit by a bullet of 50 pays 1000, even if the cannon has been raised since.
    const int64_t won = caught.multiple * bullet.multiple;
    CMD_S_CATCH_FISH record;
    if (contest_) {
        // A contest's catch adds to the contest score; the catcher's coins stay as they are.
        record.lCoins = contest_->addScore(chair, won);
        record.fPkProgress = contest_->progress();
    } else {
        if (!host_.applyMoney(chair, won, 0, "catch")) return;
        holding_ = true;
        record.lCoins = coinsOf(chair);
    }
    record.dwChairID = chair;
    record.lCoinsWon = won;
    record.dwFishID = caught.reportedId;
    record.fRewardFactor = static_cast<float>(caught.multiple);
    // The record has a fixed number of slots, so a large catch is listed only in part. The coins
    // are not cut, and the services below get the full list of kinds.
    const size_t listed = std::min(caught.listed.size(), static_cast<size_t>(kCatchRecordFish));
    std::copy_n(caught.listed.begin(), listed, record.dwCaughtIDs);
    record.nCaughtCount = static_cast<int32_t>(listed);
    const Account* player = host_.player(chair);
    record.lDiamonds = player ? player->diamond : 0;
    sendToReady(record, !contest_);
    for (auto& service : services_) service->onCatch(chair, won, caught.kinds);
    // What follows concerns coins: the win announcement, item drops and the cannon state have no
    // part in a contest.
    if (contest_) return;
    // Kept until onTurnEnded, because a win is announced only once the turn is committed.
    heldWins_.emplace_back(chair, won);
    maybeDrop(chair, caught);
    checkCannonState(chair);
    for (auto& service : services_) service->onCoins(chair);
}

void FishingTable::maybeDrop(uint16_t chair, const Catch& caught) {
    const EconomySettings& economy = settings_.economy;
    if (economy.dropItems.empty()) return;
    // With the defaults, a catch paying 99 drops an item 2 times in a hundred, one paying 100 or
    // more 25 times.
    const int percent = caught.multiple >= economy.bigDropMultiple ? economy.bigDropPercent : economy.dropPercent;
    if (!luck_.chance(percent)) return;
    const int32_t item = economy.dropItems[static_cast<size_t>(luck_.below(static_cast<int>(economy.dropItems.size())))];
    int64_t count = 0;
    if (!host_.changeItem(chair, item, 1, "drop", count)) return;
    holding_ = true;
    CMD_S_DROP_ITEM drop;
    drop.dwChairID = chair;
    drop.nItemID = item;
    drop.nCount = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));  // the player's new count
    drop.dwFishID = caught.shownOn;  // the item flies from where the fish dies
    sendToReady(drop, true);
}

void FishingTable::onChangeMultiple(uint16_t chair, uint16_t claimedChair, int direction) {
    if (!chairs_[chair].ready) return refuse(chair, Refusal::NotPlaying, "a cannon change before the game started");
    if (claimedChair != chair) return refuse(chair, Refusal::WrongChair, "a cannon change naming another chair");
    const Account* player = host_.player(chair);
    if (!player) return;
    // The searches below need this list in ascending order, and front and back need it not to be
    // empty.
    const std::vector<int32_t> multiples = cannonMultiples(host_.cannonLevels(), host_.room(), *player);
    const int32_t now = chairs_[chair].cannon.multiple;
    int32_t next = multiples.front();  // direction 0: the lowest
    if (direction > 0) {
        // Up to the next multiple; at the highest one it stays.
        auto it = std::upper_bound(multiples.begin(), multiples.end(), now);
        // The present multiple need not be on the list: with 1, 5, 10 and 50, going up from 7
        // gives 10, and from 50 stays at 50.
        next = it == multiples.end() ? multiples.back() : *it;
    } else if (direction < 0) {
        auto it = std::lower_bound(multiples.begin(), multiples.end(), now);
        // The last multiple below the present one: from 7 this gives 5, and from 10 also 5. At or
        // below the first one it stays at the first.
        next = it == multiples.begin() ? multiples.front() : *std::prev(it);
    }
    setMultiple(chair, next);
}

void FishingTable::setMultiple(uint16_t chair, int32_t multiple) {
    Cannon& cannon = chairs_[chair].cannon;
    cannon.multiple = multiple;
    // The barrels are worked out from the multiple each time, so the two cannot drift apart. With
    // the default thresholds 49 has two barrels, 50 three and 500 four.
    cannon.barrels = barrelsFor(multiple, settings_.economy);
    CMD_S_CANNON_SET record;
    record.dwChairID = chair;
    record.nCannonCount = cannon.barrels;
    record.nMultiple = multiple;
    sendToReady(record);
}

void FishingTable::onLock(uint16_t chair, const CMD_C_LOCK_FISH& lock) {
    Chair& c = chairs_[chair];
    if (!c.ready) return refuse(chair, Refusal::NotPlaying, "a lock before the game started");
    if (lock.wChairID != chair) return refuse(chair, Refusal::WrongChair, "a lock naming another chair");
    // A lock counts while the chair's lock skill runs (and a player's lag after it).
    const auto started = c.skillEnds.find(kSkillLock);
    if (started == c.skillEnds.end() || sea_.steps() > started->second + stepsOf(settings_.skills.graceSeconds))
        return refuse(chair, Refusal::BadLock, "a lock without the lock skill");
    const CFish* fish = sea_.find(lock.dwFishID);
    // The named kind must match as well as the id. The fish's kind is taken modulo 42, so a kind
    // of 45 matches a lock naming 3.
    if (!fish || lock.wFishKind != fish->GetKind() % FishCatalog::kKinds)
        return refuse(chair, Refusal::BadLock, "a lock on a fish the sea does not have");
    c.lockedFish = lock.dwFishID;
    // Counted from the skill's end, not from now, so moving the lock to another fish does not
    // lengthen it.
    c.lockEnds = started->second + stepsOf(settings_.skills.graceSeconds);
    CMD_S_LOCK_FISH record;
    record.wChairID = chair;
    record.dwFishID = lock.dwFishID;
    sendToReady(record);
}

// ---- Experience and levels ----

void FishingTable::gainExperience(uint16_t chair, int64_t experience) {
    const Account* player = host_.player(chair);
    if (!player || experience <= 0) return;
    uint32_t level = player->level;
    // With 80 gathered, 50 more make 130; if the next row asks for 100 the level goes up by one
    // and 30 stay towards the one after. One gain can pass several levels, and a row asking for 0
    // or less ends the climb.
    int64_t gathered = player->experience + experience;
    bool levelledUp = false;
    // A level is reached with the experience its row asks for, counted from the level below.
    for (const LevelRow* next = levels_ ? levels_->row(level + 1) : nullptr; next && next->needExp > 0 &&
                                                                               gathered >= next->needExp;
         next = levels_->row(level + 1)) {
        gathered -= next->needExp;
        ++level;
        // Saved before the level's award is paid; if the save fails, the climb ends without the
        // award.
        if (!host_.saveProgress(chair, level, gathered)) return;
        const bool awards = next->gainGold != 0 || next->gainDiamond != 0;
        // If the award cannot be paid, the level stays but the player gets no level-up record.
        if (!awards || host_.applyMoney(chair, next->gainGold, next->gainDiamond, "level up")) {
            CMD_S_USER_LEVEL_UP award;
            award.nLevel = static_cast<int32_t>(level);
            award.nCoins = static_cast<int32_t>(next->gainGold);
            award.nDiamonds = static_cast<int32_t>(next->gainDiamond);
            sendTo(chair, award, true);
        }
        levelledUp = true;
    }
    // After a level-up the loop has already saved the final numbers, so this saves only a gain
    // within the same level.
    if (!levelledUp && !host_.saveProgress(chair, level, gathered)) return;
    holding_ = true;
    // The new experience is sent at the end of the turn, so several shots in one turn make one
    // record.
    chairs_[chair].levelChanged = true;
    if (levelledUp) sendCoins(chair);
}

// The chair's coins and diamonds to the whole table, after they moved outside a shot or catch.
void FishingTable::sendCoins(uint16_t chair) {
    const Account* player = host_.player(chair);
    if (!player) return;
    CMD_S_UPDATE_USER_SCORE coins;
    coins.wChairID = chair;
    coins.lScore = player->gold;
    sendToReady(coins, true);
    sendDiamonds(chair);
}

// ---- Weapons ----

// The next level of the room's ladder, for its diamonds; its gold comes with it. Nothing is
// answered to a claim for another chair or before the game.
void FishingTable::onUnlockCannon(uint16_t chair, uint16_t claimedChair) {
    if (!chairs_[chair].ready) return refuse(chair, Refusal::NotPlaying, "an unlock before the game started");
    if (claimedChair != chair) return refuse(chair, Refusal::WrongChair, "an unlock naming another chair");
    const Account* player = host_.player(chair);
    if (!player) return;
    const uint32_t highest = player->maxCannonMultiple;
    CMD_S_CANNON_UNLOCK answer;
    const room::CannonLevel* next = nextCannonLevel(host_.cannonLevels(), highest);
    if (next == nullptr) {
        answer.nResult = kUnlockNothingLeft;
        return sendTo(chair, answer);
    }
    const room::CannonLevel level = *next;
    // The answer holds the refusal that would apply until the next step succeeds. This one serves
    // the check below and also the case where the store refuses the payment.
    answer.nResult = kUnlockTooFewDiamonds;
    if (player->diamond < int64_t{level.diamond}) return sendTo(chair, answer);
    // The level first: another room of the same player may have moved it since this one read it.
    if (!host_.saveMaxCannonMultiple(chair, highest, level.multiple)) {
        answer.nResult = kUnlockNothingLeft;
        return sendTo(chair, answer);
    }
    holding_ = true;
    if (!host_.applyMoney(chair, int64_t{level.gold}, -int64_t{level.diamond}, "cannon unlock")) {
        // The store has fewer diamonds than this room saw: the level goes back.
        host_.saveMaxCannonMultiple(chair, level.multiple, highest);
        return sendTo(chair, answer, true);
    }
    answer.nResult = kUnlockDone;
    answer.nMultiple = static_cast<int32_t>(level.multiple);
    answer.nGold = static_cast<int32_t>(level.gold);
    // Read again after the payment, so the answer shows the new balance.
    answer.nDiamond = static_cast<int32_t>(host_.player(chair)->diamond);
    sendTo(chair, answer, true);
    sendCoins(chair);
}

void FishingTable::onWeaponInfo(uint16_t chair, uint16_t claimedChair) {
    if (!chairs_[chair].ready) return refuse(chair, Refusal::NotPlaying, "a weapon list before the game started");
    if (claimedChair != chair) return refuse(chair, Refusal::WrongChair, "a weapon list naming another chair");
    const std::vector<uint32_t> owned = host_.ownedWeapons(chair);
    sendTo(chair, weaponList(settings_.economy.weapons, owned, static_cast<uint32_t>(chairs_[chair].cannon.type)));
}

// A weapon the player owns is put in use; another on sale is bought with diamonds, kept for good
// and put in use.
void FishingTable::onBuyWeapon(uint16_t chair, const CMD_C_BUY_WEAPON& request) {
    if (!chairs_[chair].ready) return refuse(chair, Refusal::NotPlaying, "a weapon purchase before the game started");
    if (request.wChairID != chair) return refuse(chair, Refusal::WrongChair, "a weapon purchase naming another chair");
    const Account* player = host_.player(chair);
    if (!player) return;
    const uint32_t weapon = request.dwWeaponID;
    CMD_S_BUY_WEAPON_RESULT answer;
    answer.nWeaponID = static_cast<int32_t>(weapon);
    const std::vector<uint32_t> owned = host_.ownedWeapons(chair);
    // The plain cannon 0 belongs to everybody, so it needs no entry among the owned weapons.
    const bool mine = weapon == 0 || std::find(owned.begin(), owned.end(), weapon) != owned.end();
    const WeaponOffer* offer = findWeaponOffer(settings_.economy.weapons, weapon);
    if (mine || static_cast<int32_t>(weapon) == chairs_[chair].cannon.type) {
        answer.nResult = kWeaponPutInUse;
        // A weapon already on the cannon is confirmed without saving or announcing it again.
        if (static_cast<int32_t>(weapon) != chairs_[chair].cannon.type && !changeCannonType(chair, weapon))
            answer.nResult = kWeaponRefused;
        // If the change is waiting for the commit, the answer waits as a money record and is
        // dropped with it should the turn fail; otherwise it goes out as a plain answer.
        return sendTo(chair, answer, holding_);
    }
    answer.nResult = kWeaponRefused;
    if (offer == nullptr) return sendTo(chair, answer);
    answer.nResult = kWeaponTooFewDiamonds;
    if (player->diamond < int64_t{offer->diamond}) return sendTo(chair, answer);
    const uint32_t price = offer->diamond;
    // The weapon first: a purchase of the same weapon in another room pays only once.
    if (!host_.addWeapon(chair, weapon)) {
        // A weapon that could not be added is taken as already owned: it is put in use without a
        // charge.
        answer.nResult = changeCannonType(chair, weapon) ? kWeaponPutInUse : kWeaponRefused;
        return sendTo(chair, answer, holding_);
    }
    holding_ = true;
    if (!host_.applyMoney(chair, 0, -int64_t{price}, "weapon purchase")) {
        // The payment failed, so the weapon is taken back. The answer still says too few diamonds,
        // as set before the price check.
        host_.removeWeapon(chair, weapon);
        return sendTo(chair, answer, true);
    }
    answer.nResult = changeCannonType(chair, weapon) ? kWeaponBought : kWeaponRefused;
    sendTo(chair, answer, true);
    sendCoins(chair);
}

// ---- The end of a turn ----

void FishingTable::onTurnEnded(bool committed) {
    // Lifted first, so that the records below leave at once instead of joining the buffer again.
    holding_ = false;
    for (auto& service : services_) service->onTurnEnded(committed);
    // The buffers are swapped into locals, so anything held while this runs goes into fresh ones
    // and does not disturb the loop.
    std::vector<Held> held;
    held.swap(held_);
    std::vector<unsigned char> bytes;
    bytes.swap(heldBytes_);
    // After a failed turn only the records that report money are dropped; the rest still go out in
    // the order they were made.
    for (const Held& h : held)
        if (committed || !h.reportsMoney) deliver(h.chairs, h.sub, bytes.data() + h.offset, h.size, false);
    for (uint16_t c = 0; c < chairs_.size(); ++c) {
        Chair& chair = chairs_[c];
        if (!chair.ready) continue;
        if (!committed) {
            // The totals the players were about to hear are void: they hear the store's.
            sendCoins(c);
            chair.levelChanged = true;
            checkCannonState(c, true);
        }
        if (chair.levelChanged) {
            chair.levelChanged = false;
            if (const Account* player = host_.player(c)) {
                CMD_S_UPDATE_EXP exp;
                exp.wChairID = c;
                exp.dwLevel = player->level;
                exp.lLevelExp = player->experience;
                sendToReady(exp);
            }
        }
    }
    if (committed)
        for (const auto& [chair, gold] : heldWins_) host_.announceWin(chair, gold, "捕获大鱼");
    heldWins_.clear();
    // The buffers keep their room for the next turn.
    held.clear();
    bytes.clear();
    // Given back only while the members are empty, so records held in the meantime are not lost.
    if (held_.empty()) held_.swap(held);
    if (heldBytes_.empty()) heldBytes_.swap(bytes);
}

// ---- The sea's news ----

void FishingTable::onFishSpawned(const FishSpawn& spawn) { sendToReady(spawn); }

void FishingTable::onTideWarning(float tideSeconds) {
    CMD_S_READY_SWITCH_SCENE warning;
    warning.fSceneUnit = tideSeconds;
    sendToReady(warning);
}

void FishingTable::onSceneSwitched(int32_t scene) {
    // The tide takes the players' bullets with the fish.
    for (Chair& c : chairs_) {
        c.bullets.clear();
        c.lockedFish = 0;
    }
    CMD_S_SWITCH_SCENE record;
    record.nSceneID = scene;
    record.cbTide = 1;
    sendToReady(record);
}

// ---- Sending ----

uint32_t FishingTable::readyChairs() const {
    // One bit for each chair, so a table can have at most 32. Chairs 0 and 2 ready give 5.
    uint32_t chairs = 0;
    for (uint16_t c = 0; c < chairs_.size(); ++c)
        if (chairs_[c].ready) chairs |= bit(c);
    return chairs;
}

void FishingTable::deliver(uint32_t chairs, uint16_t sub, const unsigned char* data, int size, bool reportsMoney) {
    if (chairs == 0) return;
    if (holding_) {
        // Everything the table says keeps its order behind what waits for the commit.
        held_.push_back(Held{chairs, sub, static_cast<uint16_t>(size), static_cast<uint32_t>(heldBytes_.size()),
                             reportsMoney});
        heldBytes_.insert(heldBytes_.end(), data, data + size);
        return;
    }
    for (uint16_t c = 0; c < chairs_.size(); ++c)
        if (chairs & bit(c)) host_.sendTo(c, MDM_GF_GAME_RECORDS, sub, data, size);
}

// ---- The sea's clock ----

void FishingTable::advance() {
    // The sea steps first, so the skill clocks are judged by the new step count.
    sea_.step();
    runSkillClocks();
}

void FishingTable::wake() {
    // Later players join the sea that is already running; only the first one starts it and the
    // timer.
    if (sea_.running()) return;
    sea_.start();
    nextStep_ = std::chrono::steady_clock::now() + kStep;
    armTimer();
}

void FishingTable::sleep() {
    // A timer handler already queued when the timer is cancelled carries the old number, and
    // onTimer drops it, even if the table has been woken again since.
    ++generation_;
    timer_.cancel();
    sea_.stop();
    frozen_ = false;
}

void FishingTable::armTimer() {
    timer_.expires_at(nextStep_);
    // A wait that completed just before the table went (or slept) may still run: it checks first.
    timer_.async_wait([this, life = std::weak_ptr<char>(life_), generation = generation_](const std::error_code& error) {
        if (!error && !life.expired()) onTimer(generation);
    });
}

void FishingTable::onTimer(uint64_t generation) {
    if (generation != generation_ || !sea_.running()) return;
    const auto now = std::chrono::steady_clock::now();
    // The next step is counted from the planned time, not from now, so small delays do not add up:
    // 60 ms late means three steps and then a wait of 15 ms.
    for (int n = 0; n < kMostStepsAtOnce && nextStep_ <= now; ++n) {
        step();
        nextStep_ += kStep;
    }
    // Still behind after eight steps, so the remaining delay is dropped: one second late runs 200
    // ms of sea and skips the other 800 ms.
    if (nextStep_ <= now) nextStep_ = now + kStep;
    armTimer();
}

room::TableSimulationFactory fishingTables(std::shared_ptr<const SeaAssets> assets, TableSettings settings,
                                           uint32_t roomSeed, std::shared_ptr<MatchRounds> rounds) {
    // The tables made here share the assets and the match rounds, so the tries of several tables
    // can be ranked together. Each table copies the settings and gets a seed made from the room's
    // seed and its own id.
    return [assets = std::move(assets), settings = std::move(settings), roomSeed,
            rounds = std::move(rounds)](room::TableHost& host) {
        return std::make_unique<FishingTable>(host, assets, settings, SeaRandom::tableSeed(roomSeed, host.tableId()),
                                              rounds);
    };
}

}  // namespace kelp::server::game
