// The tables of the hall's account services (bank, mail, daily sign-in, backpack), one migration
// of the schema: it only adds tables and indexes, so it can take any number in the list.
#pragma once

namespace kelp::server {

extern const char* const kAccountServiceTables;

}  // namespace kelp::server
