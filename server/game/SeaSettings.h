// The pace of a fishing table's sea: how long a scene lasts before the tide, how the tide is
// announced and how long it sweeps, how many fish the sea holds, how often each sort of wave
// comes, and how much sea a new table simulates before its first player looks. Tests shorten the scene to see a tide at once.
#pragma once

namespace kelp::server::game {

// When one sort of wave comes: the first this long after the waves begin (when the sea starts and
// after each formation), then every minSeconds to maxSeconds (shortened by the wave density).
struct WavePace {
    bool on = true;
    double firstSeconds = 0.0;
    double minSeconds = 1.0;
    double maxSeconds = 2.0;
};

// The ordinary waves: schools of small fish, medium fish, groups behind their mark, large and
// special fish, and bosses.
struct WaveMix {
    WavePace school{true, 0.0, 1.2, 2.6};
    WavePace medium{true, 0.5, 1.8, 3.6};
    WavePace group{true, 4.0, 9.0, 16.0};
    WavePace large{true, 3.0, 8.0, 14.0};
    WavePace special{true, 6.0, 14.0, 24.0};
    // Bosses keep the players waiting a little.
    WavePace boss{true, 20.0, 50.0, 90.0};
};

struct SeaSettings {
    // A scene lasts this long (from the sea's start, or from the last switch) before the tide
    // warning.
    double scenePeriodSeconds = 240.0;
    // From the warning (141) to the switch (110): the client shows its warning 3 s and fades it
    // over 1 s.
    double tideWarningSeconds = 4.0;
    // How long the tide sweeps the old scene; sent with the warning. The formation wave follows it.
    float tideSeconds = 5.0f;
    // A formation wave gives way to the ordinary waves when its last fish has gone, or after this.
    double formationLimitSeconds = 40.0;
    // The ordinary waves skip a turn while the sea holds this many fish.
    int maxFish = 120;
    // How much more often than usual the ordinary waves come (2: twice as often, about twice the
    // fish).
    double waveDensity = 1.0;
    WaveMix waves;
    // A new sea runs this long silently, so that its first player finds fish on their way.
    double warmUpSeconds = 8.0;
};

}  // namespace kelp::server::game
