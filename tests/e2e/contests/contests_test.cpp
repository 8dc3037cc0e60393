// Contests end to end: the client's own code at a real kelp-server's match and PK rooms (the
// development server's own tables). A match try runs to its ranking and, once its round has
// closed, to the prize in the player's mail; a PK duel between two clients (this process on chair
// 0 and this same program started again on chair 1) runs to its result, and the stake moves
// once, as both clients and the database tell it; then the two chat across the table.
#include "../firing/FiringPlayer.h"

#include "../../server/ServerProcess.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "game/panels/BrandNode.h"
#include "game/panels/ChatPanels.h"
#include "game/panels/ContestPanels.h"
#include "game/scene/CannonPanels.h"
#include "server/plaza/AccountServices.h"
#include "server/plaza/PlazaService.h"
#include "server/store/ContestStore.h"
#include "server/store/MailStore.h"
#include "tests/support/ScopedEnv.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

using namespace e2e;

namespace {

constexpr int64_t kStake = 1000;
constexpr int64_t kMatchFee = 1000;  // the match room's amount in the room list
constexpr int64_t kPrize = 5000;
// Marks the lines that the two processes exchange. The second process also prints the test
// framework's own output, which readReport passes over because it lacks this mark.
constexpr const char* kReport = "contest: ";

struct Report {
    std::string what;
    std::map<std::string, int64_t> values;
};
// Reads back what say wrote: "contest: ended first=1 firstScore=240" gives what = "ended" and the
// values first = 1 and firstScore = 240. The mark may stand anywhere in the line. Names and keys
// must have no spaces, since the line is split at them, and std::stoll throws if a value is not a
// number.
std::optional<Report> readReport(const std::string& line) {
    const size_t at = line.find(kReport);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream words(line.substr(at + std::strlen(kReport)));
    Report report;
    words >> report.what;
    for (std::string pair; words >> pair;) {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) report.values[pair.substr(0, eq)] = std::stoll(pair.substr(eq + 1));
    }
    return report;
}
void say(const std::string& what, const std::map<std::string, int64_t>& values = {}) {
    std::string line = std::string(kReport) + what;
    for (const auto& [key, value] : values) line += " " + key + "=" + std::to_string(value);
    std::printf("%s\n", line.c_str());
    // Standard output is normally block-buffered when it is not a terminal, so without the flush a
    // report could sit in the buffer while the other process waits for it and times out.
    std::fflush(stdout);
}

// Short times and many bullets let a contest end by the clock within a test. The cases below
// repeat several of these numbers: 300 bullets, the 60-second round and the single prize.
kelp::server::game::TableSettings contestTables() {
    kelp::server::game::TableSettings tables;
    tables.economy.returnRate = 5.0;  // a fish under a net is taken
    tables.contests.matchSeconds = 5;
    tables.contests.matchBullets = 300;
    tables.contests.matchRoundSeconds = 60;
    tables.contests.matchPrizes = {kPrize};
    tables.contests.pkSeconds = 8;
    tables.contests.pkBullets = 300;
    tables.contests.pkStake = kStake;
    return tables;
}

// Null while no table is open, so a wait that may start before then has to test the pointer first,
// as the match case does.
kelp::MatchManager* matchPanel() { return FiringPlayer::table() ? FiringPlayer::table()->getMatchManager() : nullptr; }
kelp::PkManager* pkPanel() { return FiringPlayer::table() ? FiringPlayer::table()->getPkManager() : nullptr; }

// Into a contest room by the launcher's own road (a quick seat), up to the sea's fish.
bool enterContest(FiringPlayer& player, GAME_TYPE type) {
    Launcher::getInstance()->onConnectToServer(type, 0, true);
    return player.runUntil([] { return FiringPlayer::table() && FiringPlayer::game()->isSceneReady(); }, 30);
}

