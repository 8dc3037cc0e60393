// Readers that several catalogs share: records without a payload, records whose payload the
// client hands on unread, the heartbeat and the connection validation.
#pragma once

#include "tools/dump/RecordCatalog.h"

namespace kelp::dump::common {

// A record whose payload the client does not read (none is expected, or the game reads it
// elsewhere): a payload that is there is shown as bytes.
bool decodeBytes(const unsigned char* data, int size, Json& fields);
// Four bytes the client requires but does not interpret.
bool decodeFourBytes(const unsigned char* data, int size, Json& fields);

// 400/1 in both directions and 0/2 from the client, as entries of a catalog.
void addConnectionRecords(std::vector<CatalogEntry>& catalog);

}  // namespace kelp::dump::common
