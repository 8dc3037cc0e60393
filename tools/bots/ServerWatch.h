// What a kelp-server process on this machine spends while the crowd plays, read from /proc: its
// CPU time (user and system) and its resident memory, noted now and then so that the report can
// give them for the part of the run it chooses, per player.
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace kelp::bots {

struct ProcessSample {
    std::chrono::steady_clock::time_point at;
    double cpuSeconds = 0.0;
    double residentMegabytes = 0.0;
};

// The process's CPU seconds so far and resident memory now; nothing when it cannot be read (gone,
// or not ours to read).
std::optional<ProcessSample> sampleProcess(pid_t pid);

class ServerWatch {
public:
    explicit ServerWatch(pid_t pid) : pid_(pid) {}

    // Notes a sample (at most one a second is kept).
    void note(std::chrono::steady_clock::time_point now);
    const std::vector<ProcessSample>& samples() const { return samples_; }

    // The share of one core the process used from `from` to its last sample, and the memory it
    // held then; nothing without two samples in that time.
    struct Use {
        double seconds = 0.0;
        double cpuShare = 0.0;
        double residentMegabytes = 0.0;
        double residentMegabytesBefore = 0.0;  // at the first sample of all: before the crowd came
    };
    std::optional<Use> useSince(std::chrono::steady_clock::time_point from) const;

private:
    pid_t pid_;
    std::vector<ProcessSample> samples_;
};

}  // namespace kelp::bots
