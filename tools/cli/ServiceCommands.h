// kelp-cli's account-service commands (bank, mail, daily sign-in, backpack): each runs after the
// logon with the client's own missions and adds its result to the command's JSON object.
#pragma once

#include <string>

#include "tools/cli/CliOptions.h"
#include "tools/cli/CommandOutcome.h"
#include "tools/cli/JsonWriter.h"
#include "tools/cli/MissionRunner.h"

namespace kelp::cli {

bool isServiceCommand(const std::string& command);
// How many arguments the command takes after its name (0 for the others).
size_t serviceCommandArguments(const std::string& command);

// For the user logged on; fills `json` with the command's fields.
Outcome runServiceCommand(const CliOptions& options, MissionRunner& runner, JsonObject& json);

}  // namespace kelp::cli
