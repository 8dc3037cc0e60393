#include "tools/dump/RecordCatalog.h"

namespace kelp::dump {

const char* directionName(Direction direction) {
    return direction == Direction::ClientToServer ? "c>s" : "s>c";
}

const char* kindName(ConnectionKind kind) {
    switch (kind) {
        case ConnectionKind::Balancer: return "balancer";
        case ConnectionKind::Plaza: return "plaza";
        case ConnectionKind::Room: return "room";
        case ConnectionKind::Unknown: break;
    }
    return "unknown";
}

namespace {

const RecordDecoder* findIn(const std::vector<CatalogEntry>& catalog, Direction direction, int main, int sub) {
    for (const CatalogEntry& e : catalog)
        if (e.direction == direction && e.main == main && e.sub == sub) return &e.decoder;
    return nullptr;
}

}  // namespace

const RecordDecoder* findRecord(ConnectionKind kind, Direction direction, int main, int sub) {
    switch (kind) {
        case ConnectionKind::Balancer:
        case ConnectionKind::Plaza: return findIn(plazaCatalog(), direction, main, sub);
        case ConnectionKind::Room: return findIn(roomCatalog(), direction, main, sub);
        case ConnectionKind::Unknown: break;
    }
    if (const RecordDecoder* d = findIn(plazaCatalog(), direction, main, sub)) return d;
    return findIn(roomCatalog(), direction, main, sub);
}

DecodedRecord decodeRecord(ConnectionKind kind, Direction direction, int main, int sub, const unsigned char* data,
                           int size) {
    DecodedRecord out;
    const RecordDecoder* decoder = findRecord(kind, direction, main, sub);
    if (decoder == nullptr) return out;
    out.name = decoder->name;
    Json fields = Json::object();
    if (decoder->decode(data, size, fields)) {
        out.status = DecodedRecord::Status::Ok;
        out.fields = std::move(fields);
    } else {
        out.status = DecodedRecord::Status::Malformed;
    }
    return out;
}

}  // namespace kelp::dump
