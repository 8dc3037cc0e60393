// What every Kelp program's command line has in common, on CLI11: --help and --version, a
// usage error told in one line with exit status 2, and the HOST:PORT values of the network
// programs. Each program describes its own options on a CLI::App and parses through here.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelp::options {

// Exit status of a usage error.
inline constexpr int kUsageStatus = 2;

// Why a program stops before doing its work: what to print and the exit status (0 after --help
// or --version, printed on standard output; kUsageStatus after a usage error, one line for
// standard error).
struct Stop {
    int status = 0;
    std::string text;
};

// The program's app: its name and one-line description, --help (-h) and --version printing
// "NAME VERSION" (the project's version unless another is given).
void setUpProgram(CLI::App& app, const std::string& version = "");

// Parses the arguments after the program name. Nothing when the program should go on.
std::optional<Stop> parseArguments(CLI::App& app, const std::vector<std::string>& args);
std::optional<Stop> parseArguments(CLI::App& app, int argc, const char* const* argv);

// Prints a stop the usual way (help and version on standard output; an error's lines on standard
// error, each as "PROGRAM: line") and gives its exit status.
int finish(const std::string& program, const Stop& stop);

// The one line a usage error is told in: `message` with any line breaks folded.
std::string usageLine(std::string_view message);

// Checks of option values: not empty; a finite number above 0; a whole number (written in
// digits: CLI11 itself would take "-1" for the largest unsigned number) from `lowest` up;
// HOST:PORT.
CLI::Validator notEmpty();
CLI::Validator positiveNumber();
CLI::Validator wholeNumber(uint64_t lowest = 0);
CLI::Validator hostPort(bool allowPortZero);

// HOST:PORT, an IPv6 host in brackets ("[::1]:8300"). A port of 0 only when `allowPortZero`.
struct HostPort {
    std::string host;
    uint16_t port = 0;
};
std::optional<HostPort> parseHostPort(std::string_view text, bool allowPortZero);

}  // namespace kelp::options
