// The desktop start-up around the game: the data folder and the server the plaza address points at.
#include "platform/desktop/game/GameStartup.h"

#include "app/IPConfig.h"
#include "engine/files/FileUtils.h"
#include "server/host/KelpServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Gives each test its own temporary folder and drops the process-wide FileUtils afterwards, so the
// writable path one test sets cannot carry over into the next. IPConfig is not reset here, so a
// test must call prepare() before it reads an address from it.
class GameStartupTest : public ::testing::Test {
protected:
    void TearDown() override { engine::FileUtils::destroyInstance(); }
    testsupport::TempDir temp{"kelp-startup"};
    // Declared after temp because members are initialised in declaration order and this one reads
    // temp.
    const std::filesystem::path dir = temp.root();
};

TEST_F(GameStartupTest, WithoutAServerThePlazaAddressIsTheEmbeddedServer) {
    kelp::shell::ShellOptions options;
    options.dataDir = (dir / "data").string();
    kelp::GameStartup startup(options);
    std::string error;
    ASSERT_TRUE(startup.prepare(&error)) << error;

    kelp::server::KelpServer* server = startup.embeddedServer();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->running());
    EXPECT_EQ(IPConfig::getInstance()->logonServerHost(), "127.0.0.1");
    // Compared with the port the running server reports, so the test holds whatever number that
    // is.
    EXPECT_EQ(IPConfig::getInstance()->getLogonServerPort(), server->plazaPort());
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), options.dataDir + "/");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "kelp-server.db"));
}

TEST_F(GameStartupTest, AGivenServerIsUsedAsItStands) {
    kelp::shell::ShellOptions options;
    options.dataDir = (dir / "data").string();
    options.server = kelp::shell::ServerAddress{"plaza.example", 9100};
    kelp::GameStartup startup(options);
    std::string error;
    ASSERT_TRUE(startup.prepare(&error)) << error;
    EXPECT_EQ(startup.embeddedServer(), nullptr);
    EXPECT_EQ(IPConfig::getInstance()->logonServerHost(), "plaza.example");
    EXPECT_EQ(IPConfig::getInstance()->getLogonServerPort(), 9100);
}

TEST_F(GameStartupTest, ADataFolderThatCannotBeMadeIsAClearError) {
    // fopen creates no parent folders, so the directory has to exist before the blocking file can
    // be written.
    std::filesystem::create_directories(dir);
    const std::filesystem::path blocker = dir / "file";
    { std::FILE* f = std::fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    kelp::shell::ShellOptions options;
    // A regular file stands where the parent folder would be, so creating "file/data" fails
    // whatever permissions the test runs with.
    options.dataDir = (blocker / "data").string();
    kelp::GameStartup startup(options);
    std::string error;
    EXPECT_FALSE(startup.prepare(&error));
    EXPECT_NE(error.find("data folder"), std::string::npos) << error;
}

}  // namespace
