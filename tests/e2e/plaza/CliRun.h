// Runs kelp-cli as a program for the end-to-end suite: its arguments, standard input and output,
// and its exit status.
#pragma once

#include "tests/support/RunProgram.h"

#include <string>
#include <vector>

namespace e2e {

struct CliRun {
    int status = -1;
    std::string out;
};

// Runs kelp-cli with the arguments (and `input` on its standard input); its stderr is dropped.
inline CliRun runCli(const std::vector<std::string>& args, const std::string& input = "") {
    const testsupport::ProgramResult run = testsupport::runProgram(KELP_CLI_PATH, args, input);
    return {run.status, run.out};
}

inline bool has(const std::string& json, const std::string& piece) { return json.find(piece) != std::string::npos; }

}  // namespace e2e