// Taps a phrase of the chat panel, as a finger on the list would.
void sayPhrase(size_t index) {
    kelp::openCannonPanel(kelp::CannonPanel::Chat);
    auto* chat = dynamic_cast<kelp::ChatLayer*>(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(kelp::kCannonPanelTag));
    // An ASSERT leaves only this helper, not the test that called it; the caller goes on and fails
    // later, when the expected report does not arrive.
    ASSERT_NE(chat, nullptr);
    chat->cellTouched(chat->phraseList(), chat->phraseList()->cellAtIndex(index));
}
void sayText(const std::string& text) {
    kelp::openCannonPanel(kelp::CannonPanel::Chat);
    auto* chat = dynamic_cast<kelp::ChatLayer*>(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(kelp::kCannonPanelTag));
    ASSERT_NE(chat, nullptr);
    // The text has to be in the field before the button's handler is called, as that handler is
    // given only the button.
    chat->textField()->setText(text);
    chat->onBtnClick(chat->getChildByTag<engine::Button>(kelp::ChatLayer::kSend));
}
// The bubble over a chair's panel in a PK game (panels chair + 4, bubbles 100 + panel).
kelp::CMessageNode* bubbleOf(uint16_t chair) {
    // Null while that chair shows no bubble, which the waits for a chat line use as their
    // condition. Chair 1 has panel 5 and so tag 105.
    return FiringPlayer::table()->getGamerLayer()->getChildByTag<kelp::CMessageNode>(104 + chair);
}

class Contests : public RoomServerTest {
protected:
    // Starts the server here with the contest tables instead of the default options. The account
    // is registered after the server is up, and me is filled only then, because user() has its
    // data from that logon.
    void SetUp() override {
        PlazaE2ETest::SetUp();
        StringData::purge();
        DF::shared()->intermitCode = 0;
        auto options = serverOptions();
        options.tables = contestTables();
        startServer(std::move(options));
        registerAndLogOn("e2e_me", "pw");
        me = {user().dwUserID, user().szPassword};
        player.prepare();
    }
    // Takes things down in the reverse of SetUp: the game client, its launcher and the scenes
    // first, the base fixture last.
    void TearDown() override {
        FiringPlayer::game()->CloseGameClient();
        Launcher::destroyInstance();
        engine::Director::getInstance()->reset();
        RoomServerTest::TearDown();
    }
    template <typename T>
    T onLoop(const std::function<T(kelp::server::plaza::PlazaService&)>& read) {
        // The lambda writes to this local by reference, so the helper depends on runOnLoop
        // returning only after the lambda has run. Callers name T themselves, since it cannot be
        // deduced from a lambda passed as a std::function.
        T value{};
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) { value = read(plaza); });
        return value;
    }
    int64_t storedGold(uint32_t userId) {
        return onLoop<int64_t>([&](auto& plaza) {
            // A missing account gives -1, so a failed lookup shows up as a wrong balance and not
            // as an empty purse.
            auto account = plaza.accounts().findByUserId(userId);
            return account ? account->gold : -1;
        });
    }
    // Rows of the money log of the player with this reason.
    int64_t moneyRows(uint32_t userId, const char* reason) {
        return onLoop<int64_t>([&](auto& plaza) {
            auto read = plaza.accounts().database().prepare("SELECT COUNT(*) FROM money_log WHERE user_id = ?1 AND reason = ?2");
            read.bind(1, int64_t{userId}).bind(2, std::string_view(reason));
            // COUNT(*) gives one row even when nothing matches, so no entries reads as 0 and -1
            // means that the query itself failed.
            return read.step() == kelp::server::Statement::Step::Row ? read.columnInt(0) : -1;
        });
    }
    // Waits for a named report from the second process while this client keeps running, since the
    // output is read inside the loop's condition. Reports are kept between calls, so one that came
    // in during an earlier wait is still found. The first report with the name wins, so each name
    // should be sent once. Gives nullopt when the time is up.
    std::optional<Report> awaitReport(kelp::server::test::ServerProcess& peer, const std::string& what, double seconds) {
        auto reported = [&]() -> std::optional<Report> {
            for (const Report& r : reports)
                if (r.what == what) return r;
            return std::nullopt;
        };
        player.runUntil([&] {
            for (const std::string& line : peer.readLines(8, std::chrono::milliseconds(3))) {
                peerLines += line + "\n";
                if (auto report = readReport(line)) reports.push_back(*report);
            }
            return reported().has_value();
        }, seconds);
        return reported();
    }

    FiringPlayer player;
    std::vector<Report> reports;
    // The second process's whole output, kept so that a failed wait here can show what went wrong
    // over there.
    std::string peerLines;
};

