/*
 * Declares the program's options with CLI11 and fills a ShellOptions from the arguments. Plain
 * values and flags are bound straight to their fields, while values held in a std::optional go
 * through a callback, so that an option not given leaves the optional empty. Nothing is parsed
 * until the call near the end, whose outcome becomes result.stop; a caller looks at that before it
 * uses the options.
 */
#include "platform/desktop/shell/CommandLine.h"

namespace kelp::shell {

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    // The bindings below refer to fields inside result, so it must stay in place until
    // parseArguments has returned.
    ShellOptions& o = result.options;
    CLI::App app("The game on the desktop. Without --server it plays against a development server inside the process.",
                 "kelp");
    options::setUpProgram(app);
    app.add_option_function<std::string>(
           "--server",
           [&o](const std::string& text) {
               // CLI11 runs the check attached below before this callback, so the text has already
               // passed hostPort(false) here.
               const std::optional<options::HostPort> address = options::parseHostPort(text, false);
               o.server = ServerAddress{address->host, address->port};
           },
           "the plaza / load-balancer address (default: a development server inside the process on 127.0.0.1)")
        ->type_name("HOST:PORT")
        ->check(options::hostPort(false));
    app.add_option("--data-dir", o.dataDir, "settings, logs and the embedded server's database (default $XDG_DATA_HOME/kelp)")
        ->type_name("DIR")
        ->check(options::notEmpty());
    // With the override disabled, --headless=false is refused instead of being read as a way to
    // turn the flag off.
    app.add_flag("--headless", o.headless, "no window")->disable_flag_override();
    app.add_option("--screenshot", o.screenshot, "write the last frame as PNG at exit")
        ->type_name("FILE")
        ->check(options::notEmpty());
    app.add_option("--user", o.user, "the platform account id the desktop login reports")
        ->type_name("ID")
        ->check(options::notEmpty());
    app.add_flag("--autoplay", o.autoplay, "play by itself through the real screens")->disable_flag_override();
    app.add_option_function<double>(
           "--autoplay-table-seconds", [&o](double seconds) { o.autoplayTableSeconds = seconds; },
           "with --autoplay: seconds at a table (game and real) before going back to the hall for a while")
        ->type_name("S")
        ->check(options::positiveNumber());
    app.add_option_function<double>(
           "--seconds", [&o](double seconds) { o.seconds = seconds; },
           "exit with status 0 after S seconds (of game time with --fast)")
        ->type_name("S")
        ->check(options::positiveNumber());
    app.add_option_function<uint64_t>(
           "--frames", [&o](uint64_t frames) { o.frames = frames; }, "exit with status 0 after N frames")
        ->type_name("N")
        ->check(options::wholeNumber(1));
    app.add_flag("--fast", o.fast, "tick frames without waiting for real time")->disable_flag_override();
    app.add_flag("--demo", o.demo, "the engine demo instead of the game")->disable_flag_override();
    result.stop = options::parseArguments(app, args);
    return result;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name; an argc of 1 gives an empty list.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

}  // namespace kelp::shell
