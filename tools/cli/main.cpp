// kelp-cli: runs one plaza request with the client's own missions and prints the result as one
// JSON object on standard output; diagnostics go to standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/CliOptions.h"
#include "tools/cli/JsonWriter.h"
#include "tools/cli/PlazaCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kelp::cli::CliOptions options;
    std::string error;
    if (!kelp::cli::parseCliOptions(args, options, &error)) {
        std::printf("%s\n", kelp::cli::JsonObject().add("ok", false).add("error", error).str().c_str());
        std::fputs(kelp::cli::cliUsage(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kelp::cli::cliUsage(), stdout);
        return 0;
    }
    std::string json;
    const int status = kelp::cli::runCommand(options, json);
    std::printf("%s\n", json.c_str());
    return status;
}
