// Feeds the fishing table's game records (main 200) to the game, in any order and with any
// contents, once the player sits at the table the way the room server seats it: the room session
// on a stand-in engine logs on, the local user sits, the real client kernel creates the game's
// controller and its GameScene on the headless Director (with the generated sheets, animations and
// paths), the entrance ends, and the server's game status and scene records arrive as kelp-server
// sends them. Between the records the table lives on: frames pass, the player taps, holds and uses
// the controller's buttons, other players come and go, the application leaves and comes back, the
// heartbeat times out. Nothing may crash or read out of bounds; the controller's registries hold
// only nodes of its own layers; and every record the client sends is one the server takes (a known
// sub command at its size), whatever the server said before.
//
// Input: [flags] then items. flags bits 0-1: the local chair; bits 2-3: the game type (0 match,
// 1 fishing, 2 PK; 3 is fishing); bit 4: another player sits at the table from the start.
// Items: [op]… where op < 0xF0 is a game record of sub command 100 + op: [size lo][size hi][bytes]
// (size cut at the input's end). Other ops: 0xF0 [n] n + 1 frames of 0.025 s; 0xF1 [x lo hi]
// [y lo hi] a tap on the water (a world point, as fish positions are given); 0xF2 [x lo hi]
// [y lo hi] a finger put down and held, or lifted when one is down; 0xF3 [chair][status] a user
// status record for player 2000 + chair at table 0 (the local chair: the local user itself); 0xF4
// the application goes to the background, 0xF5 it comes back; 0xF6 [n] one of the controller's
// requests (skills, cannon multiples, lock, auto fire, laser, relief, unlock, weapons); 0xF7 the
// heartbeat times out; 0xF8 the game closes as its exit button closes it. KELP_FUZZ_LOG=1 shows
// the game's log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/GlobalState.h"
#include "app/StringData.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "fuzz/support/StandInEngine.h"
#include "fuzz/support/TableChecks.h"
#include "game/logic/ClientKernelSink.h"
#include "game/logic/GameConfig.h"
#include "game/protocol/GameCommands.h"
#include "game/scene/BulletNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameAnimations.h"
#include "game/scene/GameScene.h"
#include "game/scene/SeaLayers.h"
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "net/ISocketSink.h"
#include "room/CServerItem.h"
#include "room/IClientKernel.h"
#include "room/RoomRecords.h"

namespace {

using fuzzsupport::StandInEngine;
using kelp::ClientKernelSink;

constexpr uint32_t kMe = 1001;
constexpr uint32_t kOthers = 2000;
constexpr int kFirstSub = 100;
constexpr float kFrame = 0.025f;

StandInEngine* g_engine = nullptr;
engine::ManualClock g_clock;

struct ServerSink : IServerItemSink {
    void onGRRequestFailure(const std::string&) override {}
    void OnGRLogonSuccess() override {}
    void OnGRLogonFailure(long, const std::string&) override {}
    void OnGRLogonFinish() override {}
    void OnLoadingBack() override {}
    void OnGRUserEnter(IClientUserItem*) override {}
    void OnGRUserUpdate(IClientUserItem*) override {}
    void OnGRUserDelete(IClientUserItem*) override {}
    void OnGFServerClose(const std::string&) override {}
    void OnGFGameClose(const std::string&) override {}
    IClientKernelSink* CreateKernelSink() override { return ClientKernelSink::GetInstance(); }
};
ServerSink g_serverSink;

// Whatever the server said, the client sends only records the server takes.
void checkSent(int main, int sub, const unsigned char*, int size) {
    if (main == kelp::MDM_GF_GAME_RECORDS) {
        const auto gameSub = static_cast<uint16_t>(sub);
        if (!kelp::IsClientRecord(gameSub) || !kelp::ClientRecordRule(gameSub).Accepts(size)) std::abort();
    }
}

// The generated sprite sheets, the game's animations and the fish paths, once per process.
void loadGameResources() {
    engine::FileUtils::getInstance()->setSearchPaths({kelp::build::kGeneratedAssetsDir, kelp::build::kAuthoredAssetsDir});
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* kept : {"ui/common/common/common", "ui/hall_scene/notice/notice", "ui/hall_scene/icon/icon",
                             "ui/common/vip/vip", "ui/common/face/face", "animations/gold2/gold2"})
        frames->addSpriteFramesWithFile(std::string(kept) + ".plist");
    for (const auto& entry : engine::FileUtils::getInstance()->getValueVectorFromFile("resources.plist")) {
        const std::string name = entry.asString();
        const bool jpg = name == "ui/game_scene/game_background/game_background";
        frames->addSpriteFramesWithFile(name + ".plist", name + (jpg ? ".jpg" : ".png"));
    }
    kelp::loadGameAnimations();
    kelp::CPathManager::GetInstance()->SetFileSource(kelp::FolderFileSource(kelp::build::kGeneratedAssetsDir));
    kelp::CPathManager::GetInstance()->InitialisePath("path/");
}