TEST_F(Contests, AMatchRunsToItsRankingAndPrizes) {
    const int64_t start = storedGold(me.userId);
    ASSERT_TRUE(enterContest(player, GAME_TYPE_MATCH));
    // The panel may not exist yet when the scene is ready, hence the null test before asking
    // whether the try has ended.
    ASSERT_TRUE(player.runUntil([] { return matchPanel() && !matchPanel()->isEnded(); }, 10)) << "the try began";
    EXPECT_EQ(matchPanel()->onGetBulletScore(), 300);
    EXPECT_EQ(storedGold(me.userId), start - kMatchFee) << "the entry fee, taken with the entry";

    ASSERT_TRUE(player.shoot(6));
    EXPECT_LT(matchPanel()->onGetBulletScore(), 300) << "the shots spent the try's bullets";
    ASSERT_TRUE(player.runUntil([] { return matchPanel()->resultPanel() != nullptr; }, 15)) << "the try ended";
    kelp::CompetitionAchievementNode* result = matchPanel()->resultPanel();
    // First of one: this is the only player in the round, which also makes the prize for first
    // place certain.
    EXPECT_EQ(result->getChildByTag<engine::Label>(kelp::CompetitionAchievementNode::kRanking)->getString(), "1/1");
    EXPECT_EQ(storedGold(me.userId), start - kMatchFee) << "a try's catches are its score, not coins";

    // The round's time runs out: it closes and pays its first place by mail.
    now_->store(kNoon + 61);
    std::vector<kelp::server::Mail> mails;
    ASSERT_TRUE(player.runUntil([&] {
        // Each pass replaces the list, and mails lives outside the lambda, so after the wait it
        // still holds the list in which the prize was found. The search below can therefore be
        // dereferenced.
        mails = onLoop<std::vector<kelp::server::Mail>>([&](auto& plaza) { return plaza.services().mail().list(me.userId, 20); });
        return std::any_of(mails.begin(), mails.end(), [](const auto& m) { return m.kind == kelp::server::MailKind::Match; });
    }, 10)) << "the prize mail";
    const auto prize = std::find_if(mails.begin(), mails.end(), [](const auto& m) { return m.kind == kelp::server::MailKind::Match; });
    EXPECT_EQ(prize->attachmentAmount, kPrize);
    EXPECT_EQ(prize->matchRank, 1u);
}

