// Feeds arbitrary game records (main 200) from up to four players to a live fishing table of an
// in-process kelp-server (fresh for every input: in-memory database, cheapest password hash,
// fixed seed, a short scene so that tides come), over loopback: the players register at the
// plaza, log on to fishing room 0, sit at table 0 and start their games as the client does, then
// send what the input says while the sea swims on. The table may refuse a record (the sender's
// connection closes), never crash, hang or read out of bounds (ASan). Afterwards every connection
// must be closed by the server within a deadline once we stop sending; every account's coins and
// diamonds must equal the sum of its money log (nothing moved without its line); and a newcomer
// must still be able to sit at the table and get its rules and the sea.
//
// Input: [flags] then items [who] … flags bits 0-1: players − 1. Items:
// - who < 0xF0: a record of player who % 4 (modulo the players): [sub lo][sub hi][size lo]
//   [size hi][payload…] (size cut at the input's end). Bit 5 of `who` makes it a likely claim:
//   the bullet id of a shot becomes the chair's next own id, the fish ids of a catch or a lock
//   become fish the player has been told of (by index from the ids it carries). Bit 6: the
//   player leaves first (its connection closes) and comes back (logs on, sits, starts its game).
// - who ≥ 0xF0: the players read what the table sends for 4 × (who & 0x0F) ms, while the input
//   has not used up its 400 ms of listening.
#include "app/DF.h"
#include "fuzz/support/FuzzServer.h"
#include "fuzz/support/LoopbackClient.h"
#include "game/protocol/GameRecords.h"
#include "kelp/BuildSettings.h"
#include "net/codec/PacketAide.h"
#include "plaza/PlazaRecords.h"
#include "plaza/UserDataRecords.h"
#include "room/RoomRecords.h"
#include "server/core/PasswordHash.h"
#include "server/host/KelpServer.h"
#include "server/plaza/PlazaService.h"
#include "server/store/AccountStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzsupport::LoopbackClient;
using fuzzsupport::ServerPacket;
using namespace kelp::server;
using namespace std::chrono_literals;

constexpr const char* kName = "table_records";
constexpr uint16_t kTable = 0;
constexpr size_t kMaxFishKept = 64;
// An input listens this long at most, so that a run stays short.
constexpr std::chrono::milliseconds kMostListening{400};

[[noreturn]] void fail(const char* what) { fuzzsupport::fail(kName, what); }

struct Account {
    uint32_t userId = 0;
    std::string password;
};

