// Skills end to end: two players at one table of a real kelp-server, each the client's own code
// in a process of its own (this test's on chair 0, this same program started again on chair 1).
// The first buys a bomb and uses every skill through the skill menu, the laser and the bomb
// panel; the second sees each start on the first player's cannon, the sea stand still and swim
// again, the lamp's fish, the laser and the shell, and reports neither as its own catch; the first
// player's items and diamonds in the database are what its screen shows.
#include "../firing/FiringPlayer.h"

#include "../../server/ServerProcess.h"
#include "app/MTData.h"
#include "engine/events/NotificationCenter.h"
#include "game/scene/BombNode.h"
#include "game/scene/MenuLayers.h"
#include "server/plaza/PlazaService.h"
#include "server/store/AccountStore.h"
#include "tests/support/ScopedEnv.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using namespace e2e;

namespace {

constexpr const char* kReport = "skills: ";
constexpr int64_t kDiamonds = 1000;
constexpr uint32_t kGuideDone = 6;

std::optional<std::map<std::string, int64_t>> readReport(const std::string& line, const std::string& what) {
    const std::string head = kReport + what;
    const size_t at = line.find(head);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream words(line.substr(at + head.size()));
    std::map<std::string, int64_t> values;
    for (std::string pair; words >> pair;) {
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) values[pair.substr(0, eq)] = std::stoll(pair.substr(eq + 1));
    }
    return values;
}

void say(const std::string& what, const std::map<std::string, int64_t>& values = {}) {
    std::string line = std::string(kReport) + what;
    for (const auto& [key, value] : values) line += " " + key + "=" + std::to_string(value);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class SkillPlayers : public TableE2E {
protected:
    void SetUp() override {
        // Short skills at the server, so that one skill after another needs no long waits; more
        // waves, so that a fish worth a bomb comes soon.
        tables.economy.lockSeconds = 1.0;
        tables.skills.laserSeconds = 1.0;
        tables.skills.frenzySeconds = 1.0;
        tables.skills.freezeSeconds = 2.0;
        tables.sea.waveDensity = 3.0;
        TableE2E::SetUp();
        player.prepare();
    }
    // The account's diamonds (a recharge: the store and the profile alike) and its guide done.
    void preparePlayer(uint32_t userId, bool self) {
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) {
            EXPECT_TRUE(plaza.accounts().applyMoney(userId, {0, kDiamonds, 0}, "test", 1));
            EXPECT_TRUE(plaza.accounts().setGuideStage(userId, kGuideDone));
        });
        if (self) user().lUserDiamond += kDiamonds;
    }
    int64_t stored(uint32_t item) {
        int64_t count = -1;
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) { count = plaza.services().items().count(me.userId, item); });
        return count;
    }
    int64_t storedDiamonds() {
        int64_t diamonds = -1;
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) {
            diamonds = plaza.accounts().findByUserId(me.userId)->diamond;
        });
        return diamonds;
    }
    kelp::RightMenuLayer* menu() { return FiringPlayer::table()->getRightMenu(); }
    // Uses a skill through its menu button and waits for its start from the server.
    bool use(int skill) {
        const int before = starts(skill);
        menu()->onSkillClick(skill);
        return player.runUntil([&] { return starts(skill) > before; }, 5);
    }
    int starts(int skill) const { return player.told.countOf<kelp::CMD_S_SKILL_START>([&](const kelp::CMD_S_SKILL_START& r) {
        return r.wChairID == 0 && r.nSkillID == skill;
    }); }
    // A fish on this screen worth a bomb, well inside the water.
    static const kelp::CFishNode* bombTarget() {
        for (auto& [id, fish] : FiringPlayer::game()->GetFishManagerMap())
            if (fish->GetStatus() == kelp::FISH_STATUS_LIVE && fish->GetMultiple() > 49 && fish->GetX() > 200 &&
                fish->GetX() < 1080 && fish->GetY() > 200 && fish->GetY() < 520)
                return fish;
        return nullptr;
    }

    FiringPlayer player;
    std::string peerLines;
};

