// The fishing tables of a real kelp-server over loopback: a player whose game starts gets the
// table's rules, every cannon and the sea as it is; the next player gets the same fish; the sea's
// news reaches everybody at the table; a shortened scene brings the tide; a return from the
// background gets the whole sea again; a bad record closes only its sender; an empty table sleeps;
// and the same seed gives the same sea.
#include "SeaTestSupport.h"
#include "TableFixture.h"
#include "server/game/FishingTable.h"
#include "server/room/RoomServer.h"

#include <functional>
#include <map>
#include <set>

namespace kelp::server::test {
namespace {

using namespace std::chrono_literals;

// How far along its path a fish is (negative while its start delay holds it back).
float progress(const CMD_S_CREATE_FISH& f) { return f.fTravelled - f.fDelay * 120.0f; }

using FishingTableTest = TableFixture;

TEST_F(FishingTableTest, AStartingGameGetsTheRulesTheCannonsAndTheSeaAndTheNextPlayerTheSameFish) {
    startServer(tableOptions());
    Player ann = enter("ann");
    play(ann, 0, 0);

    // The rules, in the order the client expects them, then Ann's own cannon.
    std::vector<uint16_t> subs;
    for (const Packet& k : ann.game) subs.push_back(k.sub);
    EXPECT_EQ(subs, (std::vector<uint16_t>{100, 120, 112, 109, 105, 110}));
    const auto config = readAs<CMD_S_GAME_CONFIG>(ann.game[0]);
    const game::FishCatalog& kinds = seaAssets().kinds();
    for (int k = 0; k < kFishKinds; ++k) {
        EXPECT_EQ(config.fishBoxes[k].nWidth, kinds.kind(k).width) << "kind " << k;
        EXPECT_EQ(config.fishBoxes[k].nHeight, kinds.kind(k).height);
        EXPECT_EQ(config.nFishMultiple[k], kinds.kind(k).multiple);
    }
    EXPECT_EQ(config.nMinFireCoins, 10) << "a shot of the room's smallest cannon";
    EXPECT_EQ(config.nAutoFireInterval, 300);
    EXPECT_EQ(readAs<CMD_S_GAME_SETTING>(ann.game[1]).cbFlags[1], 1);
    EXPECT_EQ(readAs<CMD_S_BOSS_ADD_MUL>(ann.game[3]).nBossMultiple, 20);
    const auto annCannon = readAs<CMD_S_PLAYER_INFO>(ann.game[4]);
    EXPECT_EQ(annCannon.wChairID, 0);
    EXPECT_EQ(annCannon.nCannonMultiple, 10);
    EXPECT_EQ(annCannon.nCannonCount, 2);
    const auto opening = readAs<CMD_S_SWITCH_SCENE>(ann.game[5]);
    EXPECT_EQ(opening.cbTide, 0) << "the scene shows at once";
    EXPECT_EQ(static_cast<uint32_t>(opening.nSceneID), ann.lastScene) << "status records name the table's scene";

    // The sea is already some seconds old: fish on their way, marks before their members.
    const auto annSea = seaAfterSwitch(ann);
    ASSERT_GT(annSea.size(), 10u);
    std::set<int32_t> marked;
    bool under = false;
    for (const auto& f : annSea) {
        under = under || f.fTravelled > 0.0f;
        if (f.dwFishKind == 27 || f.dwFishKind == 28 || f.dwFishKind == 36) {
            marked.insert(f.nGroupID);
        } else if (f.nGroupID >= 0) {
            EXPECT_TRUE(marked.count(f.nGroupID)) << "fish " << f.dwFishID;
        }
    }
    EXPECT_TRUE(under);

    // Bob sits at the same table: he hears of Ann's cannon and his own, Ann of his.
    Player bob = enter("bob");
    play(bob, 0, 2);
    std::vector<std::pair<uint16_t, uint16_t>> cannons;  // (sub, chair)
    for (const Packet& k : bob.records(SUB_S_PLAYER_INFO))
        cannons.emplace_back(k.sub, readAs<CMD_S_PLAYER_INFO>(k).wChairID);
    EXPECT_EQ(cannons, (std::vector<std::pair<uint16_t, uint16_t>>{{105, 0}, {105, 2}}));
    ASSERT_TRUE(ann.readGame(SUB_S_PLAYER_INFO));
    EXPECT_EQ(readAs<CMD_S_PLAYER_INFO>(ann.game.back()).wChairID, 2);

    // Bob's sea is Ann's: every fish he is given, Ann was given too, with the same path.
    const auto bobSea = seaAfterSwitch(bob);
    ASSERT_GT(bobSea.size(), 10u);
    ann.readUntil([](const Packet&) { return false; }, 300ms);  // what Ann heard meanwhile
    std::map<uint32_t, CMD_S_CREATE_FISH> annKnows;
    for (const auto& f : annSea) annKnows[f.dwFishID] = f;
    for (const Packet& k : ann.records(SUB_S_CREATE_FISH)) {
        const auto f = readAs<CMD_S_CREATE_FISH>(k);
        annKnows[f.dwFishID] = f;
    }
    for (const auto& f : bobSea) {
        auto it = annKnows.find(f.dwFishID);
        ASSERT_NE(it, annKnows.end()) << "fish " << f.dwFishID << " is new to Ann";
        EXPECT_EQ(it->second.dwFishKind, f.dwFishKind);
        EXPECT_EQ(it->second.nPathType, f.nPathType);
        EXPECT_EQ(it->second.nPathIndex, f.nPathIndex);
        EXPECT_EQ(it->second.nGroupID, f.nGroupID);
        if (f.dwFishKind != 27 && f.dwFishKind != 28 && f.dwFishKind != 36) {
            EXPECT_GE(progress(f), progress(it->second)) << "Bob sees it further along";
        }
    }

    // New fish reach both of them.
    ASSERT_TRUE(ann.readGame(SUB_S_CREATE_FISH));
    const uint32_t fresh = readAs<CMD_S_CREATE_FISH>(ann.game.back()).dwFishID;
    ASSERT_TRUE(bob.readUntil([&](const Packet& k) {
        return k.main == 200 && k.sub == SUB_S_CREATE_FISH && readAs<CMD_S_CREATE_FISH>(k).dwFishID == fresh;
    }));
}

TEST_F(FishingTableTest, AShortenedSceneBringsTheWarningTheTideAndAFormation) {
    ServerOptions options = tableOptions();
    options.tables.sea.scenePeriodSeconds = 0.5;
    options.tables.sea.tideWarningSeconds = 0.5;
    options.tables.sea.tideSeconds = 0.5f;
    startServer(std::move(options));
    Player ann = enter("ann");
    play(ann, 0, 0);
    const int32_t scene = readAs<CMD_S_SWITCH_SCENE>(ann.records(SUB_S_SWITCH_SCENE).back()).nSceneID;

    ASSERT_TRUE(ann.readGame(SUB_S_READY_SWITCH_SCENE));
    EXPECT_EQ(readAs<CMD_S_READY_SWITCH_SCENE>(ann.game.back()).fSceneUnit, 0.5f);
    const size_t warned = ann.game.size();
    ASSERT_TRUE(ann.readGame(SUB_S_SWITCH_SCENE));
    EXPECT_EQ(ann.game.size(), warned + 1) << "no fish between the warning and the switch";
    const auto tide = readAs<CMD_S_SWITCH_SCENE>(ann.game.back());
    EXPECT_EQ(tide.cbTide, 1);
    EXPECT_EQ(tide.nSceneID, scene % 8 + 1);

    ASSERT_TRUE(ann.readGame(SUB_S_CREATE_FISH));
    const auto first = readAs<CMD_S_CREATE_FISH>(ann.game.back());
    EXPECT_TRUE(first.nPathType >= 8 && first.nPathType <= 10) << "a formation follows the tide";
}

TEST_F(FishingTableTest, ARenewRequestGetsTheSeaAgainAndABadRecordClosesOnlyItsSender) {
    startServer(tableOptions());
    Player ann = enter("ann");
    play(ann, 0, 0);
    const auto before = seaAfterSwitch(ann);
    ASSERT_FALSE(before.empty());
    Player bob = enter("bob");
    play(bob, 0, 1);
    seaAfterSwitch(bob);

    // Back from the background: the scene without the tide, then every fish swimming.
    ASSERT_TRUE(ann.client->send(200, SUB_C_RENEW_SCENE, Bytes{0, 0}));
    ASSERT_TRUE(ann.readGame(SUB_S_SWITCH_SCENE));
    EXPECT_EQ(readAs<CMD_S_SWITCH_SCENE>(ann.game.back()).cbTide, 0);
    const auto again = seaAfterSwitch(ann);
    ASSERT_FALSE(again.empty());
    EXPECT_LE(again.front().dwFishID, before.back().dwFishID) << "fish that were already swimming";

    // A renew request of three bytes is no client's: Bob is closed, Ann's sea goes on.
    ASSERT_TRUE(bob.client->send(200, SUB_C_RENEW_SCENE, Bytes{1, 0, 0}));
    EXPECT_TRUE(bob.client->closedByServer());
    ASSERT_TRUE(ann.readUntil([&](const Packet& k) {
        return k.main == 3 && k.sub == 102 && le32(k.payload, 0) == bob.account.userId && k.payload[8] == 0;
    })) << "the room reports Bob gone";
    ASSERT_TRUE(ann.readGame(SUB_S_CREATE_FISH));
    // A record the client never sends, of any size, is accepted and ignored.
    ASSERT_TRUE(ann.client->send(200, 777, Bytes(5, 0)));
    ASSERT_TRUE(ann.readGame(SUB_S_CREATE_FISH));
}

TEST_F(FishingTableTest, AnEmptyTableSleepsAndTheSameSeedGivesTheSameSea) {
    auto tables = std::make_shared<std::vector<game::FishingTable*>>();
    auto assets = game::loadSeaAssets(game::TableSettings{}.pathFolder, game::TableSettings{}.fishKindsFile, nullptr);
    ASSERT_TRUE(assets);
    auto withTables = [&](uint32_t seed) {
        ServerOptions options = tableOptions();
        options.seed = seed;
        options.roomService = [tables, assets](RoomContext& context) -> std::unique_ptr<RoomService> {
            room::RoomServerSettings settings;
            auto make = game::fishingTables(assets, {}, context.seed);
            settings.simulation = [tables, make](room::TableHost& host) {
                auto table = make(host);
                tables->push_back(static_cast<game::FishingTable*>(table.get()));
                return table;
            };
            return std::make_unique<room::RoomServer>(context, std::move(settings));
        };
        return options;
    };
    auto awake = [&] {
        std::vector<bool> out;
        server_->runOnLoop([&](plaza::PlazaService&) {
            for (auto* table : *tables) out.push_back(table->awake() || table->sea().fishCount() > 0);
        });
        return out;
    };

    startServer(withTables(21));
    EXPECT_EQ(awake(), (std::vector<bool>{false, false})) << "nobody seated: no sea";
    Player ann = enter("ann");
    play(ann, 1, 3);
    const auto first = seaAfterSwitch(ann);
    EXPECT_EQ(awake(), (std::vector<bool>{false, true}));
    ASSERT_TRUE(ann.client->send(3, 4, Bytes{1, 0, 3, 0, 1}));  // forced, as a closing game does
    ASSERT_TRUE(ann.readUntil([&](const Packet& k) { return k.main == 300 && k.sub == 12; }));
    EXPECT_EQ(awake(), (std::vector<bool>{false, false})) << "the last player left: the sea stopped";

    // Another server with the same seed: the same table opens with the same sea.
    server_->stop();
    tables->clear();
    startServer(withTables(21));
    Player again = enter("ann");
    play(again, 1, 0);
    EXPECT_EQ(seaAfterSwitch(again), first);
    Player other = enter("bob");
    play(other, 0, 0);
    EXPECT_NE(seaAfterSwitch(other), first) << "each table has its own sea";
}

TEST_F(FishingTableTest, AServerWithoutItsFishKindsDoesNotStart) {
    ServerOptions options = tableOptions();
    options.tables.fishKindsFile = "/nonexistent/fish_kinds.txt";
    KelpServer server;
    std::string error;
    EXPECT_FALSE(server.start(std::move(options), &error));
    EXPECT_NE(error.find("/nonexistent/fish_kinds.txt"), std::string::npos) << error;
    EXPECT_FALSE(server.running());
}

}  // namespace
}  // namespace kelp::server::test
