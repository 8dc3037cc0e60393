// What the skills of the fishing tables cost and how long they last: the diamonds a use costs when
// the player owns none of the skill, the table shop's bomb prices, each skill's time, how long a
// started laser or bomb waits for its shot, and each bomb's blast. The lock's time is the
// economy's lock time.
#pragma once

#include <cstdint>

namespace kelp::server::game {

struct SkillSettings {
    // Diamonds a use costs when none of the skill is owned (0: not sold for diamonds).
    int32_t lockPrice = 2;
    int32_t freezePrice = 2;
    int32_t laserPrice = 10;
    int32_t lampPrice = 10;
    int32_t frenzyPrice = 3;
    // Diamonds one bomb costs at the table (607).
    int32_t smallBombPrice = 200;
    int32_t mediumBombPrice = 500;
    int32_t largeBombPrice = 2000;

    // How long the sea stands still after a freeze.
    double freezeSeconds = 5.0;
    // A started laser takes one shot within this time.
    double laserSeconds = 20.0;
    double frenzySeconds = 20.0;
    // A chair uses the same freeze or lamp again after this long.
    double freezeCooldownSeconds = 3.0;
    double lampCooldownSeconds = 1.0;
    // A started bomb's shell comes, and a fired shell reports its blast, within this time; a bomb
    // that does neither goes back into its owner's backpack.
    double bombSeconds = 12.0;
    // What a player's lag may add to a skill's time when its laser shot or lock arrives.
    double graceSeconds = 2.0;

    // Only fish paying more than this may be a bomb's target.
    int32_t bombTargetAbove = 49;
    // Each bomb takes its target and the small and medium fish this close to it.
    float smallBombRadius = 200.0f;
    float mediumBombRadius = 280.0f;
    float largeBombRadius = 360.0f;

    // The fish kind a lamp calls up.
    uint16_t lampKind = 37;
};

}  // namespace kelp::server::game
