// A kelp-server killed with SIGKILL right after a catch answer: the coins the player was told are
// in the database when the server comes back, and its money log adds up to them.
#include "Gunner.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "TableFixture.h"
#include "server/store/Database.h"
#include "tests/support/TempDir.h"

#include <regex>

namespace kelp::server::test {
namespace {

#ifdef KELP_SERVER_PATH

uint16_t portOf(const std::string& line) {
    std::smatch port;
    static const std::regex listening(R"(.* listening on 127\.0\.0\.1:([0-9]+))");
    return std::regex_match(line, port, listening) ? static_cast<uint16_t>(std::stoi(port[1])) : 0;
}

class CrashTest : public ServerFixture {
protected:
    testsupport::TempDir dir_{"kelp-crash"};
};

TEST_F(CrashTest, AKillAfterACatchAnswerLosesNothingThePlayerWasTold) {
    const std::string db = dir_.file("kelp.db");
    ServerProcess process(KELP_SERVER_PATH, {"--listen", "127.0.0.1:0", "--room-port", "0", "--hash-cost", "lowest",
                                             "--db", db, "--seed", "5"});
    ASSERT_TRUE(process.started());
    // The plaza, the match room, then the first fishing room.
    const std::vector<std::string> lines = process.readLines(3, std::chrono::seconds(10));
    ASSERT_GE(lines.size(), 3u);
    const uint16_t plazaPort = portOf(lines[0]);
    const uint16_t roomPort = portOf(lines[2]);
    ASSERT_TRUE(plazaPort && roomPort);

    TestClient plaza;
    ASSERT_TRUE(plaza.connect(plazaPort));
    auto registered = plaza.request(1, 3, registration("survivor", md5Hex("pw")));
    ASSERT_TRUE(registered && registered->sub == 100);
    const LogonAnswer account = *parseLogonSuccess(registered->payload);
    TablePlayer player = TablePlayer::enter(roomPort, account);
    Gunner gun(0);
    player.hear = [&](const Packet& k) { gun.hear(k); };
    player.play(0, 0);
    player.listen(300ms);

    // One shot at a time, each caught or not before the next: when the catch answer comes the
    // table owes the player nothing else. With the default return rate a fish of multiple 2 is
    // taken about every other time.
    std::optional<CMD_S_CATCH_FISH> answer;
    for (int attempt = 0; attempt < 80 && !answer; ++attempt) {
        const auto fish = gun.target();
        if (!fish) {
            player.listen(200ms);
            continue;
        }
        const Gunner::Shot shot = gun.aimAt(*fish);
        ASSERT_TRUE(player.sendGame(shot.fire));
        ASSERT_TRUE(player.readGame(SUB_S_CREATE_BULLET));
        player.listen(shot.flight);
        ASSERT_TRUE(player.sendGame(shot.catchRequest));
        player.readUntil([&](const Packet& k) {
            if (k.main == 200 && k.sub == SUB_S_CATCH_FISH && readAs<CMD_S_CATCH_FISH>(k).dwChairID == 0)
                answer = readAs<CMD_S_CATCH_FISH>(k);
            return answer.has_value();
        }, 400ms);
    }
    ASSERT_TRUE(answer) << "no catch in 80 shots";
    process.end(SIGKILL);

    // The server comes back on the same file.
    ServerOptions options = baseOptions();
    options.databasePath = db;
    startServer(std::move(options));
    const LogonAnswer again = logOn("survivor", "pw");
    EXPECT_EQ(again.gold, answer->lCoins);
    EXPECT_LT(again.gold, account.gold + answer->lCoinsWon) << "the shots were paid";
    auto file = Database::open(db, nullptr);
    ASSERT_TRUE(file);
    auto sum = file->prepare("SELECT SUM(gold) FROM money_log WHERE user_id = ?1");
    sum.bind(1, int64_t{account.userId}).step();
    EXPECT_EQ(sum.columnInt(0), answer->lCoins) << "every coin that moved is in the money log";
}

#endif

}  // namespace
}  // namespace kelp::server::test
