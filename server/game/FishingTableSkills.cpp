// The skills of a fishing table: a use paid with an item or diamonds and started for the whole
// table, the effects each skill has on the table (locks that count, a sea that stands still, a
// lamp's fish, a laser's one ray, bombs with their shells and blasts), the table's bomb shop, and
// the clocks that end a freeze and give back a bomb that never went off.
#include "server/game/FishingTable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kelp::server::game {
namespace {

// The refusal codes the players' screens know (206).
constexpr int32_t kStillRunning = 2;
constexpr int32_t kNotNow = 3;
constexpr int32_t kNoDiamonds = 4;

// What a room allows: every skill in a fishing room, lock and freeze in a match, none in a PK game.
constexpr int32_t kMatchRoom = 0;
constexpr int32_t kPkRoom = 2;

// The answers to a purchase (211).
constexpr int32_t kBought = 0;
constexpr int32_t kBuyRefused = 3;

bool isBomb(int32_t skill) { return skill >= kSkillBombSmall && skill <= kSkillBombLarge; }

// Lock, laser and frenzy exclude each other while one of them runs.
bool excludes(int32_t skill, int32_t other) {
    auto exclusive = [](int32_t s) { return s == kSkillLock || s == kSkillLaser || s == kSkillFrenzy; };
    return skill != other && exclusive(skill) && exclusive(other);
}

// The code that gives a refused bomb back on the owner's screen.
int32_t giveBackCode(int32_t bomb) {
    switch (bomb) {
        case kSkillBombLarge: return 8;
        case kSkillBombMedium: return 9;
        default: return 10;
    }
}

int32_t usePrice(const SkillSettings& skills, int32_t skill) {
    switch (skill) {
        case kSkillLock: return skills.lockPrice;
        case kSkillFreeze: return skills.freezePrice;
        case kSkillLaser: return skills.laserPrice;
        case kSkillLamp: return skills.lampPrice;
        case kSkillFrenzy: return skills.frenzyPrice;
        default: return 0;
    }
}

int32_t shopPrice(const SkillSettings& skills, int32_t skill) {
    switch (skill) {
        case kSkillBombSmall: return skills.smallBombPrice;
        case kSkillBombMedium: return skills.mediumBombPrice;
        case kSkillBombLarge: return skills.largeBombPrice;
        default: return usePrice(skills, skill);
    }
}

float blastRadius(const SkillSettings& skills, int32_t bomb) {
    switch (bomb) {
        case kSkillBombLarge: return skills.largeBombRadius;
        case kSkillBombMedium: return skills.mediumBombRadius;
        default: return skills.smallBombRadius;
    }
}

bool known(int32_t skill) {
    return skill == kSkillLock || skill == kSkillFreeze || skill == kSkillLaser || skill == kSkillLamp ||
           skill == kSkillFrenzy || isBomb(skill);
}

}  // namespace

uint64_t FishingTable::stepsOf(double seconds) const {
    return seconds <= 0.0 ? 0 : static_cast<uint64_t>(std::llround(seconds / Sea::kStepSeconds));
}

bool FishingTable::skillRunning(uint16_t chair, int32_t skill) const {
    const Chair& c = chairs_.at(chair);
    const auto it = c.skillEnds.find(skill);
    return it != c.skillEnds.end() && sea_.steps() < it->second;
}

void FishingTable::advanceGuide(uint16_t chair, int32_t skill) {
    // The guide's steps: freeze, lamp, lock, frenzy, laser, a bomb; then it is done.
    static constexpr int32_t kSteps[] = {kSkillFreeze, kSkillLamp, kSkillLock, kSkillFrenzy, kSkillLaser};
    const Account* player = host_.player(chair);
    if (!player) return;
    const uint32_t stage = player->guideStage;
    const bool atStep = stage < std::size(kSteps) ? kSteps[stage] == skill : stage == std::size(kSteps) && isBomb(skill);
    if (!atStep || !host_.saveGuideStage(chair, stage + 1)) return;
    holding_ = true;
    sendTo(chair, CMD_S_NEXT_GUIDE_ID{static_cast<int32_t>(stage + 1)}, true);
}

void FishingTable::failSkill(uint16_t chair, int32_t code) { sendTo(chair, CMD_S_SKILL_FAIL{code}); }

// ---- Using a skill ----

