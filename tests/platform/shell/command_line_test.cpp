/*
 * Feeds argument lists to parseCommandLine and checks which of its two results comes back: filled
 * options, or a stop holding a text and an exit status. Status 2 marks a refused argument, status
 * 0 a request for help or the version. The parser gets the arguments without a program name and
 * returns its messages instead of printing them, so each case is a plain call with no process to
 * start.
 */
#include "platform/desktop/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelp::shell;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    // Mixes both spellings of a value, "--name value" and "--name=value", with bare flags between
    // them, so a value read as the next option or a flag that swallows its neighbour shows up
    // here.
    const CommandLineResult r = parseCommandLine(std::vector<std::string>{
        "--server", "plaza.example:8300", "--data-dir=/tmp/kelp", "--headless", "--screenshot", "out.png", "--user",
        "4711", "--autoplay", "--seconds", "2.5", "--frames=40", "--fast", "--demo"});
    ASSERT_FALSE(r.stop) << r.stop->text;
    const ShellOptions& o = r.options;
    ASSERT_TRUE(o.server);
    EXPECT_EQ(o.server->host, "plaza.example");
    EXPECT_EQ(o.server->port, 8300);
    EXPECT_EQ(o.dataDir, "/tmp/kelp");
    EXPECT_TRUE(o.headless && o.autoplay && o.fast && o.demo);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.user, "4711");
    // value_or turns a missing value into 0, which fails the comparison instead of reading an
    // empty optional.
    EXPECT_DOUBLE_EQ(o.seconds.value_or(0), 2.5);
    EXPECT_EQ(o.frames.value_or(0), 40u);

    const CommandLineResult none = parseCommandLine(std::vector<std::string>{});
    ASSERT_FALSE(none.stop);
    EXPECT_FALSE(none.options.server || none.options.seconds || none.options.frames || none.options.headless);
}

TEST(CommandLine, RefusesWhatItCannotUseInOneLine) {
    // Each row is one whole argument list of one or two entries, with a single mistake in it. NaN
    // has its own row because it compares false with every number, so a check such as "less than
    // zero" would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--window"},                 // unknown
        {"--frames"},                 // value missing
        {"--frames", "0"},            // not positive
        {"--frames", "-1"},
        {"--frames", "12x"},          // not a number
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--server", "localhost"},    // no port
        {"--server", "host:0"},
        {"--server", "host:65536"},
        {"--server", ":8300"},        // no host
        {"--server", "::1:8300"},     // IPv6 without brackets
        {"--server", "[]:8300"},
        {"--server", "[::1:8300"},
        {"--data-dir="},              // empty
        {"--headless=yes"},           // flags take no value
        {"--user", ""},
        {"stray"},
    };
    for (const auto& args : bad) {
        const CommandLineResult r = parseCommandLine(args);
        const std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
        ASSERT_TRUE(r.stop) << shown;
        EXPECT_EQ(r.stop->status, 2) << shown;
        EXPECT_FALSE(r.stop->text.empty()) << shown;
        // The text carries no newline at all, not even at its end; adding one is left to whoever
        // prints it.
        EXPECT_EQ(r.stop->text.find('\n'), std::string::npos) << r.stop->text;
    }
}

TEST(CommandLine, ServerAddressesWithBracketedIPv6) {
    // The brackets separate the colons of the address from the one before the port, and they are
    // not part of the stored host.
    const CommandLineResult v6 = parseCommandLine(std::vector<std::string>{"--server", "[::1]:8300"});
    ASSERT_FALSE(v6.stop) << v6.stop->text;
    EXPECT_EQ(v6.options.server->host, "::1");
    EXPECT_EQ(v6.options.server->port, 8300);
    // 65535 is the highest port accepted, the neighbour of the 65536 refused above.
    const CommandLineResult v4 = parseCommandLine(std::vector<std::string>{"--server=127.0.0.1:65535"});
    ASSERT_FALSE(v4.stop) << v4.stop->text;
    EXPECT_EQ(v4.options.server->host, "127.0.0.1");
    EXPECT_EQ(v4.options.server->port, 65535);
}

TEST(CommandLine, HelpAndVersionEndTheRunWithStatusZero) {
    // A valid option ahead of --help does not keep it from ending the run.
    const CommandLineResult help = parseCommandLine(std::vector<std::string>{"--headless", "--help"});
    ASSERT_TRUE(help.stop);
    EXPECT_EQ(help.stop->status, 0);
    // An option added to the parser belongs in this list too, or its absence from the help goes
    // unnoticed.
    for (const char* option : {"--server", "--data-dir", "--headless", "--screenshot", "--user", "--autoplay",
                               "--seconds", "--frames", "--fast", "--demo", "--version"})
        EXPECT_NE(help.stop->text.find(option), std::string::npos) << option;
    const CommandLineResult version = parseCommandLine(std::vector<std::string>{"--version"});
    ASSERT_TRUE(version.stop);
    EXPECT_EQ(version.stop->status, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(version.stop->text.rfind("kelp ", 0), 0u) << version.stop->text;
}

}  // namespace
