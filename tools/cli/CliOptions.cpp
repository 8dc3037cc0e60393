/*
 * Turns the command line into a CliOptions: defaults go in first, then the shared options and one
 * subcommand per table row are registered with CLI11, and parsing writes through references into
 * the caller's object. The result is either a Stop, meaning the program should end with that
 * status and message, or nothing, meaning that it can go on with o.command.
 */
#include "tools/cli/CliOptions.h"

#include "kelp/BuildSettings.h"

namespace kelp::cli {

namespace {

// The commands: the plaza's requests, then the account services (each logs in first, like login).
struct Command {
    // These point at string literals, so the table owns nothing and its text lasts as long as the
    // program.
    const char* name;
    const char* help;
};
// A name here is what the user types, what addArguments() compares and what ends up in o.command,
// so renaming a command means changing each place that tests for it.
const Command kCommands[] = {
    {"balance", "ask the load balancer for the logon server"},
    {"login", "log in by --account (or --game-id) and password"},
    {"register", "register --account with a password"},
    {"visitor", "log in as this machine's visitor"},
    {"rooms", "list the rooms"},
    {"room-server", "the game server of room ROOM (--type 0 match, 1 fishing, 2 PK)"},
    {"refresh", "log in, then refresh the user data"},
    {"bank", "the bank password's state (with --bank-password: check it)"},
    {"bank-set", "set the first bank password (--new-bank-password)"},
    {"bank-change", "change it (--bank-password, --new-bank-password)"},
    {"deposit", "wallet to bank (--bank-password)"},
    {"withdraw", "bank to wallet (--bank-password)"},
    {"mail", "the unread count and the mailbox"},
    {"mail-read", "one mail's content"},
    {"mail-take", "collect a mail's attachment"},
    {"sign-info", "the daily sign-in"},
    {"sign-in", "sign in today"},
    {"sign-box", "collect the seven-day box"},
    {"items", "the backpack"},
    {"give", "give COUNT of ITEM to another player (--to GAMEID)"},
};

// The command's own arguments, after its name.
void addArguments(CLI::App& command, CliOptions& o) {
    // Commands that match no branch take no arguments of their own. A required argument is
    // demanded only when its command is the one given, so the rest can be registered without
    // getting in the way.
    const std::string name = command.get_name();
    if (name == "room-server") {
        command.add_option("ROOM", o.roomId, "the room's id")->required();
    } else if (name == "deposit" || name == "withdraw") {
        // The lower bound of 1 turns away an amount of 0 while parsing, before any request is
        // made. Both bank moves fill the same field, which works because at most one command is
        // accepted.
        command.add_option("AMOUNT", o.amount, "coins, above 0")->required()->check(options::wholeNumber(1));
    } else if (name == "mail-read" || name == "mail-take") {
        command.add_option("MAIL", o.mailId, "the mail's id")->required()->check(options::wholeNumber());
    } else if (name == "give") {
        command.add_option("ITEM", o.itemId, "the item's id")->required()->check(options::wholeNumber());
        command.add_option("COUNT", o.count, "how many")->required()->check(options::wholeNumber());
    }
}

}  // namespace

std::optional<options::Stop> parseCliOptions(const std::vector<std::string>& args, CliOptions& o) {
    // Set before parsing, so that --server replaces them and a run without it keeps the build's
    // address.
    o.host = build::kPlazaHost;
    o.port = build::kPlazaPort;
    CLI::App app("Runs the client's own plaza requests against a server and prints each result as one JSON object;\n"
                 "a command that fails exits non-zero.",
                 "kelp-cli");
    options::setUpProgram(app);
    // The options may also follow the command.
    app.fallthrough();
    // No command is allowed at this level, so that its absence reaches the check at the end of
    // this function, which gives its own message and status.
    app.require_subcommand(0, 1);
    app.add_option_function<std::string>(
           "--server",
           [&o](const std::string& text) {
               // CLI11 runs an option's checks before its callback, so the text has already passed
               // hostPort(false). The dereferences below depend on that: the check and this parse
               // must accept the same form, including the same false argument.
               const std::optional<options::HostPort> address = options::parseHostPort(text, false);
               o.host = address->host;
               o.port = address->port;
           },
           "plaza / load balancer (default: the build's plaza)")
        ->type_name("HOST:PORT")
        ->check(options::hostPort(false));
    // The accepted range is 1 ms to 600000 ms, which is ten minutes. The empty description keeps
    // the range out of the help text.
    app.add_option("--timeout", o.timeoutMs, "give up after this long (default 10000)")
        ->type_name("MS")
        ->check(CLI::Range(1, 600000).description(""));
    // The callback runs only when the option is given; otherwise o.machineId keeps what the caller
    // passed in. The other function options behave the same way.
    app.add_option_function<std::string>(
           "--machine-id", [&o](const std::string& id) { o.machineId = id; },
           "the device id the records carry (default: this machine's)")
        ->type_name("TEXT");
    app.add_option("--account", o.account, "the account")->type_name("NAME");
    // The option is kept in a variable because the next flag has to name it in excludes(): giving
    // both password sources is a parsing error, so neither silently wins.
    CLI::Option* password = app.add_option_function<std::string>(
                                   "--password", [&o](const std::string& text) { o.password = text; }, "the password")
                                ->type_name("TEXT");
    app.add_flag("--password-stdin", o.passwordFromStdin, "read the password from the first line of standard input")
        ->excludes(password);
    app.add_option_function<uint32_t>(
           "--game-id", [&o](uint32_t id) { o.gameId = id; }, "log in by game id instead of account")
        ->type_name("N")
        ->check(options::wholeNumber());
    app.add_option("--nickname", o.nickName, "registration: the nickname (default: the account)")->type_name("NAME");
    app.add_option_function<std::string>(
           "--bank-password", [&o](const std::string& text) { o.bankPassword = text; },
           "registration: the bank password (default: the build's); bank commands: the bank password")
        ->type_name("TEXT");
    app.add_option_function<int>(
           "--face", [&o](int face) { o.faceId = face; }, "registration and visitor: the face (default: 0 to 11 at random)")
        ->type_name("N")
        ->check(CLI::Range(0, 65535).description(""));
    app.add_option_function<std::string>(
           "--new-bank-password", [&o](const std::string& text) { o.newBankPassword = text; },
           "bank-set, bank-change: the new bank password")
        ->type_name("TEXT");
    // This is registered on the program rather than on give, so the parser takes it with any
    // command and does not insist on it for give.
    app.add_option_function<uint32_t>(
           "--to", [&o](uint32_t id) { o.targetGameId = id; }, "give: the game id of the player who gets the items")
        ->type_name("GAMEID")
        ->check(options::wholeNumber());
    app.add_option("--type", o.gameType, "room-server: the game type, 0 match, 1 fishing, 2 PK (default 1)")
        ->type_name("N")
        ->check(CLI::Range(0, 2).description(""));
    for (const Command& c : kCommands) {
        CLI::App* command = app.add_subcommand(c.name, c.help);
        addArguments(*command, o);
        // The callback fires during parsing for the command that was given. It holds its own copy
        // of the name, and o by reference, so o must be alive while the arguments are parsed.
        command->callback([&o, name = std::string(c.name)] { o.command = name; });
    }
    // A stop from the parser comes first, so a parsing error or a request for help is not reported
    // as a missing command.
    if (std::optional<options::Stop> stop = options::parseArguments(app, args)) return stop;
    if (o.command.empty()) return options::Stop{options::kUsageStatus, "no command given"};
    return std::nullopt;
}

}  // namespace kelp::cli