// Registers a new account at the plaza; the logon answer gives the room password.
Account registerPlayer(uint16_t plazaPort, int index) {
    LoopbackClient plaza;
    if (!plaza.connect(plazaPort)) fail("the plaza takes no new connection");
    kelp::plaza::Registration r;
    r.device.machineId = "fuzz-machine";
    r.passwordHash = "0123456789abcdef0123456789abcdef";
    r.bankPasswordHash = r.passwordHash;
    r.account = r.nickName = "table" + std::to_string(index);
    unsigned char record[kelp::plaza::kRegisterSize] = {};
    PacketAide out(record, 0, sizeof record);
    kelp::plaza::writeRegistration(out, r);
    if (!plaza.send(1, 3, record, out.getPosition())) fail("the plaza refused a registration");
    Account account;
    const bool answered = plaza.readUntil(
        [&](const ServerPacket& p) {
            if (p.main != 1 || p.sub != 100) return p.main == 1 && p.sub == 101;
            tagGlobalUserData user{};
            if (kelp::plaza::readLoginSuccess(p.payload.data(), p.size(), user)) {
                account.userId = user.dwUserID;
                account.password = user.szPassword;
            }
            return true;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(fuzzsupport::kServerDeadline));
    if (!answered || account.userId == 0) fail("a registration was not answered with an account");
    plaza.finish(kName);
    return account;
}

class Player {
public:
    Player(uint16_t chair, Account account) : chair_(chair), account_(std::move(account)) {}

    // Logs on, sits on its chair and starts its game; false when the table did not take it.
    bool join(uint16_t roomPort) {
        if (!room_.connect(roomPort)) fail("the room takes no new connection");
        ::room::LogonRecord logon;
        logon.userId = account_.userId;
        logon.password = account_.password;
        logon.kindId = kGameKindId;
        const auto logonBytes = ::room::writeLogon(logon);
        room_.send(1, 1, logonBytes.data(), static_cast<int>(logonBytes.size()));
        if (!readUntil(1, 102)) return false;
        const auto seat = ::room::writeTwoWords(kTable, chair_);
        room_.send(::room::MDM_GR_TABLE, ::room::SUB_GR_USER_SITDOWN, seat.data(), static_cast<int>(seat.size()));
        const unsigned char option[9] = {0, 3, 0, 6, 6, 3, 0, 6, 6};
        room_.send(100, 1, option, sizeof option);
        return readUntil(kelp::MDM_GF_GAME_RECORDS, kelp::SUB_S_GAME_CONFIG);
    }

    void leave() { room_.drop(); }
    bool open() const { return room_.open(); }

    void send(uint16_t sub, std::vector<unsigned char> payload, bool likely) {
        if (likely) makeLikely(sub, payload);
        if (!room_.send(kelp::MDM_GF_GAME_RECORDS, sub, payload.data(), static_cast<int>(payload.size()), false,
                        hearer()))
            room_.drop();
    }
    void listen() {
        if (room_.open() && !room_.stillOpen(hearer())) room_.drop();
    }
    void finish() { room_.finish(kName, true, hearer()); }

private:
    bool readUntil(uint16_t main, uint16_t sub) {
        return room_.readUntil(
            [&](const ServerPacket& p) {
                hear(p);
                return p.main == main && p.sub == sub;
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(fuzzsupport::kServerDeadline));
    }
    std::function<void(const ServerPacket&)> hearer() {
        return [this](const ServerPacket& p) { hear(p); };
    }
    void hear(const ServerPacket& p) {
        if (p.main != kelp::MDM_GF_GAME_RECORDS || p.sub != kelp::SUB_S_CREATE_FISH) return;
        kelp::CMD_S_CREATE_FISH fish;
        if (!kelp::ReadRecord(p.payload.data(), p.size(), fish)) return;
        if (fish_.size() == kMaxFishKept) fish_.erase(fish_.begin());
        fish_.push_back(fish.dwFishID);
    }
    uint32_t fishFor(uint32_t claimed) const { return fish_.empty() ? claimed : fish_[claimed % fish_.size()]; }

    // Rewrites a claim so that it names this chair's own bullets and fish it has heard of.
    void makeLikely(uint16_t sub, std::vector<unsigned char>& payload) {
        auto field = [&](size_t at, uint32_t value) {
            if (payload.size() >= at + 4) std::memcpy(payload.data() + at, &value, 4);
        };
        auto read = [&](size_t at) {
            uint32_t value = 0;
            if (payload.size() >= at + 4) std::memcpy(&value, payload.data() + at, 4);
            return value;
        };
        switch (sub) {
            case kelp::SUB_C_FIRE:
                field(6, 1'000'000u * (chair_ + 1u) + (nextBullet_++ % 500'001u));
                break;
            case kelp::SUB_C_CATCH_FISH:
                field(0, 1'000'000u * (chair_ + 1u) + (nextBullet_ > 0 ? (nextBullet_ - 1) % 500'001u : 0u));
                for (size_t i = 0; i < 10; ++i)
                    if (read(4 + 4 * i) != 0) field(4 + 4 * i, fishFor(read(4 + 4 * i)));
                break;
            case kelp::SUB_C_LOCK_FISH: field(2, fishFor(read(2))); break;
            default: break;
        }
    }

    uint16_t chair_;
    Account account_;
    LoopbackClient room_;
    std::vector<uint32_t> fish_;
    uint32_t nextBullet_ = 0;
};

// Nothing moved without its line in the money log.
void checkMoney(KelpServer& server) {
    bool balanced = true;
    server.runOnLoop([&](plaza::PlazaService& plaza) {
        auto rows = plaza.accounts().database().prepare(
            "SELECT a.gold, a.diamond, a.phone_bill,"
            " (SELECT IFNULL(SUM(gold), 0) FROM money_log m WHERE m.user_id = a.user_id),"
            " (SELECT IFNULL(SUM(diamond), 0) FROM money_log m WHERE m.user_id = a.user_id),"
            " (SELECT IFNULL(SUM(phone_bill), 0) FROM money_log m WHERE m.user_id = a.user_id)"
            " FROM accounts a");
        while (rows.step() == Statement::Step::Row)
            for (int column = 0; column < 3; ++column)
                if (rows.columnInt(column) != rows.columnInt(column + 3) || rows.columnInt(column) < 0) balanced = false;
    });
    if (!balanced) fail("an account's money differs from its money log");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ServerOptions options = fuzzsupport::fuzzServerOptions();
    options.tables.sea.scenePeriodSeconds = 0.6;
    options.tables.sea.tideWarningSeconds = 0.2;
    options.tables.sea.tideSeconds = 0.3f;
    options.tables.sea.warmUpSeconds = 1.0;
    KelpServer server;
    std::string error;
    if (!server.start(std::move(options), &error)) fail(error.c_str());
    const uint16_t roomPort = server.roomPort(1, 0);
    if (roomPort == 0) fail("no fishing room 0");

    const int count = (data[0] & 3) + 1;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < count; ++i)
        players.push_back(std::make_unique<Player>(static_cast<uint16_t>(i), registerPlayer(server.plazaPort(), i)));
    for (auto& player : players)
        if (!player->join(roomPort)) fail("a player could not start its game at an empty chair");

    size_t at = 1;
    auto listening = kMostListening;
    while (at < size) {
        const uint8_t who = data[at++];
        if (who >= 0xF0) {
            const auto length = std::min(listening, std::chrono::milliseconds(4 * (who & 0x0F)));
            listening -= length;
            const auto until = fuzzsupport::Clock::now() + length;
            do {
                for (auto& player : players) player->listen();
            } while (fuzzsupport::Clock::now() < until);
            continue;
        }
        if (at + 4 > size) break;
        const auto sub = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        size_t length = static_cast<size_t>(data[at + 2] | (data[at + 3] << 8));
        at += 4;
        length = std::min({length, size - at, static_cast<size_t>(kelp::net::kMaxPayloadSize)});
        std::vector<unsigned char> payload(data + at, data + at + length);
        at += length;

        Player& player = *players[static_cast<size_t>(who % 4) % players.size()];
        if (who & 0x40) player.leave();
        if (!player.open() && !player.join(roomPort)) fail("a player could not sit again at its own chair");
        player.send(sub, std::move(payload), (who & 0x20) != 0);
    }
    for (auto& player : players) player->finish();
    checkMoney(server);

    Player newcomer(0, registerPlayer(server.plazaPort(), count));
    if (!newcomer.join(roomPort)) fail("the table took no newcomer after the game");
    newcomer.finish();
    server.stop();
    return 0;
}
