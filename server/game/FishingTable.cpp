#include "server/game/FishingTable.h"

#include "game/protocol/GameCommands.h"
#include "game/protocol/FishRecords.h"

namespace kelp::server::game {
namespace {

constexpr std::chrono::microseconds kStep{25000};
// A loop that fell behind catches up this many steps at once; beyond that the sea skips time
// rather than flood the players.
constexpr int kMostStepsAtOnce = 8;

}  // namespace

FishingTable::FishingTable(room::TableHost& host, std::shared_ptr<const SeaAssets> assets,
                           const TableSettings& settings, uint32_t seed)
    : host_(host),
      assets_(std::move(assets)),
      settings_(settings),
      sea_(*assets_, settings_.sea, seed),
      config_(gameConfig(assets_->kinds(), host.room(), settings_)),
      chairs_(host.chairCount()),
      timer_(host.loop()) {
    sea_.setListener(this);
}

FishingTable::~FishingTable() { sea_.setListener(nullptr); }

uint32_t FishingTable::sceneId() const { return static_cast<uint32_t>(sea_.scene()); }

// ---- Players ----

void FishingTable::onPlayerSit(uint16_t chair) {
    if (chair >= chairs_.size()) return;
    const Account* player = host_.player(chair);
    chairs_[chair] = Chair{true, false, player ? firstCannon(*player, host_.room()) : Cannon{}};
}

void FishingTable::onPlayerLeave(uint16_t chair) {
    if (chair < chairs_.size()) chairs_[chair] = Chair{};
    for (const Chair& c : chairs_)
        if (c.seated) return;
    sleep();
}

void FishingTable::onPlayerReady(uint16_t chair) {
    if (chair >= chairs_.size() || !chairs_[chair].seated) return;
    chairs_[chair].ready = true;
    wake();
    sendRules(chair);
    sendSea(chair);
}

void FishingTable::sendRules(uint16_t chair) {
    sendTo(chair, config_);
    sendTo(chair, gameSetting());
    sendTo(chair, CMD_S_GAME_STORAGE{});
    CMD_S_BOSS_ADD_MUL boss;
    boss.nBossMultiple = settings_.bossMultiple;
    sendTo(chair, boss);
    // The newcomer hears of every cannon at the table, the others of the newcomer's.
    for (uint16_t c = 0; c < chairs_.size(); ++c)
        if (c != chair && chairs_[c].seated) sendTo(chair, playerInfo(c, chairs_[c].cannon));
    sendToReady(playerInfo(chair, chairs_[chair].cannon));
}

void FishingTable::sendSea(uint16_t chair) {
    CMD_S_SWITCH_SCENE scene;
    scene.nSceneID = sea_.scene();
    sendTo(chair, scene);  // without the tide: the scene shows at once
    if (sea_.phase() == Sea::Phase::Warning) {
        CMD_S_READY_SWITCH_SCENE warning;
        warning.fSceneUnit = settings_.sea.tideSeconds;
        sendTo(chair, warning);
    }
    sea_.snapshot(snapshot_);
    for (const FishSpawn& fish : snapshot_) sendTo(chair, fish);
}

// ---- Records from the players ----

FishingTable::Verdict FishingTable::onGameRecord(uint16_t chair, uint16_t sub, const unsigned char* /*data*/,
                                                 int size) {
    // Every record the client sends has one size; anything else is a broken or hostile client.
    if (IsClientRecord(sub) && !ClientRecordRule(sub).Accepts(size)) return Verdict::Refuse;
    if (chair >= chairs_.size()) return Verdict::Accept;
    switch (sub) {
        case SUB_C_RENEW_SCENE:
            // Back from the background the client has emptied its sea; it gets the whole sea again.
            // The chair named in the record is not trusted: the sea goes to the sender.
            if (chairs_[chair].ready) sendSea(chair);
            break;
        default: break;  // the shots, catches and skills of later tables
    }
    return Verdict::Accept;
}

// ---- The sea's news ----

void FishingTable::onFishSpawned(const FishSpawn& spawn) { sendToReady(spawn); }

void FishingTable::onTideWarning(float tideSeconds) {
    CMD_S_READY_SWITCH_SCENE warning;
    warning.fSceneUnit = tideSeconds;
    sendToReady(warning);
}

void FishingTable::onSceneSwitched(int32_t scene) {
    CMD_S_SWITCH_SCENE record;
    record.nSceneID = scene;
    record.cbTide = 1;
    sendToReady(record);
}

template <typename Record>
void FishingTable::sendTo(uint16_t chair, const Record& record) {
    const auto bytes = WriteRecord(record);
    host_.sendTo(chair, MDM_GF_GAME_RECORDS, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
}

template <typename Record>
void FishingTable::sendToReady(const Record& record) {
    const auto bytes = WriteRecord(record);
    for (uint16_t c = 0; c < chairs_.size(); ++c)
        if (chairs_[c].ready)
            host_.sendTo(c, MDM_GF_GAME_RECORDS, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
}

// ---- The sea's clock ----

void FishingTable::wake() {
    if (sea_.running()) return;
    sea_.start();
    nextStep_ = std::chrono::steady_clock::now() + kStep;
    armTimer();
}

void FishingTable::sleep() {
    ++generation_;
    timer_.cancel();
    sea_.stop();
}

void FishingTable::armTimer() {
    timer_.expires_at(nextStep_);
    // A wait that completed just before the table went (or slept) may still run: it checks first.
    timer_.async_wait([this, life = std::weak_ptr<char>(life_), generation = generation_](const std::error_code& error) {
        if (!error && !life.expired()) onTimer(generation);
    });
}

void FishingTable::onTimer(uint64_t generation) {
    if (generation != generation_ || !sea_.running()) return;
    const auto now = std::chrono::steady_clock::now();
    for (int n = 0; n < kMostStepsAtOnce && nextStep_ <= now; ++n) {
        sea_.step();
        nextStep_ += kStep;
    }
    if (nextStep_ <= now) nextStep_ = now + kStep;
    armTimer();
}

room::TableSimulationFactory fishingTables(std::shared_ptr<const SeaAssets> assets, TableSettings settings,
                                           uint32_t roomSeed) {
    return [assets = std::move(assets), settings = std::move(settings), roomSeed](room::TableHost& host) {
        return std::make_unique<FishingTable>(host, assets, settings, SeaRandom::tableSeed(roomSeed, host.tableId()));
    };
}

}  // namespace kelp::server::game
