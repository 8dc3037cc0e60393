// The room list of a store that several processes share. A room process claims the rooms it
// serves in the store, raises their beat count every heartbeat with their players and running
// tables, takes over a room whose process has gone silent, and releases its rooms when it
// stops; the plaza reads the registrations every half heartbeat and takes a room as served only
// while its beats move, so the room of a stopped process leaves the room list within a few
// seconds. Silence is judged by each process on its own clock, never by comparing the hosts'
// clocks. Runs on the event loop.
#pragma once

#include "server/store/RoomServerStore.h"

#include <asio.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelp::server {

class ServerClock;
class ServerLog;

struct RegistrySettings {
    std::chrono::milliseconds heartbeat{1000};
    // A room whose beats stood still this long has no live process.
    std::chrono::milliseconds staleAfter{3000};
};

// How long each registration's beats have stood still, as this process saw them.
class BeatWatch {
public:
    // Notes the row as seen now; the milliseconds since its beats last moved. A row seen for the
    // first time counts as silent for `firstSilenceMs`: the plaza lists a room only once it saw
    // it beat, a standby takes over only after a whole time of silence.
    int64_t silentFor(const RoomServerRow& row, int64_t nowMs, int64_t firstSilenceMs);
    void forgetOthers(const std::vector<RoomServerRow>& rows);

private:
    struct Seen {
        std::string process;
        int64_t beats = 0;
        int64_t movedMs = 0;
    };
    std::unordered_map<std::string, Seen> seen_;
};

// A room process's side.
class RoomHeartbeat {
public:
    struct ServedRoom {
        std::string key;  // "fishing-0"
        uint16_t port = 0;
        std::function<int32_t()> online;
        std::function<int32_t()> tablesRunning;
    };

    // `host` is what the clients are sent to (empty or a wildcard: the plaza's own address).
    RoomHeartbeat(asio::io_context& loop, ServerLog& log, const ServerClock& clock, Database& db, std::string process,
                  std::string host, std::vector<ServedRoom> rooms, RegistrySettings settings);
    ~RoomHeartbeat();

    bool ready() const { return store_.ready(); }
    // Beats now, then every heartbeat.
    void start();
    // Releases the rooms it holds.
    void stop();
    // One heartbeat: claims, beats and takes over, all in one transaction.
    void beat();
    bool holds(const std::string& key) const;

private:
    void schedule();
    RoomServerRow rowOf(const ServedRoom& room) const;

    ServerLog& log_;
    const ServerClock& clock_;
    RoomServerStore store_;
    std::string process_;
    std::string host_;
    std::vector<ServedRoom> rooms_;
    RegistrySettings settings_;
    std::vector<bool> held_;
    BeatWatch watch_;
    asio::steady_timer timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The plaza's side.
class RoomDirectory {
public:
    RoomDirectory(asio::io_context& loop, const ServerClock& clock, Database& db, RegistrySettings settings);
    ~RoomDirectory();

    bool ready() const { return store_.ready(); }
    // Reads the registrations now, then every half heartbeat.
    void start();
    void stop();
    void refresh();
    // The room's registration while its process beats.
    std::optional<RoomServerRow> live(const std::string& key) const;

private:
    void schedule();

    const ServerClock& clock_;
    RoomServerStore store_;
    RegistrySettings settings_;
    BeatWatch watch_;
    std::unordered_map<std::string, RoomServerRow> live_;
    asio::steady_timer timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A name for this process in the registrations: the host's name, the process id and a random part.
std::string makeProcessName();

}  // namespace kelp::server