void frames(int n) {
    for (int i = 0; i < n; ++i) {
        g_clock.advanceMillis(25);
        engine::Director::getInstance()->tick(kFrame);
    }
}

bool deliver(int main, int sub, std::vector<unsigned char> payload) {
    if (!g_engine->alive) return false;
    return g_engine->deliver(main, sub, payload.data(), static_cast<int>(payload.size()));
}

tagUserInfo userAt(uint32_t id, uint16_t chair, uint8_t status) {
    tagUserInfo info = emptyUserInfo();
    info.dwUserID = id;
    info.dwGameID = id + 50000;
    copyBoundedText(info.szNickName, 32, "p" + std::to_string(id));
    info.wTableID = chair == INVALID_CHAIR ? INVALID_TABLE : 0;
    info.wChairID = chair;
    info.cbUserStatus = status;
    info.lScore = 1'000'000;
    return info;
}

void sendStatus(uint32_t id, uint16_t table, uint16_t chair, uint8_t status) {
    room::UserStatusRecord record;
    record.userId = id;
    record.status = {table, chair, status};
    deliver(3, 102, room::writeUserStatus(record));
}

// The room's road to the table, as kelp-server takes it; false when the game did not come up.
bool sitAtTheTable(uint16_t chair, bool withOther) {
    auto* session = static_cast<CServerItem*>(IServerItem::create());
    session->SetServerItemSink(&g_serverSink);
    if (!session->ConnectServer("127.0.0.1", 9000, 200)) return false;
    deliver(1, 100, std::vector<unsigned char>(8, 0));
    deliver(3, 100, room::writeUserEnter(userAt(kMe, INVALID_CHAIR, US_FREE)));
    const auto otherChair = static_cast<uint16_t>((chair + 1) % 4);
    if (withOther) deliver(3, 100, room::writeUserEnter(userAt(kOthers + otherChair, otherChair, US_SIT)));
    deliver(1, 102, {});
    sendStatus(kMe, 0, chair, US_SIT);
    if (IClientKernel::get() == nullptr || ClientKernelSink::GetInstance()->GetGameScene() == nullptr) return false;
    frames(24);  // the fade in; the scene then sends the game option
    deliver(100, 100, {0, 0});
    deliver(100, 101, {});
    return ClientKernelSink::GetInstance()->isSceneReady();
}

class Finger {
public:
    void tap(float x, float y) {
        lift();
        put(x, y);
        lift();
    }
    void toggle(float x, float y) {
        if (touch_) {
            lift();
        } else {
            put(x, y);
        }
    }
    void lift() {
        if (!touch_) return;
        if (kelp::GameScene* scene = ClientKernelSink::GetInstance()->GetGameScene()) scene->onTouchEnded(touch_.get(), nullptr);
        touch_.reset();
    }
    void forget() { touch_.reset(); }

private:
    void put(float x, float y) {
        kelp::GameScene* scene = ClientKernelSink::GetInstance()->GetGameScene();
        if (scene == nullptr) return;
        touch_ = std::make_unique<engine::Touch>(++id_, engine::Vec2(x, 720 - y), 720.0f);
        if (!scene->onTouchBegan(touch_.get(), nullptr)) touch_.reset();
    }
    std::unique_ptr<engine::Touch> touch_;
    int id_ = 0;
};

void request(uint8_t which) {
    ClientKernelSink* game = ClientKernelSink::GetInstance();
    static constexpr int kSkills[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1013};
    const int skill = kSkills[(which >> 4) % 8];
    switch (which % 14) {
        case 0: game->onStartSkill(skill); break;
        case 1: game->onPurchaseSkill(skill); break;
        case 2: game->ChanageCannon(true); break;
        case 3: game->ChanageCannon(false); break;
        case 4: game->ChangeCannonMin(); break;
        case 5: {
            auto& fish = game->GetFishManagerMap();
            game->setLockFish(fish.empty() ? nullptr : fish.begin()->second);
            break;
        }
        case 6: game->onStartAutoFire(); break;
        case 7: game->onStopAutoFire(); break;
        case 8: game->onLaserFire(); break;
        case 9: game->getReliefFundReq(); break;
        case 10: game->unlockCannonReq(); break;
        case 11: game->weaponInfoReq(); break;
        case 12: game->onBuyWeapon(which >> 4); break;
        case 13: game->renewSceneReq(); break;
        default: break;
    }
}

