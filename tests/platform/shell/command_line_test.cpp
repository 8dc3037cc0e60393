#include "platform/desktop/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelp::shell;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    const CommandLineResult r = parseCommandLine(std::vector<std::string>{
        "--server", "plaza.example:8300", "--data-dir=/tmp/kelp", "--headless", "--screenshot", "out.png", "--user",
        "4711", "--autoplay", "--seconds", "2.5", "--frames=40", "--fast", "--demo"});
    ASSERT_TRUE(r.ok) << r.error;
    const ShellOptions& o = r.options;
    ASSERT_TRUE(o.server);
    EXPECT_EQ(o.server->host, "plaza.example");
    EXPECT_EQ(o.server->port, 8300);
    EXPECT_EQ(o.dataDir, "/tmp/kelp");
    EXPECT_TRUE(o.headless && o.autoplay && o.fast && o.demo);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.user, "4711");
    EXPECT_DOUBLE_EQ(o.seconds.value_or(0), 2.5);
    EXPECT_EQ(o.frames.value_or(0), 40u);

    const CommandLineResult none = parseCommandLine(std::vector<std::string>{});
    ASSERT_TRUE(none.ok);
    EXPECT_FALSE(none.options.server || none.options.seconds || none.options.frames || none.options.headless);
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {"--window"},                 // unknown
        {"--frames"},                 // value missing
        {"--frames", "0"},            // not positive
        {"--frames", "12x"},          // not a number
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--server", "localhost"},    // no port
        {"--server", "host:0"},
        {"--server", "host:65536"},
        {"--server", ":8300"},        // no host
        {"--server", "::1:8300"},     // IPv6 without brackets
        {"--data-dir="},              // empty
        {"--headless=yes"},           // flags take no value
        {"--user", ""},
    };
    for (const auto& args : bad) {
        const CommandLineResult r = parseCommandLine(args);
        EXPECT_FALSE(r.ok) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(CommandLine, ServerAddressesWithBracketedIPv6) {
    ServerAddress a;
    ASSERT_TRUE(parseServerAddress("[::1]:8300", a));
    EXPECT_EQ(a.host, "::1");
    EXPECT_EQ(a.port, 8300);
    ASSERT_TRUE(parseServerAddress("127.0.0.1:65535", a));
    EXPECT_EQ(a.host, "127.0.0.1");
    EXPECT_EQ(a.port, 65535);
    EXPECT_FALSE(parseServerAddress("[]:8300", a));
    EXPECT_FALSE(parseServerAddress("[::1:8300", a));
}

}  // namespace
