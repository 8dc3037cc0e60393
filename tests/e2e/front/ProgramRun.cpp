/*
 * Starts a program as a child process, gathers its standard output line by line, and judges
 * whether a picture file shows a drawn screen. The constructor spawns the child with its output on
 * a pipe, and a reader thread moves that output into a list under a mutex. The line waits scan
 * this list and sleep on a condition variable until more arrives or the pipe closes. Reaping the
 * child is separate: its exit status is kept, so later waits return it again.
 */
#include "ProgramRun.h"

#include "engine/resources/Image.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

ProgramRun::ProgramRun(const std::string& path, std::vector<std::string> args, const std::string& stderrFile) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.empty() ? "/dev/null" : stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child drops its copy of the read end. The parent likewise closes the write end after the
    // spawn, or the reader would never see end of file.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (pid_ <= 0) {
        ::close(out[0]);
        return;
    }
    reader_ = std::thread([this, fd = out[0]] { readOutput(fd); });
}

ProgramRun::~ProgramRun() {
    // The child must be gone before the join, since the reader returns only once the pipe's write
    // end is closed.
    if (pid_ > 0 && !ended_) {
        terminate();
        // A child ended by a signal also gives -1, so ended_ tells whether it is already reaped
        // and its pid no longer ours to kill.
        if (wait(std::chrono::seconds(10)) == -1 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    if (reader_.joinable()) reader_.join();
}

void ProgramRun::readOutput(int fd) {
    // Holds an unfinished line between reads: "ab" then "c\nd" stores "abc" and keeps "d".
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<size_t>(n));
        std::lock_guard lock(mutex_);
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines_.push_back(pending.substr(0, end));
        changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    if (!pending.empty()) lines_.push_back(pending);
    outputClosed_ = true;
    changed_.notify_all();
}

bool ProgramRun::waitForLine(const std::string& piece, std::chrono::milliseconds deadline, std::string* line) {
    return waitForLines(piece, 1, deadline, line);
}

bool ProgramRun::waitForLines(const std::string& piece, int count, std::chrono::milliseconds deadline, std::string* line) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + deadline;
    // Counts from the first line ever stored, so output from before the call matches too; each
    // line is looked at once.
    size_t seen = 0;
    int found = 0;
    for (;;) {
        for (; seen < lines_.size(); ++seen) {
            if (lines_[seen].find(piece) == std::string::npos) continue;
            if (line) *line = lines_[seen];
            if (++found >= count) return true;
        }
        // Checked only after the scan, so the last lines still count when the output has closed.
        if (outputClosed_) return false;
        // On a timeout, lines that came in meanwhile get one more scan.
        if (changed_.wait_until(lock, until) == std::cv_status::timeout && seen == lines_.size()) return false;
    }
}

int ProgramRun::wait(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return -1;
    if (ended_) return exitStatus_;
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitStatus_;
        }
        if (std::chrono::steady_clock::now() >= until) return -1;
        // Sleeps up to 20 ms between polls; new output may wake it sooner.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

void ProgramRun::terminate() {
    if (pid_ > 0 && !ended_) ::kill(pid_, SIGTERM);
}

std::vector<std::string> ProgramRun::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ProgramRun::output() const {
    std::string all;
    for (const auto& l : lines()) all += l + "\n";
    return all;
}

bool isLivelyPicture(const std::string& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    if (bytes.empty() || !engine::decodeImage(bytes.data(), bytes.size(), image)) {
        if (why) *why = "not a picture";
        return false;
    }
    if (image.width != 1280 || image.height != 720) {
        if (why) *why = "size " + std::to_string(image.width) + "x" + std::to_string(image.height);
        return false;
    }
    // A screen drawn at all has many colours; a blank or one-colour frame has a handful.
    std::set<uint32_t> colours;
    // Every eighth pixel each way gives 160 x 90 = 14400 samples.
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8) colours.insert(image.pixelAt(x, y));
    if (colours.size() < 64) {
        if (why) *why = std::to_string(colours.size()) + " colours";
        return false;
    }
    return true;
}

}  // namespace e2e
