// The cost of a fishing table's shots and catches on one core with a file database: four players
// firing and sending catch requests (each checked, decided and paid), every coin change written
// through the money log, and each turn of the loop committed before its answers go out. A turn
// holds a number of records (the argument): 1 when the server is idle between records, more as
// records pile up in the loop under load. The goal is 20 000 shots plus catches a second.
#include "ServerBench.h"
#include "kelp/BuildSettings.h"
#include "server/core/ServerLog.h"
#include "server/game/FishingTable.h"
#include "server/store/MoneyLedger.h"
#include "server/store/Schema.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelp::server::bench {
namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "shots bench: %s\n", why.c_str());
    std::abort();
}

// The room's side of a table as the room server does it: money through the turn's ledger, the
// players' totals from the store, what the table sends copied into one buffer.
class LedgerHost : public room::TableHost, public MoneyLedger::Listener {
public:
    LedgerHost(AccountStore& accounts, MoneyLedger& ledger, asio::io_context& loop)
        : accounts_(accounts), ledger_(ledger), loop_(loop) {
        room_.info.minCannonMultiple = 10;
    }
    ~LedgerHost() override { ledger_.forget(this); }

    void setTable(game::FishingTable* table) { table_ = table; }
    void seat(uint16_t chair, const Account& account) { players_[chair] = account; }

    uint16_t tableId() const override { return 0; }
    const plaza::RoomListing& room() const override { return room_; }
    asio::io_context& loop() override { return loop_; }
    const Account* player(uint16_t chair) const override { return chair < 4 ? &players_[chair] : nullptr; }
    void sendTo(uint16_t, uint16_t, uint16_t, const void* data, int size) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (sent.size() > (1u << 20)) sent.clear();
        sent.insert(sent.end(), bytes, bytes + size);
    }
    void sendToTable(uint16_t main, uint16_t sub, const void* data, int size) override {
        for (uint16_t c = 0; c < 4; ++c) sendTo(c, main, sub, data, size);
    }
    bool applyMoney(uint16_t chair, int64_t gold, int64_t diamond, const char* reason) override {
        MoneyLedger::Balance balance;
        if (!ledger_.change(players_[chair].userId, {gold, diamond, 0}, reason, this, balance)) return false;
        players_[chair].gold = balance.gold;
        players_[chair].diamond = balance.diamond;
        return true;
    }
    bool saveProgress(uint16_t chair, uint32_t level, int64_t experience) override {
        if (!ledger_.saveProgress(players_[chair].userId, level, experience, this)) return false;
        players_[chair].level = level;
        players_[chair].experience = experience;
        return true;
    }
    bool announceWin(uint16_t, int64_t, const std::string&) override { return false; }
    void onTurnEnded(bool committed) override {
        if (!committed) fail("a turn was rolled back");
        table_->onTurnEnded(committed);
    }

    std::vector<unsigned char> sent;

private:
    AccountStore& accounts_;
    MoneyLedger& ledger_;
    asio::io_context& loop_;
    plaza::RoomListing room_;
    Account players_[4];
    game::FishingTable* table_ = nullptr;
};

class Bench {
public:
    Bench() {
        path_ = std::filesystem::temp_directory_path() / ("kelp-shots-bench-" + std::to_string(::getpid()) + ".db");
        removeFiles();
        std::string error;
        db_ = Database::open(path_.string(), &error);
        if (!db_ || !createSchema(*db_)) fail("cannot make the database " + path_.string() + ": " + error);
        accounts_ = std::make_unique<AccountStore>(*db_);
        ledger_ = std::make_unique<MoneyLedger>(*accounts_, loop_, [] { return int64_t{1714536000}; }, log_);
        host_ = std::make_unique<LedgerHost>(*accounts_, *ledger_, loop_);
        assets_ = game::loadSeaAssets(std::string(build::kGeneratedAssetsDir) + "/path",
                                          std::string(build::kAuthoredAssetsDir) + "/fish_kinds.txt", &error);
        if (!assets_) fail(error);
        game::TableSettings settings;
        settings.sea.maxFish = 0;  // the bench places its own fish
        settings.sea.warmUpSeconds = 0;
        settings.sea.scenePeriodSeconds = 1e9;
        settings.economy.netTolerance = 5000;  // every fish named is near: the bench judges, it does not aim
        table_ = std::make_unique<game::FishingTable>(*host_, assets_, settings, 3);
        host_->setTable(table_.get());
        for (uint16_t c = 0; c < 4; ++c) {
            Account a;
            a.account = a.nickName = "bench" + std::to_string(c);
            a.passwordHash = "h";
            a.gold = 1'000'000'000'000;
            if (accounts_->create(a, {}, 1) != AccountStore::Created::Ok) fail("cannot make the players");
            host_->seat(c, *accounts_->findByUserId(a.userId));
            table_->onPlayerSit(c);
            table_->onPlayerReady(c);
        }
        ledger_->commit();
        for (int i = 0; i < 40; ++i) addFish();
        table_->step();
    }
    ~Bench() {
        table_.reset();
        host_.reset();
        ledger_.reset();
        accounts_.reset();
        db_.reset();
        removeFiles();
    }

