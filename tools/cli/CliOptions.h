// kelp-cli's command line: one command (balance, login, register, visitor, rooms, room-server
// ROOM, refresh, and the account services: bank, deposit, withdraw, mail, sign-in, items, give …)
// and the options it reads.
#pragma once

#include "tools/options/ProgramOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::cli {

struct CliOptions {
    std::string command;
    std::string host;  // the plaza / load balancer
    int port = 0;
    int timeoutMs = 10000;
    std::optional<std::string> machineId;  // unset: this machine's device id
    std::string account;
    std::optional<std::string> password;
    bool passwordFromStdin = false;
    std::optional<uint32_t> gameId;  // login by game id instead of account
    std::string nickName;            // registration; empty: the account name
    std::optional<std::string> bankPassword;  // registration; unset: the build's default
    std::optional<int> faceId;       // registration and visitor; unset: 0..11 at random
    int gameType = 1;                // room-server: 0 match, 1 fishing, 2 PK
    int roomId = 0;                  // room-server
    std::optional<std::string> newBankPassword;  // bank-set, bank-change
    long long amount = 0;            // deposit, withdraw
    uint32_t mailId = 0;             // mail-read, mail-take
    uint32_t itemId = 0;             // give
    uint32_t count = 0;              // give
    std::optional<uint32_t> targetGameId;  // give --to
};

// Parses the arguments after the program name (the options may stand before the command or
// after it). A stop when the program ends here: after --help or --version, or with a usage error
// in one line.
std::optional<options::Stop> parseCliOptions(const std::vector<std::string>& args, CliOptions& out);

}  // namespace kelp::cli
