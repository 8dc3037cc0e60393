// Every program of the build keeps the same command-line conventions: --help and --version answer
// on standard output with status 0, and a usage error is one line on standard error with status 2.
#include "kelp/BuildSettings.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

struct Program {
    std::string name;
    std::string path;
};

// The build's programs, from "name=path,name=path,...".
std::vector<Program> programs() {
    std::vector<Program> all;
    std::stringstream list(KELP_PROGRAMS);
    for (std::string entry; std::getline(list, entry, ',');) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) all.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
    }
    return all;
}

TEST(Programs, HelpVersionAndUsageErrorsAreAlikeEverywhere) {
    const std::vector<Program> all = programs();
    ASSERT_FALSE(all.empty());
    for (const Program& p : all) {
        SCOPED_TRACE(p.name);
        const testsupport::ProgramResult help = testsupport::runProgram(p.path, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Usage: " + p.name), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");

        const testsupport::ProgramResult version = testsupport::runProgram(p.path, {"--version"});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, p.name + " " + kelp::build::kVersionName + "\n");

        const testsupport::ProgramResult wrong = testsupport::runProgram(p.path, {"--no-such-option"});
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.err.rfind(p.name + ": ", 0), 0u) << wrong.err;
        EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1) << wrong.err;
    }
}

}  // namespace
}  // namespace e2e
