// kelp-cli's account-service commands (bank, mail, daily sign-in, backpack): each runs after the
// logon with the client's own missions and adds its result to the command's JSON object.
#pragma once

#include <string>

#include "tools/cli/CliOptions.h"
#include "tools/cli/CommandOutcome.h"
#include "tools/cli/CliJson.h"
#include "tools/cli/MissionRunner.h"

namespace kelp::cli {

bool isServiceCommand(const std::string& command);

// For the user logged on; fills `json` with the command's fields.
Outcome runServiceCommand(const CliOptions& options, MissionRunner& runner, Json& json);

}  // namespace kelp::cli
