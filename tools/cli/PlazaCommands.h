// The kelp-cli commands: each drives the client's own plaza missions through the pump and
// describes the outcome as one JSON object ("ok" true or false; "error" says why it failed).
#pragma once

#include <string>

#include "tools/cli/CliOptions.h"

namespace kelp::cli {

// Sets up what the missions read (plaza address, device id, string table), runs the command and
// fills `json`. Returns the exit status: 0 on success, 1 on failure.
int runCommand(const CliOptions& options, std::string& json);

}  // namespace kelp::cli
