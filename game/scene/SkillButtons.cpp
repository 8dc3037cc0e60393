// The skill menu's buttons at work: a tap uses a skill (or opens the bomb panel, or asks to leave),
// and a skill the server started runs its cooldown on its button, holds the skills it excludes for
// as long, sets its flag on the scene and clears it when the cooldown ends.
#include "game/scene/MenuLayers.h"

#include "engine/actions/Actions.h"
#include "engine/actions/ProgressActions.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "game/scene/BombNode.h"
#include "game/scene/EffectParts.h"
#include "game/scene/GameScene.h"
#include "game/scene/IGameController.h"
#include "game/skills/SkillTable.h"

namespace kelp {

namespace {

GameScene* gameScene() {
    IGameController* game = GameController();
    return game ? game->GetGameScene() : nullptr;
}

}  // namespace

void RightMenuLayer::onSkillClick(int tag) {
    playEffect("click");
    if (tag == kReturnButtonTag) {
        askBackToHall();
        return;
    }
    if (tag == kBombButtonTag) {
        if (bombPanel_) bombPanel_->onShowOrHide();
        return;
    }
    if (FindSkill(tag) == nullptr) return;
    selected_ = tag;
    if (IGameController* game = GameController()) game->onStartSkill(tag);
}

void RightMenuLayer::runTimer(int tag, float seconds, std::function<void()> done) {
    engine::ProgressTimer* timer = timerOf(tag);
    if (timer == nullptr) {
        if (done) done();
        return;
    }
    timer->stopAllActions();
    timer->setPercentage(0);
    timer->runAction(engine::Sequence::create(engine::ProgressFromTo::create(seconds, 0, 100),
                                              engine::CallFunc::create([timer, done = std::move(done)] {
                                                  timer->setPercentage(0);
                                                  if (done) done();
                                              })));
}

void RightMenuLayer::onSkillStart(int skillId) {
    enableButton(skillId);
    // The count goes down at the start, except the laser's, which goes down when it is fired.
    int shown = 0;
    if (tagUserItemStock* entry = entryOf(skillId); entry && entry->lCount > 0) {
        if (skillId != kSkillLaser) --entry->lCount;
        shown = entry->lCount;
    }
    GameScene* scene = gameScene();
    auto hold = [this](std::initializer_list<int> tags, float seconds) {
        for (int tag : tags) {
            disableButton(tag);
            runTimer(tag, seconds);
        }
    };
    const SkillInfo* skill = FindSkill(skillId);
    const float cooldown = skill ? skill->cooldownSeconds : 0.0f;
    switch (skillId) {
        case kSkillLock:
            showCount(skillId, shown);
            hold({kSkillFrenzy, kSkillLaser}, cooldown);
            if (scene) scene->setLockMode(true);
            break;
        case kSkillFreeze:
        case kSkillLamp: showCount(skillId, shown); break;
        case kSkillLaser:
            hold({kSkillFrenzy, kSkillLock}, cooldown);
            if (scene) scene->setLaserReady(true);
            break;
        case kSkillFrenzy:
            showCount(skillId, shown);
            hold({kSkillLaser, kSkillLock}, cooldown);
            if (scene) scene->setSpreadFire(true);
            break;
        default: return;  // not a skill of the menu
    }
    runTimer(skillId, cooldown, [this, skillId] { endSkill(skillId); });
}

void RightMenuLayer::endSkill(int skillId) {
    GameScene* scene = gameScene();
    IGameController* game = GameController();
    switch (skillId) {
        case kSkillLock:
            if (scene) scene->setLockMode(false);
            if (game) {
                game->onStopAutoFire();
                game->clearLockFishByChairID(game->GetMeChairID());
            }
            break;
        case kSkillLaser:
            if (scene) scene->setLaserReady(false);
            break;
        case kSkillFrenzy:
            if (scene) scene->setSpreadFire(false);
            break;
        default: enableButton(skillId); return;
    }
    for (int tag : {kSkillLock, kSkillLaser, kSkillFrenzy}) enableButton(tag);
}

}  // namespace kelp
