// The economy of the fishing tables in one place, with defaults (a configuration file can fill
// it later): what catches pay back, where levels come from and how experience grows, how the
// cannon's barrels follow its multiple, how far from a bullet the fish it names may be, and the
// weapon shop's cannons.
#pragma once

#include "kelp/BuildSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelp::server::game {

// A cannon of the weapon shop (a weapon is a cannon type) and its price in diamonds.
struct WeaponOffer {
    uint32_t weapon = 0;
    uint32_t diamond = 0;
};

struct EconomySettings {
    // The share of the coins fired that catches pay back on average: each fish or group a catch
    // request names is taken with chance returnRate ÷ (what it pays in bullet multiples × the
    // number of fish the request names), at most 1.
    double returnRate = 0.95;
    // The player levels: "level", "needExp", "gainGold", "gainDiamond" per row.
    std::string levelTableFile = std::string(build::kAuthoredAssetsDir) + "/user_levelup.plist";
    // Experience a shot brings per coin it costs.
    int64_t experiencePerCoin = 1;
    // A cannon has two barrels, three from this multiple on, four from the next.
    int32_t threeBarrelsFrom = 50;
    int32_t fourBarrelsFrom = 500;

    // A fish a catch names must come this close (beyond its own box and the net) to where the
    // bullet may be: the players' sea lags the server's by their latency.
    float netTolerance = 120.0f;
    // The bullet's age as the server counts it may differ from the shooter's by this much.
    double flightWindowSeconds = 0.3;
    // Bullets a chair may have flying; beyond this the oldest is forgotten.
    int maxBulletsInFlight = 300;
    // A lock makes the chair's new bullets home on its fish this long (the lock skill's time).
    double lockSeconds = 15.0;

    // The electric fish's lightning and the ring fish take the small and medium fish within
    // these distances of them.
    float electricRadius = 300.0f;
    float ringRadius = 360.0f;

    // Now and then a taken fish drops one of these items (skill items) for its catcher: this
    // many times in a hundred, and bigDropPercent for a catch paying bigDropMultiple or more.
    std::vector<int32_t> dropItems = {1000, 1001, 1002, 1004, 1005, 1006, 1013};
    int dropPercent = 2;
    int bigDropPercent = 25;
    int64_t bigDropMultiple = 100;

    // The cannons the weapon shop sells, once each and for good (types 1 … 8; the plain cannon 0
    // is everybody's, the energy cannon 9 nobody's).
    std::vector<WeaponOffer> weapons = {{1, 50},  {2, 100}, {3, 150}, {4, 200},
                                        {5, 300}, {6, 400}, {7, 500}, {8, 600}};
};

}  // namespace kelp::server::game
