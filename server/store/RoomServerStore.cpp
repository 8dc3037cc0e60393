/*
 * Keeps one row per room and decides who holds it by conditional writes: the SQL names the state
 * the caller expects, and the count of changed rows tells whether that state still held. A process
 * gets a room by claim or takeOver, keeps it by calling beat, and gives it up by release. The
 * statements are prepared once and reused, so ready must be true before the other methods are
 * used.
 */
#include "server/store/RoomServerStore.h"

namespace kelp::server {
namespace {

// readRow picks columns by position, so this order and its indexes 0 to 6 change together.
constexpr const char* kColumns = "room_key, process, host, port, online, tables_running, beats";

}  // namespace

RoomServerStore::RoomServerStore(Database& db)
    : db_(db),
      beat_(db.prepare("UPDATE room_servers SET beats = beats + 1, host = ?3, port = ?4, online = ?5, "
                       "tables_running = ?6 WHERE room_key = ?1 AND process = ?2")),
      claim_(db.prepare("INSERT INTO room_servers(room_key, process, host, port, online, tables_running, beats) "
                        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0) ON CONFLICT DO NOTHING")),
      takeOver_(db.prepare("UPDATE room_servers SET process = ?2, host = ?3, port = ?4, online = ?5, "
                           "tables_running = ?6, beats = beats + 1 WHERE room_key = ?1 AND process = ?7 AND beats = ?8")),
      release_(db.prepare("DELETE FROM room_servers WHERE room_key = ?1 AND process = ?2")),
      all_(db.prepare(std::string("SELECT ") + kColumns + " FROM room_servers ORDER BY room_key")),
      find_(db.prepare(std::string("SELECT ") + kColumns + " FROM room_servers WHERE room_key = ?1")) {}

bool RoomServerStore::ready() const {
    return beat_.valid() && claim_.valid() && takeOver_.valid() && release_.valid() && all_.valid() && find_.valid();
}

namespace {

// Fills parameters 1 to 6, which beat_, claim_ and takeOver_ number alike. row.beats is not bound:
// the count is raised inside the SQL, and a claim starts it at 0.
Statement& bindRow(Statement& statement, const RoomServerRow& row) {
    return statement.bind(1, row.roomKey)
        .bind(2, row.process)
        .bind(3, row.host)
        .bind(4, int64_t{row.port})
        .bind(5, int64_t{row.online})
        .bind(6, int64_t{row.tablesRunning});
}

}  // namespace

bool RoomServerStore::beat(const RoomServerRow& mine) { return bindRow(beat_, mine).run() && db_.changes() == 1; }

bool RoomServerStore::claim(const RoomServerRow& mine) { return bindRow(claim_, mine).run() && db_.changes() == 1; }

// If `silent` was last seen at 41 beats and has since reached 42, no row matches and the result is
// false. A successful takeover also raises 41 to 42.
bool RoomServerStore::takeOver(const RoomServerRow& mine, const std::string& silent, int64_t beats) {
    return bindRow(takeOver_, mine).bind(7, silent).bind(8, beats).run() && db_.changes() == 1;
}

// True means the statement ran, even when no row matched; another process's row is left alone.
bool RoomServerStore::release(const std::string& roomKey, const std::string& process) {
    return release_.bind(1, roomKey).bind(2, process).run();
}

RoomServerRow RoomServerStore::readRow(Statement& q) const {
    RoomServerRow row;
    row.roomKey = q.columnText(0);
    row.process = q.columnText(1);
    row.host = q.columnText(2);
    row.port = static_cast<uint16_t>(q.columnInt(3));
    row.online = static_cast<int32_t>(q.columnInt(4));
    row.tablesRunning = static_cast<int32_t>(q.columnInt(5));
    row.beats = q.columnInt(6);
    return row;
}

std::vector<RoomServerRow> RoomServerStore::all() {
    std::vector<RoomServerRow> rows;
    while (all_.step() == Statement::Step::Row) rows.push_back(readRow(all_));
    all_.reset();
    return rows;
}

std::optional<RoomServerRow> RoomServerStore::find(const std::string& roomKey) {
    std::optional<RoomServerRow> row;
    find_.bind(1, roomKey);
    if (find_.step() == Statement::Step::Row) row = readRow(find_);
    find_.reset();
    return row;
}

}  // namespace kelp::server
