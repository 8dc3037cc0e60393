/*
 * Keeps the skills in one constant array and searches it by id from the front; the price lookup
 * uses the same search, so an unknown id turns from null into a price of 0.
 */
#include "game/skills/SkillTable.h"

namespace kelp {

namespace {

constexpr SkillInfo kSkills[] = {
    {kSkillLock, "lock_notice.png", "se_circle_lock.png", 15.0f, 15.0f, 2},
    {kSkillFreeze, "frozen_notice.png", "se_eddy.png", 3.0f, 3.0f, 2},
    {kSkillLaser, "laser_notice.png", "se_circle_laser.png", 3.0f, 20.0f, 10},
    {kSkillLamp, "ald_notice.png", "se_blue.png", 3.0f, 1.0f, 10},
    {kSkillBombSmall, "bomb_notice.png", "se_circle_bomb.png", 3.0f, 0.0f, 0},
    {kSkillBombMedium, "bomb_notice.png", "se_circle_bomb.png", 3.0f, 0.0f, 0},
    {kSkillBombLarge, "bomb_notice.png", "se_circle_bomb.png", 3.0f, 0.0f, 0},
    {kSkillFrenzy, "crazy_notice.png", "se_circle_crazy.png", 20.0f, 20.0f, 3},
};

}  // namespace

// The result points into static storage, so it stays valid and must not be freed.
const SkillInfo* FindSkill(int skillId) {
    for (const SkillInfo& skill : kSkills)
        if (skill.id == skillId) return &skill;
    return nullptr;
}

int SkillPrice(int skillId) {
    const SkillInfo* skill = FindSkill(skillId);
    return skill ? skill->price : 0;
}

}  // namespace kelp