void FishingTable::onUseSkill(uint16_t chair, const CMD_C_USE_SKILL& use) {
    if (!chairs_[chair].ready) return refuse(chair, Refusal::NotPlaying, "a skill before the game started");
    if (use.wChairID != chair) return refuse(chair, Refusal::WrongChair, "a skill naming another chair");
    const int32_t skill = use.nSkillID;
    if (!known(skill)) {
        refuse(chair, Refusal::BadSkill, "a skill the table does not have");
        return failSkill(chair, kNotNow);
    }
    const int32_t roomType = host_.room().info.roomType;
    const bool allowed = roomType != kPkRoom && (roomType != kMatchRoom || skill == kSkillLock || skill == kSkillFreeze);
    if (!allowed) return failSkill(chair, kNotNow);
    if (isBomb(skill)) return useBomb(chair, use);

    for (const auto& [other, ends] : chairs_[chair].skillEnds)
        if ((other == skill || excludes(skill, other)) && sea_.steps() < ends) return failSkill(chair, kStillRunning);
    if (const int32_t refused = payForSkill(chair, skill)) return failSkill(chair, refused);
    startSkill(chair, skill, 0);
}

int32_t FishingTable::payForSkill(uint16_t chair, int32_t skill) {
    int64_t left = 0;
    if (host_.changeItem(chair, skill, -1, "skill", left)) {
        holding_ = true;
        return 0;
    }
    const int32_t price = usePrice(settings_.skills, skill);
    if (price <= 0) return kNotNow;
    const Account* player = host_.player(chair);
    if (!player || player->diamond < price || !host_.applyMoney(chair, 0, -int64_t{price}, "skill")) return kNoDiamonds;
    holding_ = true;
    sendDiamonds(chair);
    return 0;
}

void FishingTable::startSkill(uint16_t chair, int32_t skill, int32_t target) {
    Chair& c = chairs_[chair];
    const SkillSettings& skills = settings_.skills;
    CMD_S_SKILL_START start;
    start.wChairID = chair;
    start.nSkillID = skill;
    start.nTarget = target;
    sendToReady(start, true);
    advanceGuide(chair, skill);

    const uint64_t now = sea_.steps();
    switch (skill) {
        case kSkillLock: c.skillEnds[skill] = now + stepsOf(settings_.economy.lockSeconds); break;
        case kSkillLaser:
            c.skillEnds[skill] = now + stepsOf(skills.laserSeconds);
            c.laserCharged = true;
            break;
        case kSkillFrenzy: c.skillEnds[skill] = now + stepsOf(skills.frenzySeconds); break;
        case kSkillLamp:
            c.skillEnds[skill] = now + stepsOf(skills.lampCooldownSeconds);
            sea_.summon(skills.lampKind);  // told to the table as any new fish
            break;
        case kSkillFreeze: {
            c.skillEnds[skill] = now + stepsOf(skills.freezeCooldownSeconds);
            // A second freeze while the sea stands still makes it stand longer.
            frozenUntil_ = std::max(frozenUntil_, now + stepsOf(skills.freezeSeconds));
            if (frozen_) break;
            frozen_ = true;
            sea_.pauseFish(true);
            sendToReady(CMD_S_PAUSE_FISH{1});
            break;
        }
        default: break;
    }
}

// A bomb names its target: a fish worth a bomb that swims now. The bomb is taken from the
// backpack at once; its shell's shot and blast follow from the owner's screen.
void FishingTable::useBomb(uint16_t chair, const CMD_C_USE_SKILL& use) {
    const SkillSettings& skills = settings_.skills;
    const uint32_t target = static_cast<uint32_t>(use.nTargetFishID);
    const CFish* fish = sea_.find(target);
    if (!fish || fish->GetMultiple() <= skills.bombTargetAbove) return failSkill(chair, kNotNow);
    int64_t left = 0;
    if (!host_.changeItem(chair, use.nSkillID, -1, "bomb", left)) return failSkill(chair, kNotNow);
    holding_ = true;
    chairs_[chair].bombs.push_back({use.nSkillID, target, 0, sea_.steps() + stepsOf(skills.bombSeconds)});
    startSkill(chair, use.nSkillID, use.nTargetFishID);
}

void FishingTable::giveBombBack(uint16_t chair, int32_t skill, bool tell) {
    int64_t count = 0;
    if (!host_.changeItem(chair, skill, 1, "bomb back", count)) return;
    holding_ = true;
    if (tell) sendTo(chair, CMD_S_SKILL_FAIL{giveBackCode(skill)}, true);
}

// ---- Skill shots ----

bool FishingTable::takeSkillShot(uint16_t chair, const CMD_C_FIRE& shot) {
    Chair& c = chairs_[chair];
    const uint64_t now = sea_.steps();
    if (shot.nSkillID == kSkillLaser) {
        const auto started = c.skillEnds.find(kSkillLaser);
        if (!c.laserCharged || started == c.skillEnds.end() ||
            now > started->second + stepsOf(settings_.skills.graceSeconds))
            return false;
        c.laserCharged = false;
        return true;
    }
    const uint32_t target = static_cast<uint32_t>(shot.nSkillParam);
    for (PendingBomb& bomb : c.bombs) {
        if (bomb.shell != 0 || bomb.skill != shot.nSkillID || bomb.target != target) continue;
        bomb.shell = shot.dwBulletID;
        bomb.expires = now + stepsOf(settings_.skills.bombSeconds);
        return true;
    }
    return false;
}