TEST_F(Contests, APkDuelBetweenTwoClientsMovesTheStakeOnceAndTheyChat) {
    const Account other = registerOther("e2e_rival");
    // Used as the starting balance of both players further down, so the case needs the two new
    // accounts to begin with the same gold.
    const int64_t start = storedGold(me.userId);
    ASSERT_TRUE(enterContest(player, GAME_TYPE_PK));
    // Checked before the second process starts: the reports, the bubbles and the other player's
    // wait for a free seat all take this client to be on chair 0.
    ASSERT_EQ(FiringPlayer::chair(), 0);

    // Set before the process is started, because a child gets a copy of the environment as it is
    // at that moment.
    testsupport::ScopedEnv plaza("KELP_E2E_CONTEST_PLAZA", std::to_string(plazaPort()).c_str());
    testsupport::ScopedEnv account("KELP_E2E_CONTEST_ACCOUNT", "e2e_rival");
    // On Linux this link leads to the running program, so the second player is the same build
    // wherever the test was started from.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter picks the one case, and the second flag is needed because a DISABLED_ case is
    // otherwise skipped even when the filter names it.
    kelp::server::test::ServerProcess peer(
        self, {"--gtest_filter=ContestPeer.DISABLED_DuelsOnChairOne", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(peer.started());
    ASSERT_TRUE(awaitReport(peer, "seated", 30)) << "the other player sat down:\n" << peerLines;

    ASSERT_TRUE(player.runUntil([] { return pkPanel()->plate()->isVisible() && !pkPanel()->isEnded(); }, 15))
        << "the duel began:\n" << peerLines;
    EXPECT_EQ(storedGold(me.userId), start - kStake) << "the stake is held";
    ASSERT_TRUE(player.shoot(8));
    ASSERT_TRUE(player.runUntil([] { return pkPanel()->resultPanel()->isVisible(); }, 20)) << "the duel ended";
    const auto ended = awaitReport(peer, "ended", 20);
    ASSERT_TRUE(ended) << peerLines;

    // Who won, as this screen and the other's tell it.
    const kelp::BattleSettleNode* result = pkPanel()->resultPanel();
    const bool firstIsMe = result->isFirstChair();
    // isFirstChair speaks from the viewer's side, so the two screens must give opposite answers:
    // when it is true here, the other process has to report first=0.
    EXPECT_EQ(ended->values.at("first"), firstIsMe ? 0 : 1) << "both screens agree on the winner";
    auto scoreOf = [&](int tag) {
        return std::stoll(result->getChildByTag<engine::CharMapLabel>(tag)->getString());
    };
    const int64_t firstScore = scoreOf(kelp::BattleSettleNode::kFirstScore);
    const int64_t secondScore = scoreOf(kelp::BattleSettleNode::kSecondScore);
    EXPECT_EQ(ended->values.at("firstScore"), firstScore);
    const bool draw = firstScore == secondScore;
    // On equal scores both stakes go back. Otherwise the winner ends 1000 above the start and the
    // loser 1000 below, since each put in 1000 and the winner takes both.
    const int64_t mine = draw ? start : (firstIsMe ? start + kStake : start - kStake);
    const int64_t theirs = draw ? start : (firstIsMe ? start - kStake : start + kStake);

    // The stake moved once: in the database, and in what each client's room told it.
    EXPECT_EQ(storedGold(me.userId), mine);
    EXPECT_EQ(storedGold(other.userId), theirs);
    // One stake row for each player, and one win row between them unless it was a draw. A stake
    // taken or paid twice would raise these counts.
    EXPECT_EQ(moneyRows(me.userId, "pk stake") + moneyRows(other.userId, "pk stake"), 2);
    EXPECT_EQ(moneyRows(me.userId, "pk win") + moneyRows(other.userId, "pk win"), draw ? 0 : 1);
    EXPECT_EQ(onLoop<size_t>([](auto& plaza) {
                  return kelp::server::ContestStore(plaza.accounts().database()).heldStakes().size();
              }), 0u);
    // The balance in the room comes by a record of its own and may arrive after the result panel,
    // so it is waited for, unlike the stored gold.
    EXPECT_TRUE(player.runUntil([&] { return session()->GetMeUserItem()->GetUserScore() == mine; }, 5))
        << "this client's score record";
    const auto told = awaitReport(peer, "coins", 10);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->values.at("room"), theirs) << "the other client's score record";

    // Chat across the table: a phrase from here, a typed line from there.
    sayPhrase(0);
    const auto heard = awaitReport(peer, "heard", 10);
    ASSERT_TRUE(heard) << peerLines;
    EXPECT_EQ(heard->values.at("chair"), 0);
    // The first entry of the phrase list is phrase 11: the index tapped and the number that
    // travels are not the same.
    EXPECT_EQ(heard->values.at("phrase"), 11);
    ASSERT_TRUE(player.runUntil([] { return bubbleOf(1) != nullptr; }, 10)) << "the other's line";
    EXPECT_EQ(bubbleOf(1)->text(), "good game");
    EXPECT_TRUE(bubbleOf(1)->isUpper());

    // The second process is waiting for chair 0 to become empty before it reports "end", so
    // leaving here is what lets it finish.
    IClientKernel::get()->Intermit(0);
    EXPECT_TRUE(awaitReport(peer, "end", 20));
}

// The second duellist, started by the case above; without its environment it has nothing to do.
class ContestPeer : public PlazaE2ETest {};

TEST_F(ContestPeer, DISABLED_DuelsOnChairOne) {
    const char* port = std::getenv("KELP_E2E_CONTEST_PLAZA");
    const char* account = std::getenv("KELP_E2E_CONTEST_ACCOUNT");
    if (!port || !account) GTEST_SKIP() << "started by Contests only";
    IPConfig::getInstance()->setLogonServerAddr("127.0.0.1");
    IPConfig::getInstance()->setLogonServerPort(std::stoi(port));
    LoginRecorder login;
    KelpLoginMission mission("127.0.0.1", std::stoi(port));
    mission.setMissionSink(&login);
    // The password has to match the one that registerOther gave this account, as only the name is
    // handed over in the environment.
    mission.loginAccount(accountRecord(account, "pw2"));
    ASSERT_TRUE(pumpUntil([&] { return login.ended(); }));
    ASSERT_EQ(login.events, (std::vector<std::string>{"success", "complete"}));

    FiringPlayer player;
    player.prepare();
    ASSERT_TRUE(enterContest(player, GAME_TYPE_PK));
    say("seated", {{"chair", FiringPlayer::chair()}});
    ASSERT_TRUE(player.runUntil([] { return pkPanel()->plate()->isVisible() && !pkPanel()->isEnded(); }, 20));
    ASSERT_TRUE(player.shoot(8));
    ASSERT_TRUE(player.runUntil([] { return pkPanel()->resultPanel()->isVisible(); }, 20));
    const kelp::BattleSettleNode* result = pkPanel()->resultPanel();
    const int64_t firstScore =
        std::stoll(result->getChildByTag<engine::CharMapLabel>(kelp::BattleSettleNode::kFirstScore)->getString());
    say("ended", {{"first", result->isFirstChair() ? 1 : 0}, {"firstScore", firstScore}});
    // The room's score record of this player once the duel's money is settled.
    IClientUserItem* self = IServerItem::get()->GetMeUserItem();
    // The settled score may come before or after this line. If it is already in, nothing changes
    // and the wait simply runs out its 3 seconds; the result is ignored and the current score is
    // reported either way.
    const int64_t before = self->GetUserScore();
    player.runUntil([&] { return self->GetUserScore() != before; }, 3);
    say("coins", {{"room", self->GetUserScore()}});

    ASSERT_TRUE(player.runUntil([] { return bubbleOf(0) != nullptr; }, 20));
    say("heard", {{"chair", 0}, {"phrase", bubbleOf(0)->phrase()}});
    // Sent only after the phrase from chair 0 has been seen, so the two chat lines cross the table
    // in a fixed order.
    sayText("good game");
    // Until the other player has gone.
    player.runUntil([] { return !FiringPlayer::table()->getGamerLayer()->panelOf(0)->isSeatTaken(); }, 30);
    say("end");
    // This fixture has no TearDown of its own for the game, so the case clears up here. The sink
    // is taken off before the server items are destroyed, and the loops go on until no instance is
    // left.
    FiringPlayer::game()->CloseGameClient();
    Launcher::destroyInstance();
    if (IServerItem::get()) {
        IServerItem::get()->SetServerItemSink(nullptr);
        while (IServerItem::get()) IServerItem::destory();
    }
    while (IClientKernel::get()) IClientKernel::destory();
}

}  // namespace
