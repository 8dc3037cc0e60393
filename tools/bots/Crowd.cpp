/*
 * Drives the whole crowd from timers on a single event loop. run() sets the end timer and the
 * first slice, then blocks in the loop; each slice starts the bots that are due, plays its share
 * of them and arms the next. The end timer, a signal or a caller's finish() all lead to one posted
 * handler, which builds the report and stops the loop. Bot state and the report are touched on the
 * loop's thread, so they need no lock.
 */
#include "tools/bots/Crowd.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace kelp::bots {
namespace {

// The frame is cut into this many slices; a visit of the loop plays one slice of the crowd.
constexpr int kSlices = 8;
// 25000 / 8 gives 3125 microseconds; eight slices make one 25 ms frame, in which each started bot
// is ticked once.
constexpr auto kSliceEvery = std::chrono::microseconds(25000 / kSlices);
constexpr auto kSettling = std::chrono::seconds(2);

}  // namespace

Crowd::Crowd(CrowdPlan plan) : plan_(std::move(plan)), sliceTimer_(loop_), endTimer_(loop_), signals_(loop_) {
    if (plan_.serverPid > 0) server_.emplace(plan_.serverPid);
    // The clamp comes before the bots are built, and the clamped number is also what the report
    // gives as its bots.
    plan_.bots = std::clamp(plan_.bots, 1, kMostBots);
    bots_.reserve(static_cast<size_t>(plan_.bots));
    for (int i = 0; i < plan_.bots; ++i) bots_.push_back(std::make_unique<Bot>(loop_, plan_.bot, i));
}

Crowd::~Crowd() = default;

CrowdReport Crowd::run() {
    began_ = Clock::now();
    nextSlice_ = began_;
    // This sample is taken before any bot starts, so it can serve as the memory figure from before
    // the crowd.
    if (server_) server_->note(began_);
    endTimer_.expires_at(began_ + plan_.length);
    endTimer_.async_wait([this](const std::error_code& error) {
        if (!error) finish();
    });
    if (plan_.endOnSignals) {
        signals_.add(SIGINT);
        signals_.add(SIGTERM);
        signals_.async_wait([this](const std::error_code& error, int) {
            if (!error) finish();
        });
    }
    arm();
    loop_.run();
    return report_;
}

void Crowd::finish() {
    // Posting moves the work to the loop's thread, whichever thread called. over_ makes a second
    // request, such as a signal just before the end timer, do nothing.
    asio::post(loop_, [this] {
        if (over_) return;
        over_ = true;
        const Clock::time_point end = Clock::now();
        // The bots are asked whether they are playing before stop() is called on them, and all
        // against the same end time.
        report_ = report(end);
        for (auto& bot : bots_) bot->stop();
        // The stopped bots' last figures (shots that never got their echo) belong in the report.
        report_.total = BotFigures{};
        for (const auto& bot : bots_) report_.total.add(bot->figures());
        report_.echo = spreadOf(report_.total.echoSamples);
        if (report_.settledFrom != Clock::time_point{}) report_.settledEcho = spreadOf(report_.total.echoSamples, report_.settledFrom);
        if (server_) {
            server_->note(end);
            // A default time point means the crowd never settled; the server's use is then
            // measured from the start of the run.
            const Clock::time_point from = report_.settledFrom != Clock::time_point{} ? report_.settledFrom : began_;
            if (auto use = server_->useSince(from)) report_.server = *use;
        }
        rusage self{};
        if (getrusage(RUSAGE_SELF, &self) == 0 && report_.seconds > 0) {
            // User and system time of this whole process are added: 3 CPU seconds over a 10 second
            // run give a share of 0.3.
            const double cpu = static_cast<double>(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                               static_cast<double>(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
            report_.botsCpuShare = cpu / report_.seconds;
        }
        sliceTimer_.cancel();
        endTimer_.cancel();
        std::error_code ignored;
        signals_.cancel(ignored);
        loop_.stop();
    });
}

void Crowd::arm() {
    // The deadline advances from the previous deadline, not from the current time, so small delays
    // do not add up and the average pace holds.
    nextSlice_ += kSliceEvery;
    sliceTimer_.expires_at(nextSlice_);
    sliceTimer_.async_wait([this](const std::error_code& error) {
        if (!error && !over_) onSlice();
    });
}

void Crowd::onSlice() {
    // One reading serves the whole slice. With startEvery at 5 ms, bots 0, 1 and 2 have been
    // started by a slice 12 ms into the run.
    const Clock::time_point now = Clock::now();
    if (server_) server_->note(now);
    while (started_ < plan_.bots && began_ + plan_.startEvery * started_ <= now) bots_[static_cast<size_t>(started_++)]->start(now);
    // Stepping by kSlices spreads the bots evenly: slice 3 plays bots 3, 11, 19 and so on, up to
    // those already started.
    for (size_t i = static_cast<size_t>(slice_); i < static_cast<size_t>(started_); i += kSlices) bots_[i]->tick(now);
    slice_ = (slice_ + 1) % kSlices;
    // A loop that fell behind goes on from now rather than run every missed slice at once.
    if (nextSlice_ + kSliceEvery < now) nextSlice_ = now;
    arm();
}

CrowdReport Crowd::report(Clock::time_point end) const {
    CrowdReport r;
    r.bots = plan_.bots;
    r.seconds = std::chrono::duration<double>(end - began_).count();
    Clock::time_point firstPlayed{}, lastArrived{};
    for (const auto& bot : bots_) {
        if (bot->playing(end)) ++r.playingAtEnd;
        const Clock::time_point played = bot->firstPlayed();
        // A bot that never played has a default time point, which would spoil the earliest
        // arrival. One such bot also leaves settledFrom unset, since everPlayed then falls short
        // of the plan.
        if (played == Clock::time_point{}) continue;
        ++r.everPlayed;
        if (firstPlayed == Clock::time_point{} || played < firstPlayed) firstPlayed = played;
        lastArrived = std::max(lastArrived, played);
    }
    if (firstPlayed != Clock::time_point{}) r.playSeconds = std::chrono::duration<double>(end - firstPlayed).count();
    // Every arrival is news to the whole room; the crowd has settled a little after the last.
    if (r.everPlayed == plan_.bots) r.settledFrom = lastArrived + kSettling;
    return r;
}

}  // namespace kelp::bots