uint16_t word(const uint8_t* data, size_t size, size_t at) {
    return at + 1 < size ? static_cast<uint16_t>(data[at] | (data[at + 1] << 8)) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setMinimumLogLevel(std::getenv("KELP_FUZZ_LOG") ? engine::LogLevel::Info : engine::LogLevel::Error);
    engine::setCurrentClock(&g_clock);
    engine::NullAudioEngine::install();
    DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "Kelp");
    if (CGlobalUserInfo::GetInstance() == nullptr) new CGlobalUserInfo();
    CServerItem::setSocketEngineFactory([] {
        g_engine = new StandInEngine();
        g_engine->onSend = checkSent;
        return g_engine;
    });
    loadGameResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto chair = static_cast<uint16_t>(data[0] & 3);
    const int type = (data[0] >> 2) & 3;

    engine::Director::getInstance()->reset();
    kelp::CGameConfig::GetInstance()->Reset();
    DF::shared()->intermitCode = 0;
    DF::shared()->gameType = type == 3 ? 1 : type;
    GlobalState::getInstance()->inBackground = 0;
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = kMe;

    Finger finger;
    if (sitAtTheTable(chair, (data[0] & 16) != 0)) {
        std::vector<unsigned char> payload;
        size_t at = 1;
        while (at < size && g_engine->alive) {
            const uint8_t op = data[at++];
            if (op < 0xF0) {
                size_t length = word(data, size, at);
                at += 2;
                if (at > size) at = size;
                if (length > size - at) length = size - at;
                payload.assign(data + at, data + at + length);
                at += length;
                deliver(kelp::MDM_GF_GAME_RECORDS, kFirstSub + op, payload);
            } else {
                const uint8_t a = at < size ? data[at] : 0;
                switch (op) {
                    case 0xF0: frames(a + 1), at += 1; break;
                    case 0xF1: finger.tap(word(data, size, at) % 1280, word(data, size, at + 2) % 720), at += 4; break;
                    case 0xF2: finger.toggle(word(data, size, at) % 1280, word(data, size, at + 2) % 720), at += 4; break;
                    case 0xF3: {
                        const uint16_t seat = a & 3;
                        const uint8_t status = (at + 1 < size ? data[at + 1] : 0) % 6;
                        const uint32_t id = seat == chair ? kMe : kOthers + seat;
                        if (id != kMe && IServerItem::get()->SearchUserByUserID(id) == nullptr)
                            deliver(3, 100, room::writeUserEnter(userAt(id, INVALID_CHAIR, US_FREE)));
                        sendStatus(id, status <= US_FREE ? INVALID_TABLE : 0, status <= US_FREE ? INVALID_CHAIR : seat, status);
                        at += 2;
                        break;
                    }
                    case 0xF4:
                        engine::NotificationCenter::getInstance()->postNotification(kelp::kAppDidEnterBackground, nullptr);
                        break;
                    case 0xF5:
                        engine::NotificationCenter::getInstance()->postNotification(kelp::kAppDidEnterForeground, nullptr);
                        break;
                    case 0xF6: request(a), at += 1; break;
                    case 0xF7: static_cast<CServerItem*>(IServerItem::get())->onEventTCPSocketError(kSocketErrorTimeOut); break;
                    case 0xF8:
                        finger.forget();
                        if (IClientKernel* kernel = IClientKernel::get()) kernel->Intermit(0);
                        break;
                    default: break;
                }
            }
            fuzzsupport::checkTableRegistries();
            if (ClientKernelSink::GetInstance()->GetGameScene() == nullptr) break;
        }
    }

    finger.forget();
    if (IServerItem* session = IServerItem::get()) {
        session->SetServerItemSink(nullptr);
        IServerItem::destory();
    }
    while (IClientKernel::get()) IClientKernel::destory();
    ClientKernelSink::GetInstance()->CloseGameClient();
    GlobalState::getInstance()->inBackground = 0;
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::current().clear();
    return 0;
}
