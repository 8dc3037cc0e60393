/*
 * Keeps the shared table of which process serves which room, and reads it back. RoomHeartbeat
 * writes it: one transaction per tick beats, claims or takes over its rooms, and held_ remembers
 * the outcome by room index. RoomDirectory reads it and rebuilds live_ from the rows that are not
 * silent. Both judge silence through a BeatWatch, and both rearm a timer whose handler first looks
 * at a shared flag, so stop() or destruction ends the chain.
 */
#include "server/host/RoomRegistry.h"

#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"

#include <openssl/rand.h>
#include <unistd.h>

namespace kelp::server {

int64_t BeatWatch::silentFor(const RoomServerRow& row, int64_t nowMs, int64_t firstSilenceMs) {
    auto [it, first] = seen_.try_emplace(row.roomKey);
    Seen& seen = it->second;
    // Backdates a row never seen before. At 10000 with a first silence of 3000 movedMs becomes
    // 7000, so the answer is 3000, which the directory already counts as stale; with 0 the answer
    // is 0.
    if (first) {
        seen = {row.process, row.beats, nowMs - firstSilenceMs};
    } else if (seen.process != row.process || seen.beats != row.beats) {
        // A new process counts as movement too, since its beat count may happen to equal the old
        // one's.
        seen = {row.process, row.beats, nowMs};
    }
    return nowMs - seen.movedMs;
}

void BeatWatch::forgetOthers(const std::vector<RoomServerRow>& rows) {
    std::erase_if(seen_, [&](const auto& entry) {
        for (const RoomServerRow& row : rows)
            if (row.roomKey == entry.first) return false;
        return true;
    });
}

RoomHeartbeat::RoomHeartbeat(asio::io_context& loop, ServerLog& log, const ServerClock& clock, Database& db,
                             std::string process, std::string host, std::vector<ServedRoom> rooms,
                             RegistrySettings settings)
    : log_(log),
      clock_(clock),
      store_(db),
      process_(std::move(process)),
      host_(std::move(host)),
      rooms_(std::move(rooms)),
      settings_(settings),
      held_(rooms_.size(), false),
      timer_(loop) {}

RoomHeartbeat::~RoomHeartbeat() { *alive_ = false; }

RoomServerRow RoomHeartbeat::rowOf(const ServedRoom& room) const {
    RoomServerRow row;
    row.roomKey = room.key;
    row.process = process_;
    row.host = host_;
    row.port = room.port;
    // Calling an empty std::function throws, so a room without a counter reports 0.
    row.online = room.online ? room.online() : 0;
    row.tablesRunning = room.tablesRunning ? room.tablesRunning() : 0;
    return row;
}

void RoomHeartbeat::start() {
    beat();
    schedule();
}

void RoomHeartbeat::schedule() {
    timer_.expires_after(settings_.heartbeat);
    // Cancelling can come too late for a handler that is already queued, which then runs without
    // an error. The weak pointer and the flag are therefore checked before anything is reached
    // through `this`.
    timer_.async_wait([this, alive = std::weak_ptr<bool>(alive_)](const std::error_code& error) {
        auto live = alive.lock();
        if (error || !live || !*live) return;
        beat();
        schedule();
    });
}

void RoomHeartbeat::beat() {
    const int64_t now = clock_.nowMilliseconds();
    const int64_t stale = settings_.staleAfter.count();
    std::vector<std::string> news;
    Database& db = store_.database();
    const bool committed = db.transaction([&] {
        for (size_t i = 0; i < rooms_.size(); ++i) {
            const RoomServerRow mine = rowOf(rooms_[i]);
            // The claim is tried only when the beat finds no registration of ours.
            bool holds = store_.beat(mine) || store_.claim(mine);
            if (!holds) {
                // Another process has it: ours once that one falls silent.
                auto other = store_.find(mine.roomKey);
                // The first sighting gives 0, so with the default 3000 ms another process must be
                // watched standing still for three seconds before its room is taken.
                if (other && watch_.silentFor(*other, now, 0) >= stale &&
                    store_.takeOver(mine, other->process, other->beats)) {
                    holds = true;
                    news.push_back("room " + mine.roomKey + " taken over from the silent process " + other->process);
                }
            }
            if (holds != held_[i])
                news.push_back(holds ? "room " + mine.roomKey + " registered"
                                     : "room " + mine.roomKey + " is served by another process");
            held_[i] = holds;
        }
        return true;
    });
    if (!committed) {
        log_.linef("rooms: the heartbeat could not be stored: %s", db.lastError().c_str());
        return;
    }
    // Logged only after the commit, so the log reports no change that the store did not keep.
    for (const std::string& line : news) log_.linef("rooms: %s", line.c_str());
}

void RoomHeartbeat::stop() {
    *alive_ = false;
    timer_.cancel();
    Database& db = store_.database();
    db.transaction([&] {
        for (size_t i = 0; i < rooms_.size(); ++i)
            if (held_[i] && !store_.release(rooms_[i].key, process_)) return false;
        return true;
    });
    held_.assign(rooms_.size(), false);
}

bool RoomHeartbeat::holds(const std::string& key) const {
    for (size_t i = 0; i < rooms_.size(); ++i)
        if (rooms_[i].key == key) return held_[i];
    return false;
}

RoomDirectory::RoomDirectory(asio::io_context& loop, const ServerClock& clock, Database& db, RegistrySettings settings)
    : clock_(clock), store_(db), settings_(settings), timer_(loop) {}

RoomDirectory::~RoomDirectory() { *alive_ = false; }

void RoomDirectory::start() {
    refresh();
    schedule();
}

void RoomDirectory::stop() {
    *alive_ = false;
    timer_.cancel();
}

void RoomDirectory::schedule() {
    timer_.expires_after(settings_.heartbeat / 2);
    timer_.async_wait([this, alive = std::weak_ptr<bool>(alive_)](const std::error_code& error) {
        auto live = alive.lock();
        if (error || !live || !*live) return;
        refresh();
        schedule();
    });
}

void RoomDirectory::refresh() {
    const int64_t now = clock_.nowMilliseconds();
    const int64_t stale = settings_.staleAfter.count();
    // live_ is rebuilt from nothing, so a room whose row has gone or fallen silent drops out here.
    const std::vector<RoomServerRow> rows = store_.all();
    live_.clear();
    for (const RoomServerRow& row : rows)
        if (watch_.silentFor(row, now, stale) < stale) live_[row.roomKey] = row;
    watch_.forgetOthers(rows);
}

std::optional<RoomServerRow> RoomDirectory::live(const std::string& key) const {
    auto it = live_.find(key);
    if (it == live_.end()) return std::nullopt;
    return it->second;
}

std::string makeProcessName() {
    char host[64] = {};
    // One byte less than the buffer is offered, so the name ends in a zero even when it is cut
    // short.
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    unsigned char random[4] = {};
    RAND_bytes(random, sizeof random);
    char tail[16];
    std::snprintf(tail, sizeof tail, "%02x%02x%02x%02x", random[0], random[1], random[2], random[3]);
    // Gives a name like "host:4711:0a1b2c3d". The system reuses process ids, so the random tail
    // tells a restarted process from the one before it.
    return std::string(host) + ":" + std::to_string(::getpid()) + ":" + tail;
}

}  // namespace kelp::server