TEST_F(SkillPlayers, OneBuysAndUsesEverySkillAndTheOtherSeesEach) {
    const Account other = registerOther("e2e_other");
    preparePlayer(me.userId, true);
    preparePlayer(other.userId, false);
    ASSERT_TRUE(player.enter(0, 0));

    testsupport::ScopedEnv plaza("KELP_E2E_SKILLS_PLAZA", std::to_string(plazaPort()).c_str());
    testsupport::ScopedEnv account("KELP_E2E_SKILLS_ACCOUNT", "e2e_other");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    kelp::server::test::ServerProcess peer(
        self, {"--gtest_filter=SkillsPeer.DISABLED_WatchesChairZero", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(peer.started());
    auto awaitPeer = [&](const std::string& what, double seconds) {
        std::optional<std::map<std::string, int64_t>> report;
        player.runUntil([&] {
            for (const std::string& line : peer.readLines(8, std::chrono::milliseconds(3))) {
                peerLines += line + "\n";
                if (!report) report = readReport(line, what);
            }
            return report.has_value();
        }, seconds);
        return report;
    };
    ASSERT_TRUE(awaitPeer("seated", 30)) << peerLines;
    ASSERT_TRUE(player.runUntil([] { return FiringPlayer::table()->getCannonLayer()->cannonOf(1) != nullptr; }, 10));

    // A bomb bought at the table: diamonds for the item, in the same turn.
    const int64_t diamonds = storedDiamonds();
    auto boughtBombs = [&] {
        return player.told.countOf<kelp::CMD_S_SKILL_NUM>(
            [](const kelp::CMD_S_SKILL_NUM& r) { return r.nResult == 0 && r.nItemID == kelp::kSkillBombMedium; });
    };
    FiringPlayer::game()->onPurchaseSkill(kelp::kSkillBombMedium);
    ASSERT_TRUE(player.runUntil([&] { return boughtBombs() > 0; }, 5));
    EXPECT_EQ(menu()->countOf(kelp::kSkillBombMedium), 1);
    EXPECT_EQ(stored(kelp::kSkillBombMedium), 1);
    EXPECT_EQ(storedDiamonds(), diamonds - 500);

    // Freeze and lamp from the starter items, lock with one, then laser and frenzy for diamonds.
    const int64_t freezes = stored(kelp::kSkillFreeze);
    ASSERT_TRUE(use(kelp::kSkillFreeze));
    ASSERT_TRUE(player.runUntil([] { return FiringPlayer::table()->getEffectLayer()->isIceShowing(); }, 5)) << "the ice";
    ASSERT_TRUE(use(kelp::kSkillLamp));
    ASSERT_TRUE(player.runUntil([] {
        for (auto& [id, fish] : FiringPlayer::game()->GetFishManagerMap())
            if (fish->GetKind() == 37) return true;
        return false;
    }, 5)) << "the lamp's fish";
    ASSERT_TRUE(use(kelp::kSkillLock));
    EXPECT_TRUE(FiringPlayer::table()->isLockMode());
    player.run(1.2);
    ASSERT_TRUE(use(kelp::kSkillLaser));
    ASSERT_TRUE(FiringPlayer::table()->isLaserReady());
    const int lasers = player.told.countOf<kelp::CMD_S_CREATE_BULLET>(
        [](const kelp::CMD_S_CREATE_BULLET& r) { return r.wChairID == 0 && r.dwSkillID == kelp::kSkillLaser; });
    player.tapAt({640, 300});
    ASSERT_TRUE(player.runUntil([&] {
        return player.told.countOf<kelp::CMD_S_CREATE_BULLET>([](const kelp::CMD_S_CREATE_BULLET& r) {
                   return r.wChairID == 0 && r.dwSkillID == kelp::kSkillLaser;
               }) > lasers;
    }, 5)) << "the server took the laser shot";
    EXPECT_FALSE(FiringPlayer::table()->isLaserReady());
    player.run(1.2);
    ASSERT_TRUE(use(kelp::kSkillFrenzy));
    EXPECT_TRUE(FiringPlayer::table()->isSpreadFire());
    EXPECT_EQ(stored(kelp::kSkillFreeze), freezes - 1);
    EXPECT_EQ(menu()->countOf(kelp::kSkillFreeze), freezes - 1) << "the screen counts as the store";

    // The bomb: armed from the bomb panel, placed on a fish worth it, its shell's blast.
    const kelp::CFishNode* target = nullptr;
    ASSERT_TRUE(player.runUntil([] { return !FiringPlayer::table()->isLaserFiring(); }, 5)) << "the beam has gone";
    ASSERT_TRUE(player.runUntil([&] { return (target = bombTarget()) != nullptr; }, 40)) << "a fish worth a bomb";
    menu()->bombPanel()->onBtnClick(kelp::kSkillBombMedium);
    ASSERT_EQ(FiringPlayer::table()->getBombArmed(), kelp::kSkillBombMedium);
    target = bombTarget();
    ASSERT_NE(target, nullptr);
    const uint32_t targetId = target->GetId();
    player.tapAt({target->GetX(), target->GetY()});
    ASSERT_TRUE(player.runUntil([&] { return starts(kelp::kSkillBombMedium) > 0; }, 5)) << "the bomb started";
    ASSERT_TRUE(player.runUntil([&] {
        return player.told.countOf<kelp::CMD_S_CATCH_FISH>([&](const kelp::CMD_S_CATCH_FISH& r) {
                   return (r.dwChairID & 0xFFFF) == 0 && r.dwFishID == targetId;
               }) > 0 ||
               player.told.countOf<kelp::CMD_S_SKILL_FAIL>([](const kelp::CMD_S_SKILL_FAIL&) { return true; }) > 0;
    }, 15)) << "the blast was reported";
    player.run(1.0);
    EXPECT_EQ(stored(kelp::kSkillBombMedium), menu()->countOf(kelp::kSkillBombMedium)) << "the bomb's count agrees";
    EXPECT_EQ(storedDiamonds(), user().lUserDiamond) << "the diamonds too";

    // What the other player saw of chair 0.
    const auto seen = awaitPeer("seen", 60);
    ASSERT_TRUE(seen) << peerLines;
    for (int skill : {kelp::kSkillFreeze, kelp::kSkillLamp, kelp::kSkillLock, kelp::kSkillLaser, kelp::kSkillFrenzy,
                      kelp::kSkillBombMedium}) {
        EXPECT_EQ(seen->at("start" + std::to_string(skill)), 1) << "the start of " << skill;
        EXPECT_EQ(seen->at("circle" + std::to_string(skill)), 1) << "the circle of " << skill << " on chair 0's cannon";
    }
    EXPECT_EQ(seen->at("frozen"), 1) << "the sea stood still";
    EXPECT_EQ(seen->at("thawed"), 1) << "and swam again";
    EXPECT_EQ(seen->at("lamp"), 1) << "the lamp's fish";
    EXPECT_EQ(seen->at("laser"), 1);
    EXPECT_EQ(seen->at("shell"), 1);
    {
        std::lock_guard lock(serverLog_->mutex);
        for (const std::string& line : serverLog_->lines)
            EXPECT_EQ(line.find("another player's bullet"), std::string::npos) << "the other reported our laser or shell: " << line;
    }
    IClientKernel::get()->Intermit(0);
}

// The second player, started by the case above; without its environment it has nothing to do.
class SkillsPeer : public PlazaE2ETest {};

TEST_F(SkillsPeer, DISABLED_WatchesChairZero) {
    const auto login = signInAsPeer("KELP_E2E_SKILLS_PLAZA", "KELP_E2E_SKILLS_ACCOUNT");
    if (!login) GTEST_SKIP() << "started by SkillPlayers only";
    ASSERT_EQ(*login, (std::vector<std::string>{"success", "complete"}));

    FiringPlayer player;
    player.prepare();
    ASSERT_TRUE(player.enter(0, 1));
    say("seated");
    std::set<int> circles;
    bool frozen = false, thawed = false, lamp = false;
    const int skills[] = {kelp::kSkillFreeze, kelp::kSkillLamp, kelp::kSkillLock, kelp::kSkillLaser, kelp::kSkillFrenzy,
                          kelp::kSkillBombMedium};
    auto shotOfChairZero = [&](int skill) {
        return player.told.countOf<kelp::CMD_S_CREATE_BULLET>([&](const kelp::CMD_S_CREATE_BULLET& r) {
            return r.wChairID == 0 && static_cast<int>(r.dwSkillID) == skill;
        });
    };
    player.runUntil([&] {
        kelp::CannonNode* cannon = FiringPlayer::table()->getCannonLayer()->cannonOf(0);
        for (int skill : skills)
            if (cannon && cannon->getChildByTag(skill)) circles.insert(skill);
        bool anyPaused = false, anyFish = false;
        for (auto& [id, fish] : FiringPlayer::game()->GetFishManagerMap()) {
            anyFish = true;
            anyPaused = anyPaused || fish->IsPaused();
            lamp = lamp || fish->GetKind() == 37;
        }
        frozen = frozen || anyPaused;
        thawed = thawed || (frozen && anyFish && !anyPaused);
        return circles.size() == std::size(skills) && thawed && lamp && shotOfChairZero(kelp::kSkillBombMedium) > 0;
    }, 90);
    player.run(3.0);  // the blast goes off here too
    std::map<std::string, int64_t> seen{{"frozen", frozen}, {"thawed", thawed}, {"lamp", lamp},
                                        {"laser", shotOfChairZero(kelp::kSkillLaser) > 0},
                                        {"shell", shotOfChairZero(kelp::kSkillBombMedium) > 0}};
    for (int skill : skills) {
        seen["start" + std::to_string(skill)] = player.told.countOf<kelp::CMD_S_SKILL_START>(
            [&](const kelp::CMD_S_SKILL_START& r) { return r.wChairID == 0 && r.nSkillID == skill; }) > 0;
        seen["circle" + std::to_string(skill)] = circles.count(skill);
    }
    say("seen", seen);
    FiringPlayer::game()->CloseGameClient();
    Launcher::destroyInstance();
    if (IServerItem::get()) {
        IServerItem::get()->SetServerItemSink(nullptr);
        while (IServerItem::get()) IServerItem::destory();
    }
    while (IClientKernel::get()) IClientKernel::destory();
}

}  // namespace
