// The records kelp-dump can name: for a kind of connection, a direction and a command, the
// record's name and the reader that turns its payload into fields. Every reader is the client's
// own (plaza/, room/, game/protocol/); this catalog only names what they read.
#pragma once

#include "tools/dump/DumpTypes.h"

#include <vector>

namespace kelp::dump {

struct RecordDecoder {
    const char* name;
    // Fills `fields` in wire order; false when the client's reader refuses the payload.
    bool (*decode)(const unsigned char* data, int size, Json& fields);
};

struct CatalogEntry {
    Direction direction;
    int main;
    int sub;
    RecordDecoder decoder;
};

// The records of each family of connections: the plaza's (and the balancer's), the room's (its
// own records, the game frame and the game records of main 200); both include the heartbeat and
// the connection validation.
const std::vector<CatalogEntry>& plazaCatalog();
const std::vector<CatalogEntry>& roomCatalog();
// The game records of main 200, in both directions.
const std::vector<CatalogEntry>& gameCatalog();

// The record of that command on that kind of connection; nullptr when none is known. On a
// connection of unknown kind the plaza's records are looked up first, then the room's.
const RecordDecoder* findRecord(ConnectionKind kind, Direction direction, int main, int sub);

struct DecodedRecord {
    enum class Status {
        Ok,
        Malformed,  // a known record that its reader refuses (size or layout)
        Unknown,    // no known record of that command
    };
    Status status = Status::Unknown;
    const char* name = nullptr;  // set unless unknown
    Json fields = Json::object();
};

DecodedRecord decodeRecord(ConnectionKind kind, Direction direction, int main, int sub, const unsigned char* data,
                           int size);

}  // namespace kelp::dump
