// Two players at one table of a real kelp-server fire at the fish they see and catch some: each
// sees the other's shots and catches, and after play the coins agree everywhere: the totals both
// screens were told last, each player's own score records, the plaza's refresh and the database.
#include "Gunner.h"
#include "TableFixture.h"
#include "server/plaza/PlazaService.h"

namespace kelp::server::test {
namespace {

// The coins the game records a player heard last said the chair has.
std::optional<int64_t> lastCoins(const TablePlayer& p, uint16_t chair) {
    std::optional<int64_t> coins;
    for (const Packet& k : p.game) {
        if (k.sub == SUB_S_CREATE_BULLET) {
            const auto r = readAs<CMD_S_CREATE_BULLET>(k);
            if (r.wChairID == chair) coins = r.lCoins;
        } else if (k.sub == SUB_S_CATCH_FISH) {
            const auto r = readAs<CMD_S_CATCH_FISH>(k);
            if ((r.dwChairID & 0xFFFF) == chair) coins = r.lCoins;
        } else if (k.sub == SUB_S_UPDATE_USER_SCORE) {
            const auto r = readAs<CMD_S_UPDATE_USER_SCORE>(k);
            if (r.wChairID == chair) coins = r.lScore;
        }
    }
    return coins;
}

size_t recordsOfChair(const TablePlayer& p, uint16_t sub, uint16_t chair) {
    size_t n = 0;
    for (const Packet& k : p.records(sub)) n += le32(k.payload, 0) % 65536 == chair;
    return n;
}

using TableMoneyTest = TableFixture;

TEST_F(TableMoneyTest, TwoPlayersShootAndTheirCoinsAgreeOnBothScreensInTheRoomThePlazaAndTheStore) {
    ServerOptions options = tableOptions();
    options.tables.economy.returnRate = 5.0;  // a fish under the net is taken: the test need not wait for luck
    startServer(std::move(options));
    Player ann = enter("ann");
    Player bob = enter("bob");
    Gunner annGun(0), bobGun(1);
    ann.hear = [&](const Packet& k) { annGun.hear(k); };
    bob.hear = [&](const Packet& k) { bobGun.hear(k); };
    play(ann, 0, 0);
    seaAfterSwitch(ann);
    play(bob, 0, 1);
    seaAfterSwitch(bob);

    struct Seat {
        Player& player;
        Gunner& gun;
        uint16_t chair;
    };
    Seat seats[] = {{ann, annGun, 0}, {bob, bobGun, 1}};
    auto caught = [&](uint16_t chair) { return recordsOfChair(ann, SUB_S_CATCH_FISH, chair); };
    for (int round = 0; round < 30 && (caught(0) == 0 || caught(1) == 0); ++round) {
        for (Seat& seat : seats) {
            const auto fish = seat.gun.target();
            if (!fish) {
                seat.player.listen(200ms);
                continue;
            }
            const Gunner::Shot shot = seat.gun.aimAt(*fish);
            ASSERT_TRUE(seat.player.sendGame(shot.fire));
            seat.player.listen(shot.flight);
            ASSERT_TRUE(seat.player.sendGame(shot.catchRequest));
        }
        ann.listen(150ms);
        bob.listen(150ms);
    }
    ASSERT_GT(caught(0), 0u);
    ASSERT_GT(caught(1), 0u);
    EXPECT_GT(recordsOfChair(ann, SUB_S_CREATE_BULLET, 1), 0u) << "Ann sees Bob's shots";
    EXPECT_GT(recordsOfChair(bob, SUB_S_CREATE_BULLET, 0), 0u) << "and Bob Ann's";
    EXPECT_EQ(recordsOfChair(bob, SUB_S_CATCH_FISH, 0), caught(0));

    for (Seat& seat : seats) {
        const uint32_t me = seat.player.account.userId;
        const auto told = lastCoins(ann, seat.chair);
        ASSERT_TRUE(told);
        EXPECT_EQ(lastCoins(bob, seat.chair), told) << "both screens show the same coins";

        // Standing up: the room's last score record of the player comes before its status.
        ASSERT_TRUE(seat.player.client->send(3, 4, Bytes{0, 0, uint8_t(seat.chair), 0, 1}));
        ASSERT_TRUE(seat.player.readUntil([&](const Packet& k) {
            return k.main == 3 && k.sub == 102 && le32(k.payload, 0) == me && k.payload[4] == 0xFF;
        }));
        EXPECT_EQ(seat.player.roomScores[me], *told);

        // A player's score record is its own: clients follow nobody else's, and sent to the whole
        // room it would cost the room its users squared.
        ann.listen(100ms);
        if (&seat.player != &ann) {
            EXPECT_EQ(ann.roomScores.count(me), 0u) << "Ann hears nothing of Bob's score";
        }
        auto refresh = connected()->request(300, 302, userIdRecord(me));
        ASSERT_TRUE(refresh && refresh->sub == 303);
        EXPECT_EQ(le64(refresh->payload, 0), *told);
        int64_t stored = -1;
        server_->runOnLoop([&](plaza::PlazaService& plaza) { stored = plaza.accounts().findByUserId(me)->gold; });
        EXPECT_EQ(stored, *told);
    }
}

// A newcomer to the room is sent every user already there: a seated player's record shows the
// coins that player has now (after its catches) and the items it owns.
TEST_F(TableMoneyTest, ANewcomerSeesASeatedPlayersCoinsAfterItsCatchesAndItsItems) {
    ServerOptions options = tableOptions();
    options.tables.economy.returnRate = 5.0;
    startServer(std::move(options));
    const LogonAnswer annAccount = registerAccount("ann", "pw");
    server_->runOnLoop([&](plaza::PlazaService& plaza) {
        EXPECT_TRUE(plaza.services().items().change(annAccount.userId, kSkillLaser, 3, "test", 1));
    });
    Player ann = Player::enter(server_->roomPort(), annAccount);
    Gunner gun(0);
    ann.hear = [&](const Packet& k) { gun.hear(k); };
    play(ann, 0, 0);
    seaAfterSwitch(ann);
    for (int round = 0; round < 40 && ann.records(SUB_S_CATCH_FISH).empty(); ++round) {
        const auto fish = gun.target();
        if (!fish) {
            ann.listen(200ms);
            continue;
        }
        const Gunner::Shot shot = gun.aimAt(*fish);
        ASSERT_TRUE(ann.sendGame(shot.fire));
        ann.listen(shot.flight);
        ASSERT_TRUE(ann.sendGame(shot.catchRequest));
        ann.listen(150ms);
    }
    ASSERT_FALSE(ann.records(SUB_S_CATCH_FISH).empty());
    const auto coins = lastCoins(ann, 0);
    ASSERT_TRUE(coins);

    const LogonAnswer carolAccount = registerAccount("carol", "pw");
    TestClient carol;
    ASSERT_TRUE(carol.connect(server_->roomPort()));
    ASSERT_TRUE(carol.send(1, 1, roomLogon(carolAccount.userId, carolAccount.password)));
    std::optional<Bytes> annRecord;
    for (auto packet = carol.receive(); packet && !(packet->main == 1 && packet->sub == 102); packet = carol.receive())
        if (packet->main == 3 && packet->sub == 100 && le32(packet->payload, 4) == annAccount.userId)
            annRecord = packet->payload;
    ASSERT_TRUE(annRecord);
    EXPECT_EQ(le64(*annRecord, 26), *coins);
    int64_t lasers = 0;
    server_->runOnLoop([&](plaza::PlazaService& plaza) { lasers = plaza.services().items().count(annAccount.userId, kSkillLaser); });
    ASSERT_GE(lasers, 3);
    std::map<uint32_t, uint32_t> items;  // the 16 entries of 12 bytes: id, seconds, count
    for (size_t entry = 0; entry < 16; ++entry) items[le32(*annRecord, 110 + 12 * entry)] = le32(*annRecord, 118 + 12 * entry);
    EXPECT_EQ(items[static_cast<uint32_t>(kSkillLaser)], static_cast<uint32_t>(lasers));
}

}  // namespace
}  // namespace kelp::server::test