// The laser takes what its ray meets, each fish drawn as if the shot named it alone.
void FishingTable::onLaserCatch(uint16_t chair, const CMD_C_CATCH_FISH& request, const FlyingBullet& laser) {
    const BulletReach reach = BulletReach::ray(laser.from, laser.angle, settings_.economy);
    const CatchClaims claims = judgeClaims(sea_, request, reach);
    if (claims.dead > 0) refuse(chair, Refusal::DeadFish, "a catch naming a fish the sea does not have");
    if (claims.far > 0) refuse(chair, Refusal::FarFish, "a catch naming a fish far from the bullet");
    for (int i = 0; i < claims.count; ++i) {
        std::optional<Catch> caught = drawCatch(sea_, claims.targets[i], 1, luck_, settings_.economy);
        if (caught) pay(chair, *caught, laser);
    }
}

// A shell's blast takes its target and the small fish around it; a target gone meanwhile gives
// the bomb back.
void FishingTable::onShellCatch(uint16_t chair, const FlyingBullet& shell) {
    Chair& c = chairs_[chair];
    const auto bomb = std::find_if(c.bombs.begin(), c.bombs.end(),
                                   [&](const PendingBomb& b) { return b.shell == shell.id; });
    if (bomb == c.bombs.end()) return refuse(chair, Refusal::ForeignShell, "a blast of a shell no bomb fired");
    const PendingBomb fired = *bomb;
    c.bombs.erase(bomb);
    const CFish* target = sea_.find(fired.target);
    if (!target) return giveBombBack(chair, fired.skill, true);
    const WorldPoint centre{target->GetX(), target->GetY()};
    const Catch around = takeAround(sea_, centre, blastRadius(settings_.skills, fired.skill), fired.target);
    if (std::optional<Catch> hit = takeCatch(sea_, {fired.target, false}, settings_.economy)) pay(chair, *hit, shell);
    // The fish around die on the players' screens as a list with equal shares.
    if (around.multiple > 0) pay(chair, around, shell);
}

// ---- The table's shop ----

void FishingTable::onBuySkill(uint16_t chair, const CMD_C_BUY_SKILL& buy) {
    if (!chairs_[chair].ready) return refuse(chair, Refusal::NotPlaying, "a purchase before the game started");
    if (buy.wChairID != chair) return refuse(chair, Refusal::WrongChair, "a purchase naming another chair");
    const int32_t price = known(buy.nSkillID) ? shopPrice(settings_.skills, buy.nSkillID) : 0;
    if (price <= 0) return refuse(chair, Refusal::BadSkill, "a purchase of an item the table does not sell");
    const Account* player = host_.player(chair);
    int64_t count = 0;
    // The item and the diamonds it costs go in the same turn: both, or neither.
    if (!player || player->diamond < price || !host_.applyMoney(chair, 0, -int64_t{price}, "buy skill") ||
        !host_.changeItem(chair, buy.nSkillID, 1, "buy skill", count))
        return sendTo(chair, CMD_S_SKILL_NUM{kBuyRefused, buy.nSkillID, 0});
    holding_ = true;
    // The count bought: the screen adds it to what it shows.
    sendTo(chair, CMD_S_SKILL_NUM{kBought, buy.nSkillID, 1}, true);
    sendDiamonds(chair);
}

void FishingTable::sendDiamonds(uint16_t chair) {
    const Account* player = host_.player(chair);
    if (!player) return;
    CMD_S_UPDATE_USER_DIAMOND diamonds;
    diamonds.wChairID = chair;
    diamonds.lDiamond = player->diamond;
    sendToReady(diamonds, true);
}

// ---- Clocks ----

void FishingTable::runSkillClocks() {
    const uint64_t now = sea_.steps();
    if (frozen_ && now >= frozenUntil_) {
        frozen_ = false;
        sea_.pauseFish(false);
        sendToReady(CMD_S_PAUSE_FISH{0});
    }
    for (uint16_t chair = 0; chair < chairs_.size(); ++chair) {
        std::vector<PendingBomb>& bombs = chairs_[chair].bombs;
        if (bombs.empty()) continue;
        // Its owner's screen never set it off (a shell that missed, a shot refused): nothing was
        // counted down there, and nothing is here.
        for (const PendingBomb& bomb : bombs)
            if (now >= bomb.expires) giveBombBack(chair, bomb.skill, false);
        std::erase_if(bombs, [now](const PendingBomb& bomb) { return now >= bomb.expires; });
    }
}

}  // namespace kelp::server::game
