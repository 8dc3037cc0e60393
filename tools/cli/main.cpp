// kelp-cli: runs one plaza request with the client's own missions and prints the result as one
// JSON object on standard output; diagnostics go to standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/CliJson.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/PlazaCommands.h"

int main(int argc, char** argv) {
    kelp::cli::CliOptions options;
    if (auto stop = kelp::cli::parseCliOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        // A usage error is an answer too: one JSON object on standard output, as every command's.
        if (stop->status != 0) {
            const kelp::cli::Json answer{{"ok", false}, {"error", stop->text}};
            std::printf("%s\n", kelp::cli::jsonLine(answer).c_str());
        }
        return kelp::options::finish("kelp-cli", *stop);
    }
    std::string json;
    const int status = kelp::cli::runCommand(options, json);
    std::printf("%s\n", json.c_str());
    return status;
}
