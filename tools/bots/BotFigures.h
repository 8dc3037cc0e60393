// What the bots count as they play, and the crowd's report made of it: shots and catches per
// second, shot-to-echo latency (p50 / p99 / max), refusals and disconnects by kind, and how many
// bots were playing when the run ended; printed as text or as one JSON object.
#pragma once

#include "tools/bots/ServerWatch.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::bots {

// One shot's wait for its echo.
struct EchoSample {
    std::chrono::steady_clock::time_point sent;
    float milliseconds = 0.0f;
};

// One bot's counts; the crowd's are their sums.
struct BotFigures {
    uint64_t shots = 0;           // shots fired (501)
    uint64_t echoes = 0;          // own shots the table echoed (104)
    uint64_t nets = 0;            // catch requests sent (503)
    uint64_t catches = 0;         // catch records paying this bot (106)
    int64_t coinsWon = 0;
    std::vector<EchoSample> echoSamples;  // per echoed shot

    // Refusals: the server said no.
    uint64_t logonRefusals = 0;     // plaza logon (1/101) after the registration gave way
    uint64_t roomRefusals = 0;      // room logon (1/101), room requests (3/103), no room server
    uint64_t unechoedShots = 0;     // shots the table answered with something else than their echo
    // Disconnects the bots did not cause.
    uint64_t connectFailures = 0;   // a connection that could not be made
    uint64_t disconnects = 0;       // the server closed or reset a connection in use
    uint64_t silences = 0;          // the room server went quiet for too long
    uint64_t stalls = 0;            // a step of the way in that got no answer in time
    uint64_t badRecords = 0;        // a record of a size the client refuses (the client would close)
    uint64_t entries = 0;           // times the bot reached a table and played

    void add(const BotFigures& other);
    uint64_t refusals() const { return logonRefusals + roomRefusals + unechoedShots; }
    uint64_t lostConnections() const { return connectFailures + disconnects + silences + stalls + badRecords; }
};

// Figures of a list of durations, in milliseconds (nearest rank).
struct Spread {
    size_t count = 0;
    double p50 = 0.0, p99 = 0.0, max = 0.0;
};
Spread spreadOf(std::vector<float> milliseconds);
// The waits of the shots sent at or after `from`.
Spread spreadOf(const std::vector<EchoSample>& samples, std::chrono::steady_clock::time_point from = {});

struct CrowdReport {
    int bots = 0;
    double seconds = 0.0;         // the whole run
    double playSeconds = 0.0;     // from the first bot playing to the end: the rates' time
    int playingAtEnd = 0;         // bots seated and shooting when the run ended
    int everPlayed = 0;           // bots that reached a table at least once
    BotFigures total;
    Spread echo;         // every shot of the run
    Spread settledEcho;  // the shots once the whole crowd had been playing a while (nothing when it never was)
    std::chrono::steady_clock::time_point settledFrom{};
    // The server process over the same part of the run (when it was watched).
    std::optional<ServerWatch::Use> server;
    double botsCpuShare = 0.0;  // the bots' own process, of one core, over the run

    double shotsPerSecond() const { return playSeconds > 0 ? static_cast<double>(total.shots) / playSeconds : 0.0; }
    double catchesPerSecond() const { return playSeconds > 0 ? static_cast<double>(total.catches) / playSeconds : 0.0; }
};

std::string reportText(const CrowdReport& report);
std::string reportJson(const CrowdReport& report);

}  // namespace kelp::bots
