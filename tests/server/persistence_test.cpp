// A file database survives a restart: accounts, visitor passwords and money. The key the visitor
// passwords derive from lives in a key file of its own beside it.
#include "ServerFixture.h"
#include "server/store/Database.h"
#include "server/store/Schema.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace kelp::server::test {
namespace {

class PersistenceTest : public ServerFixture {
protected:
    ServerOptions fileOptions() {
        ServerOptions o = baseOptions();
        o.databasePath = dir_.file("kelp.db");
        return o;
    }
    std::string visitorPassword(const std::string& machine) {
        auto answer = connected()->request(1, 5, visitorLogon(machine));
        EXPECT_TRUE(answer && answer->sub == 100);
        return answer ? parseLogonSuccess(answer->payload).value_or(LogonAnswer{}).password : "";
    }
    // The key an older server kept in the database, if any.
    std::string keyInDatabase(const std::filesystem::path& file) {
        auto db = Database::open(file.string(), nullptr);
        auto read = db->prepare("SELECT value FROM meta WHERE key = 'secret'");
        return read.step() == Statement::Step::Row ? read.columnText(0) : "";
    }
    testsupport::TempDir dir_{"kelp-server-test"};
};

TEST_F(PersistenceTest, TheDatabaseAloneDoesNotDeriveTheVisitorsPasswords) {
    startServer(fileOptions());
    const std::string password = visitorPassword("copied-machine");
    server_->stop();
    const auto key = dir_.root() / "kelp.db.key";
    struct stat info{};
    ASSERT_EQ(::stat(key.c_str(), &info), 0) << "a key file beside the database";
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(keyInDatabase(dir_.root() / "kelp.db"), "");

    // A copy of the database without the key file: the same visitor gets another password.
    std::filesystem::create_directories(dir_.root() / "copy");
    std::filesystem::copy_file(dir_.root() / "kelp.db", dir_.root() / "copy" / "kelp.db");
    ServerOptions copy = fileOptions();
    copy.databasePath = dir_.file("copy/kelp.db");
    startServer(std::move(copy));
    EXPECT_NE(visitorPassword("copied-machine"), password);
}

TEST_F(PersistenceTest, AKeyFileOthersMayReadIsRefused) {
    startServer(fileOptions());
    server_->stop();
    std::filesystem::permissions(dir_.root() / "kelp.db.key", std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    KelpServer server;
    std::string error;
    EXPECT_FALSE(server.start(fileOptions(), &error));
    EXPECT_NE(error.find("0600"), std::string::npos) << error;
}

// A database from before the key file: its key moves to the file, so visitors keep their
// passwords, and leaves the database.
TEST_F(PersistenceTest, AnOlderDatabasesKeyMovesToTheKeyFile) {
    const std::string oldKey(64, 'a');
    {
        auto db = Database::open(dir_.file("kelp.db"), nullptr);
        ASSERT_TRUE(db && createSchema(*db));
        ASSERT_TRUE(db->exec("INSERT INTO meta(key, value) VALUES('secret', '" + oldKey + "')"));
    }
    startServer(fileOptions());
    server_->stop();
    std::ifstream file(dir_.root() / "kelp.db.key");
    std::string stored;
    file >> stored;
    EXPECT_EQ(stored, oldKey);
    EXPECT_EQ(keyInDatabase(dir_.root() / "kelp.db"), "");
    // Not even in the database's free pages or its journal.
    for (const char* name : {"kelp.db", "kelp.db-wal"}) {
        std::ifstream raw(dir_.root() / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(oldKey), std::string::npos) << name;
    }
}

TEST_F(PersistenceTest, RestartKeepsAccountsVisitorsAndMoney) {
    startServer(fileOptions());
    LogonAnswer registered = registerAccount("keeper", "pw");
    auto visitor = connected()->request(1, 5, visitorLogon("kept-machine"));
    ASSERT_TRUE(visitor && visitor->sub == 100);
    LogonAnswer guest = *parseLogonSuccess(visitor->payload);
    auto daily = connected()->request(300, 1, userIdAndValue(registered.userId, 1));
    ASSERT_TRUE(daily && le32(daily->payload, 0) == 0);
    server_->stop();

    startServer(fileOptions());
    auto logon = connected()->request(1, 2, accountLogon("keeper", md5Hex("pw")));
    ASSERT_TRUE(logon);
    ASSERT_EQ(logon->sub, 100);
    LogonAnswer again = *parseLogonSuccess(logon->payload);
    EXPECT_EQ(again.userId, registered.userId);
    EXPECT_EQ(again.gameId, registered.gameId);
    EXPECT_EQ(again.gold, registered.gold + plaza::RewardRules{}.dailyGold);

    auto visitorAgain = connected()->request(1, 5, visitorLogon("kept-machine"));
    ASSERT_TRUE(visitorAgain);
    LogonAnswer guestAgain = *parseLogonSuccess(visitorAgain->payload);
    EXPECT_EQ(guestAgain.userId, guest.userId);
    EXPECT_EQ(guestAgain.password, guest.password);
    // The daily reward stays taken across the restart.
    auto twice = connected()->request(300, 1, userIdAndValue(registered.userId, 1));
    ASSERT_TRUE(twice);
    EXPECT_EQ(le32(twice->payload, 0), 1u);
}

TEST_F(PersistenceTest, UnusableDatabaseFailsTheStart) {
    ServerOptions options = baseOptions();
    options.databasePath = dir_.file("missing-folder/kelp.db");
    KelpServer server;
    std::string error;
    EXPECT_FALSE(server.start(std::move(options), &error));
    EXPECT_NE(error.find("database"), std::string::npos) << error;
    EXPECT_FALSE(server.running());
}

}  // namespace
}  // namespace kelp::server::test
