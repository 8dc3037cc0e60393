// The tables that let several kelp-server processes share one store (a plaza and room processes,
// on one host or several): the logons the plaza granted and the room servers' registrations. One
// migration of the schema: it only adds tables and indexes.
#pragma once

namespace kelp::server {

extern const char* const kProcessTables;

}  // namespace kelp::server
