// Feeds an arbitrary sequence of room-server records to one room session on a stand-in engine,
// the way the socket engine hands them over: each payload in a buffer of exactly its size, and a
// refused record closes the connection (the next record reconnects first, as the launcher would).
// Sequences reach logon, users, tables, the seat and the client kernel's frame and game records.
// Every reader must stay inside the payload, nothing may crash or leak, and every user text the
// session or the kernel keeps (and every seat the table panel hears of) stays terminated; the
// session's local user is the profile's user or nobody.
//
// Input: [flags] then records of [main lo][main hi][sub lo][sub hi][size lo][size hi][bytes…]
// (size cut at the input's end). flags bit 0: the game's setup answer; bit 1: a table panel is
// installed; bit 2: the game accepts its records; bit 3: the game is the fishing table's own
// controller, with its scene, registries and dispatch (then every fish it registers must be on its
// fish layer). Main 0xFFFF is the stand-in's own events: sub 0 the peer closes, 1 the heartbeat
// times out, 2 a sit-down request (table, chair from the payload), 3 a stand-up request, 4 the game
// closes itself (code from the payload), 5 a frame of the game (0.025 s).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "engine/base/Log.h"
#include "fuzz/support/StandInEngine.h"
#include "fuzz/support/TableChecks.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "game/logic/ClientKernelSink.h"
#include "game/scene/BulletNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/SeaLayers.h"
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"
#include "net/ISocketSink.h"
#include "room/CGameUserManager.h"
#include "room/CServerItem.h"
#include "room/IClientKernel.h"
#include "room/RoomRecords.h"

namespace {

constexpr uint32_t kMe = 1001;
constexpr int kOwnEvents = 0xFFFF;

void checkTerminated(const char* field, std::size_t size) {
    if (std::memchr(field, 0, size) == nullptr) std::abort();
}

void checkUser(IClientUserItem* user) {
    if (user == nullptr) return;
    const tagUserInfo& info = *user->GetUserInfo();
    checkTerminated(info.szNickName, sizeof info.szNickName);
    checkTerminated(info.szGroupName, sizeof info.szGroupName);
    checkTerminated(info.szUnderWrite, sizeof info.szUnderWrite);
    checkTerminated(user->GetUserNoteInfo(), 32);
}

using fuzzsupport::StandInEngine;
using fuzzsupport::touch;

StandInEngine* g_engine = nullptr;

struct ServerSink : IServerItemSink {
    IClientKernelSink* kernelSink = nullptr;
    void onGRRequestFailure(const std::string&) override {}
    void OnGRLogonSuccess() override {}
    void OnGRLogonFailure(long, const std::string&) override {}
    void OnGRLogonFinish() override {}
    void OnLoadingBack() override {}
    void OnGRUserEnter(IClientUserItem* user) override { checkUser(user); }
    void OnGRUserUpdate(IClientUserItem* user) override { checkUser(user); }
    void OnGRUserDelete(IClientUserItem* user) override { checkUser(user); }
    void OnGFServerClose(const std::string&) override {}
    void OnGFGameClose(const std::string&) override {}
    IClientKernelSink* CreateKernelSink() override { return kernelSink; }
};

struct GameSink : IClientKernelSink {
    bool setupAnswer = false;
    bool gameAnswer = true;
    int sceneId = 0;
    bool SetupGameClient() override { return setupAnswer; }
    void ResetGameClient() override {}
    void CloseGameClient() override {}
    void setSceneId(int id) override { sceneId = id; }
    int getSceneId() override { return sceneId; }
    void onSocketTimeOut() override {}
    void OnGFGlobalMessage(int, int, int, const char* text) override {
        if (text == nullptr) std::abort();
        touch(text, static_cast<int>(std::strlen(text)));
    }
    bool OnEventSceneMessage(uint8_t, bool, void* data, int size) override { return touch(data, size), true; }
    bool OnEventGameMessage(int, void* data, int size) override { return touch(data, size), gameAnswer; }
    void OnEventUserEnter(IClientUserItem* user, bool) override { checkUser(user); }
    void OnEventUserLeave(IClientUserItem* user, bool) override { checkUser(user); }
    void OnEventUserScore(IClientUserItem* user, bool) override { checkUser(user); }
    void OnEventUserStatus(IClientUserItem* user, bool) override { checkUser(user); }
    void OnEventUserAttrib(IClientUserItem* user, bool) override { checkUser(user); }
    void OnEventCustomFace(IClientUserItem* user, bool) override { checkUser(user); }
};

struct TablePanel : ITableSink {
    void onPlayerInfo(playerInfo_t info) override { checkTerminated(info.szNickName, sizeof info.szNickName); }
    void onPlayerEnter(playerInfo_t info) override { checkTerminated(info.szNickName, sizeof info.szNickName); }
};

ServerSink g_serverSink;
GameSink g_gameSink;
TablePanel g_panel;

// Every user the session and the kernel keep, after each record.
void checkAllUsers(CServerItem& session) {
    for (uint16_t i = 0;; ++i) {
        IClientUserItem* user = session.GetTableUserItem(i);
        if (user == nullptr) break;
        checkUser(user);
    }
    if (IClientKernel* kernel = IClientKernel::get()) {
        for (uint16_t chair = 0; chair < CGameUserManager::kMaxChairs; ++chair) checkUser(kernel->GetTableUserItem(chair));
        for (uint16_t i = 0;; ++i) {
            IClientUserItem* user = kernel->EnumLookonUserItem(i);
            if (user == nullptr) break;
            checkUser(user);
        }
        checkUser(kernel->GetMeUserItem());
    }
    // The session's local user is the profile's user or nobody (never a recycled item).
    IClientUserItem* me = session.GetMeUserItem();
    checkUser(me);
    if (me != nullptr && me->GetUserID() != kMe) std::abort();
}

uint16_t word(const unsigned char* bytes, std::size_t size, std::size_t at) {
    return at + 1 < size ? static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)) : 0;
}

