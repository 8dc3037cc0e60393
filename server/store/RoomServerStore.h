// The room servers' registrations in a store that several processes share: each room of the room
// list ("fishing-0") with the process that serves it, its address, its players and running
// tables, and a beat count that the serving process raises with every heartbeat. A process
// holds a room while its heartbeat finds the row still its own; a free room is claimed with an
// insert that only one process wins, and a silent process's room is taken over only while its
// row is still as the taker last saw it. Used from the event loop only.
#pragma once

#include "server/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::server {

struct RoomServerRow {
    std::string roomKey;
    std::string process;
    std::string host;
    uint16_t port = 0;
    int32_t online = 0;
    int32_t tablesRunning = 0;
    int64_t beats = 0;
};

class RoomServerStore {
public:
    explicit RoomServerStore(Database& db);

    bool ready() const;

    // Each of these runs inside the caller's transaction.
    // Raises the beat count of a room `mine.process` holds and updates the rest; false when it
    // holds it no longer (or never did).
    bool beat(const RoomServerRow& mine);
    // Takes a room nobody holds; false when somebody does.
    bool claim(const RoomServerRow& mine);
    // Takes a room from `silent`, whose row still shows `beats`; false when it moved meanwhile.
    bool takeOver(const RoomServerRow& mine, const std::string& silent, int64_t beats);
    bool release(const std::string& roomKey, const std::string& process);

    // Every registration, by room key.
    std::vector<RoomServerRow> all();
    std::optional<RoomServerRow> find(const std::string& roomKey);

    Database& database() { return db_; }

private:
    RoomServerRow readRow(Statement& query) const;

    Database& db_;
    Statement beat_, claim_, takeOver_, release_, all_, find_;
};

}  // namespace kelp::server
