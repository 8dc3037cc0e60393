/*
 * Sums the counts of single bots into one set, condenses echo waits into a median, a 99th
 * percentile and a maximum, and prints the finished report as text or JSON. Both spreadOf
 * overloads end in the same sort and rank step, the second after dropping samples sent too early.
 * The two report functions only read a CrowdReport, so its totals, spreads and server figures must
 * be filled in before either is called. They draw on the same fields, so a figure added to one
 * usually belongs in the other too.
 */
#include "tools/bots/BotFigures.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelp::bots {

// Samples are appended, not merged in order, because spreadOf sorts its own copy later. The
// argument must be a different object: a vector may not insert a range of itself. A new counter in
// BotFigures needs a line here, or the crowd's total leaves it at zero.
void BotFigures::add(const BotFigures& o) {
    shots += o.shots;
    echoes += o.echoes;
    nets += o.nets;
    catches += o.catches;
    coinsWon += o.coinsWon;
    echoSamples.insert(echoSamples.end(), o.echoSamples.begin(), o.echoSamples.end());
    logonRefusals += o.logonRefusals;
    roomRefusals += o.roomRefusals;
    unechoedShots += o.unechoedShots;
    connectFailures += o.connectFailures;
    disconnects += o.disconnects;
    silences += o.silences;
    stalls += o.stalls;
    badRecords += o.badRecords;
    entries += o.entries;
}

// Takes the list by value because it sorts it; the caller's order stays as it was. An empty list
// returns early with zeros, since ms.back() and the rank lookup need at least one element.
Spread spreadOf(std::vector<float> ms) {
    Spread s;
    s.count = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the result is a wait that really occurred, never an average of two. With 10
    // samples p50 takes ceil(5.0) = 5, so index 4, and p99 takes ceil(9.9) = 10, so index 9, the
    // largest. Below 100 samples p99 therefore equals the maximum. The clamp keeps the rank
    // between 1 and the size, so the index stays inside the list.
    auto rank = [&](double p) {
        const size_t r = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size())));
        return static_cast<double>(ms[std::min(ms.size(), std::max<size_t>(r, 1)) - 1]);
    };
    s.p50 = rank(0.50);
    s.p99 = rank(0.99);
    s.max = ms.back();
    return s;
}

// Filters by the time the shot was sent, not the time its echo came, so a shot fired just before
// `from` is left out even if it was answered after it. When no sample qualifies the result is all
// zeros with a count of 0.
Spread spreadOf(const std::vector<EchoSample>& samples, std::chrono::steady_clock::time_point from) {
    std::vector<float> ms;
    ms.reserve(samples.size());
    for (const EchoSample& sample : samples)
        if (sample.sent >= from) ms.push_back(sample.milliseconds);
    return spreadOf(std::move(ms));
}

