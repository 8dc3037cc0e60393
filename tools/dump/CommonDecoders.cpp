/*
 * Small payload readers with the signature the catalog entries take, and the entries for the
 * heartbeat and validation records. A reader returns false when the payload does not have the
 * expected shape, and otherwise puts what it found into `fields`. decodeBytes accepts whatever
 * size it gets and leaves `fields` untouched for an empty payload.
 */
#include "tools/dump/CommonDecoders.h"

#include "net/codec/PacketAide.h"
#include "net/codec/PacketFormat.h"
#include "net/codec/QPCipher.h"
#include "tools/dump/Fields.h"

namespace kelp::dump::common {

bool decodeBytes(const unsigned char* data, int size, Json& fields) {
    if (size > 0) fields::hex(fields, "bytes", data, size);
    return true;
}

bool decodeFourBytes(const unsigned char* data, int size, Json& fields) {
    if (size != 4) return false;
    fields::hex(fields, "bytes", data, size);
    return true;
}

namespace {

// The validation text: 32 characters, one UTF-16LE unit each, then zeros to the end.
bool decodeValidation(const unsigned char* data, int size, Json& fields) {
    // Two bytes make one unit, so the fixed size also fixes how many units readString is asked
    // for.
    if (size != net::kValidationPacketSize - net::kHeaderSize) return false;
    PacketAide in = PacketAide::reader(data, size);
    fields::text(fields, "text", in.readString(size / 2));
    return in.ok();
}

}  // namespace

void addConnectionRecords(std::vector<CatalogEntry>& catalog) {
    catalog.push_back({Direction::ClientToServer, net::kHeartbeatMain, net::kHeartbeatSub, {"HEARTBEAT", decodeBytes}});
    catalog.push_back({Direction::ServerToClient, net::kHeartbeatMain, net::kHeartbeatSub, {"HEARTBEAT", decodeBytes}});
    catalog.push_back({Direction::ClientToServer, net::kValidationMain, net::kValidationSub,
                       {"TCP_VALIDATE", decodeValidation}});
}

}  // namespace kelp::dump::common
