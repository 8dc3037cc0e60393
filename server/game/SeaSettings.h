// The pace of a fishing table's sea: how long a scene lasts before the tide, how the tide is
// announced and how long it sweeps, how many fish the sea holds, and how much sea a new table
// simulates before its first player looks. Tests shorten the scene to see a tide at once.
#pragma once

namespace kelp::server::game {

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
    // A new sea runs this long silently, so that its first player finds fish on their way.
    double warmUpSeconds = 8.0;
};

}  // namespace kelp::server::game
