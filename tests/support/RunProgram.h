// A program of the build run to its end by a test: its arguments and what it reads on standard
// input go in, its exit status and both outputs come back. A run that outlives its deadline is
// killed and reported with status -1.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramResult {
    int status = -1;  // the exit status; -1 when it did not start, was killed or died of a signal
    std::string out;
    std::string err;
};

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input = "",
                         std::chrono::milliseconds deadline = std::chrono::seconds(60));

}  // namespace testsupport