    // The next record of the table: a chair fires, then sends the catch of that bullet.
    void next() {
        const uint16_t chair = static_cast<uint16_t>(event_ % 4);
        const bool shot = (event_ / 4) % 2 == 0;
        const uint32_t bullet = 1000000u * (chair + 1u) + 1u + static_cast<uint32_t>((event_ / 8) % 500000);
        ++event_;
        if (shot) {
            CMD_C_FIRE fire;
            fire.wChairID = chair;
            fire.fAngle = 0.1f * chair;
            fire.dwBulletID = bullet;
            send(chair, fire);
            return;
        }
        CMD_C_CATCH_FISH request;
        request.dwBulletID = bullet;
        const game::Sea& sea = table_->sea();
        if (sea.fishCount() < 30) addFish();
        request.dwFishIDs[0] = sea.fishAt(event_ % sea.fishCount()).GetId();
        request.dwFishIDs[1] = sea.fishAt((event_ * 7) % sea.fishCount()).GetId();
        send(chair, request);
    }
    // The end of the loop's turn: the posted commit (and the sea's step when it is due).
    void endTurn() { loop_.poll(); }

    const MoneyLedger::Stats& stats() const { return ledger_->stats(); }

private:
    template <typename Record>
    void send(uint16_t chair, const Record& record) {
        const auto bytes = WriteRecord(record);
        table_->onGameRecord(chair, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
    }
    void addFish() {
        std::vector<game::FishSpawn> spawn(1);
        const int kind = fishKinds_[nextKind_++ % 6];
        spawn[0].dwFishKind = static_cast<uint32_t>(kind);
        spawn[0].nPathType = FISH_PATH_BIG;
        spawn[0].nPathIndex = static_cast<int32_t>(nextKind_ % 10);
        spawn[0].nMultiple = assets_->kinds().multiple(kind);
        table_->sea().launch(spawn);
        if (CFish* fish = table_->sea().find(spawn[0].dwFishID)) fish->SetTravelled(fish->GetPathLength() / 2);
    }
    void removeFiles() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
    }

    std::filesystem::path path_;
    std::shared_ptr<const game::SeaAssets> assets_;
    asio::io_context loop_;
    ServerLog log_ = ServerLog::silent();
    std::unique_ptr<Database> db_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<MoneyLedger> ledger_;
    std::unique_ptr<LedgerHost> host_;
    std::unique_ptr<game::FishingTable> table_;
    uint64_t event_ = 0;
    uint64_t nextKind_ = 0;
    static constexpr int fishKinds_[6] = {2, 4, 6, 9, 10, 14};
};

void BM_ShotsAndCatchesCommittedPerTurn(benchmark::State& state) {
    pinToOneCpu();
    Bench bench;
    const int perTurn = static_cast<int>(state.range(0));
    const MoneyLedger::Stats before = bench.stats();
    for (auto _ : state) {
        for (int i = 0; i < perTurn; ++i) bench.next();
        bench.endTurn();
    }
    const MoneyLedger::Stats& after = bench.stats();
    const double turns = static_cast<double>(after.turns - before.turns);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * perTurn, benchmark::Counter::kIsRate);
    state.counters["commits_per_s"] = benchmark::Counter(turns, benchmark::Counter::kIsRate);
    state.counters["writes_per_commit"] = turns > 0 ? static_cast<double>(after.changes - before.changes) / turns : 0;
}
BENCHMARK(BM_ShotsAndCatchesCommittedPerTurn)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelp::server::bench

BENCHMARK_MAIN();
