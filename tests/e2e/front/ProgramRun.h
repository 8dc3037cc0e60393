// A program of the build run by a test: its standard output is read line by line on a thread of
// its own (so a test can wait for a line with a deadline), its standard error goes to a file,
// and a run that outlives the test is ended (SIGTERM, then SIGKILL) by the process id it has.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace e2e {

class ProgramRun {
public:
    // Starts `path` with the arguments; `stderrFile` receives its standard error (empty: dropped).
    ProgramRun(const std::string& path, std::vector<std::string> args, const std::string& stderrFile = "");
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    // The first line that contains `piece`, waiting until it comes or the deadline passes.
    bool waitForLine(const std::string& piece, std::chrono::milliseconds deadline, std::string* line = nullptr);
    // The `count`th such line (the last one found in `line`).
    bool waitForLines(const std::string& piece, int count, std::chrono::milliseconds deadline,
                      std::string* line = nullptr);
    // Waits for the program to end; its exit status, or -1 when it did not end in time (or died
    // of a signal).
    int wait(std::chrono::milliseconds deadline);
    // Asks it to end (SIGTERM).
    void terminate();
    std::vector<std::string> lines() const;
    std::string output() const;

private:
    void readOutput(int fd);

    pid_t pid_ = -1;
    int exitStatus_ = -1;
    bool ended_ = false;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;
};

// Whether a PNG is a picture worth looking at: 1280 × 720 and not one flat colour.
bool isLivelyPicture(const std::string& path, std::string* why);

}  // namespace e2e
