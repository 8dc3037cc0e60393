// The skills on the cannons: when a chair's skill starts, its notice picture flies from the
// centre of the screen to that chair's muzzle, and the skill's circle turns on the cannon for the
// skill's seconds; a circle cancelled early turns three more times and goes.
#include "game/scene/CannonLayerEx.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/scene/CannonNode.h"
#include "game/skills/SkillTable.h"

namespace kelp {

namespace {

constexpr int kNoticeZ = 2000;
constexpr int kCircleZ = 10;
constexpr float kTurnSeconds = 1.0f;  // a circle turns once a second

}  // namespace

void CannonLayerEx::onSkillState(int chair, int skillId) {
    CannonNode* cannon = cannonOf(chair);
    const SkillInfo* skill = FindSkill(skillId);
    if (cannon == nullptr || skill == nullptr) return;

    const SPoint muzzle = getCannonPos(chair, true);
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        engine::Sprite* notice = engine::Sprite::createWithSpriteFrameName(skill->notice);
        notice->setPosition(640, 360);
        notice->setScale(2.0f);
        running->addChild(notice, kNoticeZ);
        notice->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.5f, {muzzle.x, 720.0f - muzzle.y}), engine::ScaleTo::create(0.5f, 1.0f)),
            engine::DelayTime::create(0.5f), engine::RemoveSelf::create()));
    }

    // A skill started again replaces its circle.
    cannon->removeChildByTag(skillId);
    engine::Sprite* circle = engine::Sprite::createWithSpriteFrameName(skill->circle);
    const SPoint pivot = getCannonPos(chair, false);
    circle->setPosition(cannon->convertToNodeSpace({pivot.x, 720.0f - pivot.y}));
    cannon->addChild(circle, kCircleZ, skillId);
    const auto turns = static_cast<unsigned>(skill->circleSeconds / kTurnSeconds + 0.5f);
    circle->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::RotateBy::create(kTurnSeconds, 360.0f), turns), engine::RemoveSelf::create()));
}

void CannonLayerEx::cancleSkillState(int chair, int skillId) {
    CannonNode* cannon = cannonOf(chair);
    engine::Node* circle = cannon ? cannon->getChildByTag(skillId) : nullptr;
    if (circle == nullptr) return;
    circle->stopAllActions();
    circle->runAction(engine::Sequence::create(engine::Repeat::create(engine::RotateBy::create(kTurnSeconds, 360.0f), 3),
                                               engine::RemoveSelf::create()));
}

}  // namespace kelp