void ownEvent(CServerItem& session, int sub, const unsigned char* payload, std::size_t size) {
    switch (sub) {
        case 0: g_engine->peerClose(); break;
        case 1: session.onEventTCPSocketError(kSocketErrorTimeOut); break;
        case 2: session.PerformSitDownAction(word(payload, size, 0), word(payload, size, 2)); break;
        case 3: session.PerformStandUpAction(word(payload, size, 0), word(payload, size, 2)); break;
        case 4:
            if (IClientKernel* kernel = IClientKernel::get()) kernel->Intermit(size > 0 ? payload[0] : 0);
            break;
        case 5: engine::Director::getInstance()->tick(0.025f); break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setMinimumLogLevel(engine::LogLevel::Error);
        DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "Kelp");
        if (CGlobalUserInfo::GetInstance() == nullptr) new CGlobalUserInfo();
        CServerItem::setSocketEngineFactory([] { return g_engine = new StandInEngine(); });
        g_serverSink.kernelSink = &g_gameSink;
        kelp::CPathManager::GetInstance()->SetFileSource(kelp::FolderFileSource(kelp::build::kGeneratedAssetsDir));
        kelp::CPathManager::GetInstance()->InitialisePath("path/");
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;

    DF::shared()->intermitCode = 0;
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = kMe;
    g_gameSink.setupAnswer = (data[0] & 1) != 0;
    g_gameSink.gameAnswer = (data[0] & 4) == 0;
    const bool fishing = (data[0] & 8) != 0;
    g_serverSink.kernelSink = fishing ? static_cast<IClientKernelSink*>(kelp::ClientKernelSink::GetInstance()) : &g_gameSink;
    DF::shared()->gameType = 1;

    auto* session = static_cast<CServerItem*>(IServerItem::create());
    session->SetServerItemSink(&g_serverSink);
    session->SetTableSink((data[0] & 2) ? &g_panel : nullptr);

    std::size_t at = 1;
    while (at + 6 <= size) {
        const int main = data[at] | (data[at + 1] << 8);
        const int sub = data[at + 2] | (data[at + 3] << 8);
        std::size_t length = static_cast<std::size_t>(data[at + 4] | (data[at + 5] << 8));
        at += 6;
        if (length > size - at) length = size - at;
        // The payload in a buffer of exactly its size.
        std::unique_ptr<unsigned char[]> payload(new unsigned char[length > 0 ? length : 1]);
        if (length > 0) std::memcpy(payload.get(), data + at, length);
        at += length;

        if (main == kOwnEvents) {
            ownEvent(*session, sub, payload.get(), length);
        } else {
            if (!g_engine->alive) session->ConnectServer("127.0.0.1", 9000, 200);
            if (g_engine->alive) g_engine->deliver(main, sub, payload.get(), static_cast<int>(length));
        }
        checkAllUsers(*session);
        if (fishing) fuzzsupport::checkTableRegistries();
    }

    session->SetServerItemSink(nullptr);
    session->SetTableSink(nullptr);
    IServerItem::destory();
    while (IClientKernel::get()) IClientKernel::destory();
    kelp::ClientKernelSink::GetInstance()->CloseGameClient();
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::current().clear();
    return 0;
}