std::string reportText(const CrowdReport& r) {
    const BotFigures& t = r.total;
    char text[2048];
    // The arguments follow the placeholders strictly by position, so a change to the text must
    // move both together. The casts make the 64-bit counts match %llu and %lld on platforms where
    // those types are plain long.
    std::snprintf(text, sizeof text,
                  "bots: %d, playing at the end: %d, reached a table: %d (entries %llu)\n"
                  "run: %.1f s, playing: %.1f s\n"
                  "shots: %llu (%.1f per second), echoed: %llu\n"
                  "catches: %llu (%.2f per second), coins won %lld, catch requests %llu\n"
                  "shot to echo: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu shots)\n"
                  "  once the whole crowd played: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu shots)\n"
                  "refusals: %llu (logon %llu, room %llu, shots without their echo %llu)\n"
                  "disconnects: %llu (could not connect %llu, closed by the server %llu, server silent %llu, "
                  "no answer in time %llu, bad records %llu)\n",
                  r.bots, r.playingAtEnd, r.everPlayed, static_cast<unsigned long long>(t.entries), r.seconds,
                  r.playSeconds, static_cast<unsigned long long>(t.shots), r.shotsPerSecond(),
                  static_cast<unsigned long long>(t.echoes), static_cast<unsigned long long>(t.catches),
                  r.catchesPerSecond(), static_cast<long long>(t.coinsWon), static_cast<unsigned long long>(t.nets),
                  r.echo.p50, r.echo.p99, r.echo.max, r.echo.count, r.settledEcho.p50, r.settledEcho.p99,
                  r.settledEcho.max, r.settledEcho.count, static_cast<unsigned long long>(t.refusals()),
                  static_cast<unsigned long long>(t.logonRefusals), static_cast<unsigned long long>(t.roomRefusals),
                  static_cast<unsigned long long>(t.unechoedShots), static_cast<unsigned long long>(t.lostConnections()),
                  static_cast<unsigned long long>(t.connectFailures), static_cast<unsigned long long>(t.disconnects),
                  static_cast<unsigned long long>(t.silences), static_cast<unsigned long long>(t.stalls),
                  static_cast<unsigned long long>(t.badRecords));
    // Copied out here because the same buffer is written again for the lines below.
    std::string out = text;
    std::snprintf(text, sizeof text, "bots' own process: %.0f%% of a core\n", 100.0 * r.botsCpuShare);
    out += text;
    if (r.server) {
        // Memory per player is the growth since before the crowd, spread over r.bots: from 150 MB
        // to 200 MB with 100 bots gives 1024 * 50 / 100 = 512 KB. The divisor is the crowd's size,
        // not the number playing at the end, and must not be 0.
        const ServerWatch::Use& s = *r.server;
        std::snprintf(text, sizeof text,
                      "server (over %.0f s): %.1f%% of a core, %.3f%% per player; memory %.1f MB (%.1f MB before the "
                      "crowd), %.1f KB per player\n",
                      s.seconds, 100.0 * s.cpuShare, 100.0 * s.cpuShare / r.bots, s.residentMegabytes,
                      s.residentMegabytesBefore, 1024.0 * (s.residentMegabytes - s.residentMegabytesBefore) / r.bots);
        out += text;
    }
    return out;
}

std::string reportJson(const CrowdReport& r) {
    const BotFigures& t = r.total;
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    // The ordered variant keeps keys in the order they are assigned; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["bots"] = r.bots;
    j["playing_at_end"] = r.playingAtEnd;
    j["reached_a_table"] = r.everPlayed;
    j["entries"] = t.entries;
    j["seconds"] = round2(r.seconds);
    j["playing_seconds"] = round2(r.playSeconds);
    j["shots"] = t.shots;
    j["shots_per_second"] = round2(r.shotsPerSecond());
    j["echoes"] = t.echoes;
    j["catches"] = t.catches;
    j["catches_per_second"] = round2(r.catchesPerSecond());
    j["coins_won"] = t.coinsWon;
    j["catch_requests"] = t.nets;
    auto spread = [&](const Spread& s) {
        return nlohmann::ordered_json{{"p50", round2(s.p50)}, {"p99", round2(s.p99)}, {"max", round2(s.max)}, {"count", s.count}};
    };
    j["echo_ms"] = spread(r.echo);
    j["settled_echo_ms"] = spread(r.settledEcho);
    j["refusals"] = {{"total", t.refusals()},
                     {"logon", t.logonRefusals},
                     {"room", t.roomRefusals},
                     {"shots_without_echo", t.unechoedShots}};
    j["disconnects"] = {{"total", t.lostConnections()},
                        {"could_not_connect", t.connectFailures},
                        {"closed_by_server", t.disconnects},
                        {"server_silent", t.silences},
                        {"no_answer_in_time", t.stalls},
                        {"bad_records", t.badRecords}};
    j["bots_cpu_percent"] = round2(100.0 * r.botsCpuShare);
    if (r.server) {
        const ServerWatch::Use& s = *r.server;
        // The share per player is small, so it keeps three decimals instead of two: a cpuShare of
        // 0.5 over 400 bots gives 100000 * 0.5 / 400 = 125, written as 0.125 percent. The whole
        // "server" key is absent when no process was watched.
        j["server"] = {{"seconds", round2(s.seconds)},
                       {"cpu_percent", round2(100.0 * s.cpuShare)},
                       {"cpu_percent_per_player", std::round(100000.0 * s.cpuShare / r.bots) / 1000.0},
                       {"memory_mb", round2(s.residentMegabytes)},
                       {"memory_mb_before", round2(s.residentMegabytesBefore)},
                       {"memory_kb_per_player", round2(1024.0 * (s.residentMegabytes - s.residentMegabytesBefore) / r.bots)}};
    }
    return j.dump() + "\n";
}

}  // namespace kelp::bots
