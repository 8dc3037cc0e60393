/*
 * Samples a process's CPU time and resident memory from Linux's /proc and works out its use over a
 * stretch of time. note() is called often and keeps samples in time order; useSince() then
 * compares the first one at or after a given moment with the last.
 */
#include "tools/bots/ServerWatch.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kelp::bots {

std::optional<ProcessSample> sampleProcess(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name may hold spaces: the fields after it start after its closing parenthesis.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skipping two characters passes the parenthesis and the space: in "42 (my app) S 1" the rest
    // begins at S, field 3.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 3 … 15 of the line; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) utime = std::stod(field);
        if (n == 15) stime = std::stod(field);
    }
    // The stream fails if the line ends before field 15, so a short line gives no sample rather
    // than zero times.
    if (!fields) return std::nullopt;
    ProcessSample sample;
    sample.at = std::chrono::steady_clock::now();
    // The kernel counts in clock ticks: 250 ticks at 100 a second are 2.5 seconds.
    sample.cpuSeconds = (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream status(base + "/status");
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) sample.residentMegabytes = std::stod(line.substr(6)) / 1024.0;
    return sample;
}

void ServerWatch::note(std::chrono::steady_clock::time_point now) {
    // A call that comes too early returns before /proc is read, so calling this on every slice
    // costs little.
    if (!samples_.empty() && now - samples_.back().at < std::chrono::seconds(1)) return;
    if (auto sample = sampleProcess(pid_)) samples_.push_back(*sample);
}

std::optional<ServerWatch::Use> ServerWatch::useSince(std::chrono::steady_clock::time_point from) const {
    const ProcessSample* first = nullptr;
    for (const ProcessSample& s : samples_)
        if (s.at >= from) {
            first = &s;
            break;
        }
    // A single sample has nothing to be compared with.
    if (first == nullptr || first == &samples_.back()) return std::nullopt;
    const ProcessSample& last = samples_.back();
    Use use;
    use.seconds = std::chrono::duration<double>(last.at - first->at).count();
    // From 2 to 5 CPU seconds over 6 seconds gives 0.5. Several busy threads can take it above 1.
    use.cpuShare = use.seconds > 0 ? (last.cpuSeconds - first->cpuSeconds) / use.seconds : 0.0;
    use.residentMegabytes = last.residentMegabytes;
    use.residentMegabytesBefore = samples_.front().residentMegabytes;
    return use;
}

}  // namespace kelp::bots
