// The skills' fixed data, shared by the game logic and the screens: each skill's notice picture
// and cannon circle shown when it starts (and how long the circle turns), the skill menu's
// cooldown, and the diamonds a use costs when the player owns none.
#pragma once

#include "game/protocol/ShotRecords.h"
#include "game/protocol/SkillRecords.h"

namespace kelp {

struct SkillInfo {
    int id;
    const char* notice;    // shown at the centre, then flying to the cannon
    const char* circle;    // turning on the cannon
    float circleSeconds;
    float cooldownSeconds;  // the skill menu's, 0 for the bombs (the bomb panel's own)
    int price;              // diamonds a use costs when none is owned, 0: not sold so
};

// The skill's data, or null for an id that is not a skill.
const SkillInfo* FindSkill(int skillId);
inline bool IsBombSkill(int skillId) { return skillId >= kSkillBombSmall && skillId <= kSkillBombLarge; }
// The diamond price of a use (0 for the bombs and any other id).
int SkillPrice(int skillId);

}  // namespace kelp
