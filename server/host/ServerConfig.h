// kelp-server's configuration file (TOML): the one table of its keys, reading a file over the
// options, and printing the options back as a file that reads back the same. To add a setting,
// give its field a default in its settings struct and add one line to the table in
// ServerConfig.cpp (and its line to the example file, server/kelp-server.toml).
#pragma once

#include "server/host/ConfigTable.h"
#include "server/host/KelpServer.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelp::server {

// Every key of the file.
const config::KeyTable<ServerOptions>& serverKeys();

// Reads a configuration over the options in three steps: the file, values set from elsewhere
// (the command line, which overrides the file), then the checks across keys. Each fault becomes
// one line of `problems()`: "FILE:LINE: KEY what is wrong".
class ConfigReader {
public:
    // Keys the file leaves out keep their values in `options`.
    bool readFile(const std::string& path, ServerOptions& options);
    bool readText(std::string_view text, const std::string& sourceName, ServerOptions& options);
    // One key from elsewhere; `origin` names it in a fault ("--seed").
    bool set(ServerOptions& options, const std::string& key, const toml::node& value, const std::string& origin);
    // A fault found elsewhere (a command-line value that is not a number).
    void fault(std::string text) { problems_.push_back(std::move(text)); }
    // The checks across keys; false when any fails (or any earlier step did).
    bool finish(const ServerOptions& options);

    const std::vector<std::string>& problems() const { return problems_; }

private:
    void add(const config::ConfigProblem& problem);

    std::string source_;
    config::KeyLines lines_;
    std::vector<std::string> problems_;
};

// The options as a commented configuration file, every key with its value (defaults included).
std::string printConfig(const ServerOptions& options);

}  // namespace kelp::server
