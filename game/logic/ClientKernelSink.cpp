/*
 * Brings a table up and takes it down, and answers the kernel's events about the users seated at
 * it. Setup builds the game scene, borrows its layers as plain pointers and fades the scene in;
 * closing drops those pointers and empties the registries, groups and locks. In between, the event
 * handlers reach the screen through the layer pointers, and a null pointer makes that step do
 * nothing, so an event that comes without a table is absorbed. Users already present when the
 * scene message arrives go through the same entry handler as later arrivals.
 */
#include "game/logic/ClientKernelSink.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "audio/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Transition.h"
#include "game/logic/GameConfig.h"
#include "game/panels/ContestPanels.h"
#include "game/scene/BulletNode.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/GamerLayer.h"
#include "room/IServerItem.h"

namespace kelp {

namespace {
constexpr int kChairs = 4;
constexpr uint32_t kFishingRoom = 1;
constexpr uint32_t kPkRoom = 2;
}  // namespace

ClientKernelSink* ClientKernelSink::GetInstance() {
    static ClientKernelSink sink;
    return &sink;
}

ClientKernelSink::ClientKernelSink() {
    // Every chair gets its entry here, and later code sets an entry to 0 instead of erasing it, so
    // a lookup for chairs 0 to 3 finds one.
    for (int chair = 0; chair < kChairs; ++chair) lockTable_[chair] = 0;
    SetGameController(this);
    SetFishRegistry(this);
}

ClientKernelSink::~ClientKernelSink() {
    // Only its own registration is withdrawn; a controller that has registered since stays in
    // place.
    if (GameController() == this) SetGameController(nullptr);
    if (GetFishRegistry() == this) SetFishRegistry(nullptr);
}

// ---- The game's life ----

bool ClientKernelSink::SetupGameClient() {
    SetGameController(this);
    SetFishRegistry(this);
    // A table set up again without being closed: what was registered belongs to the old scene.
    if (scene_) CloseGameClient();
    // These flags must be back at their starting values before updateCanFire(), which works
    // canFire_ out from them; a tide or a held cannon from the last table would otherwise carry
    // over.
    sceneReady_ = false;
    tideRunning_ = false;
    cannonAllowed_ = true;
    contestOpen_ = true;
    updateCanFire();
    GameScene* scene = GameScene::create();
    if (scene == nullptr) return false;
    // The layers are taken before the scene starts to run, so whatever calls the controller during
    // the entrance finds them.
    takeLayers(scene);
    replaceRunningScene(engine::TransitionFade::create(0.5f, scene));
    if (DF::shared()->gameType != kFishingRoom)
        if (IServerItem* session = IServerItem::get()) session->OnStartHeartbeat();
    // The game scene sends the game option when its entrance has finished.
    return false;
}

void ClientKernelSink::takeLayers(GameScene* scene) {
    forgetLayers();
    // The one retain that keeps the scene alive while the controller uses it; forgetLayers() gives
    // it back. The layer pointers below are not retained themselves and hold only as long as the
    // scene does.
    scene->retain();
    scene_ = scene;
    fishLayer_ = scene->getFishLayer();
    bulletLayer_ = scene->getBulletLayer();
    cannons_ = scene->getCannonLayer();
    gamers_ = scene->getGamerLayer();
    coins_ = scene->getCoinLayer();
    effects_ = scene->getEffectLayer();
    sceneManager_ = scene->getSceneManager();
    tasks_ = scene->getTaskManager();
    match_ = scene->getMatchManager();
    pk_ = scene->getPkManager();
    skillMenu_ = scene->getRightMenu();
}

void ClientKernelSink::forgetLayers() {
    // The scene may be destroyed by this release, so none of the borrowed layer pointers may
    // outlive it; all are set to null together.
    if (scene_) scene_->release();
    scene_ = nullptr;
    fishLayer_ = nullptr;
    bulletLayer_ = nullptr;
    cannons_ = nullptr;
    gamers_ = nullptr;
    coins_ = nullptr;
    effects_ = nullptr;
    sceneManager_ = nullptr;
    tasks_ = nullptr;
    match_ = nullptr;
    pk_ = nullptr;
    skillMenu_ = nullptr;
}

void ClientKernelSink::CloseGameClient() {
    // The room's score records take over the account's coins from the seat's last total.
    if (DF::shared()->gameType == kFishingRoom)
        if (IClientKernel* kernel = IClientKernel::get())
            if (IClientUserItem* me = kernel->GetMeUserItem())
                CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore = me->GetUserScore();
    forgetLayers();
    removedBullets_.clear();
    clearList_.clear();
    fish_.Clear();
    bullets_.Clear();
    // The game has ended: groups that never filled and locks of this table go with it.
    groups27_.clear();
    groups28_.clear();
    groups36_.clear();
    screenClears_.clear();
    // The chairs' entries stay and only their fish go back to 0, the value for no lock.
    for (auto& [chair, fish] : lockTable_) fish = 0;
    sceneReady_ = false;
    shake_ = Shake{};
}

void ClientKernelSink::onSocketTimeOut() {
    if (scene_) scene_->onSocketTimeOut();
}

void ClientKernelSink::OnGFGlobalMessage(int a, int b, int c, const char* text) {
    // A null text is kept as an empty string, and the message is stored even without a scene, so
    // GetGlobalMessage() can still give it.
    globalMessage_ = text ? text : "";
    if (scene_) scene_->add_msg(a, b, c, globalMessage_);
}

bool ClientKernelSink::OnEventSceneMessage(uint8_t gameStatus, bool lookon, void* /*data*/, int /*size*/) {
    // Any other status is refused before users are seated or the scene is marked ready.
    if (gameStatus != 0 && gameStatus != 100) return false;
    if (IClientKernel* kernel = IClientKernel::get()) {
        // For an onlooker OnEventUserEnter() returns at once, so no cannons are inserted here, yet
        // the scene still becomes ready.
        for (uint16_t chair = 0; chair < kChairs; ++chair)
            if (IClientUserItem* user = kernel->GetTableUserItem(chair)) OnEventUserEnter(user, lookon);
    }
    sceneReady_ = true;
    return true;
}

void ClientKernelSink::OnEventUserEnter(IClientUserItem* user, bool lookon) {
    if (lookon || user == nullptr || cannons_ == nullptr) return;
    const int chair = user->GetChairID();
    cannons_->onInsertCannon(chair, isLocal(chair));
    // The multiple starts at 0 and gets its real value when OnCannonSet() receives the server's
    // record.
    cannons_->setCannonMulriple(chair, 0);
    if (gamers_) {
        gamers_->onInsertUserItem(chair);
        gamers_->onUpdateProgressTimer(chair, 0);
    }
}

// While seated, the account's coins follow the game's records (shots, catches, corrections); the
// room's score record has just moved them by its own difference, which would count a change twice.
void ClientKernelSink::OnEventUserScore(IClientUserItem* user, bool lookon) {
    if (lookon || user == nullptr || gamers_ == nullptr || DF::shared()->gameType != kFishingRoom) return;
    const uint16_t chair = user->GetChairID();
    if (!isLocal(chair)) return;
    GamerNode* seat = gamers_->panelOf(chair);
    // An empty seat has no total to offer, so the account's coins are left as they are.
    if (seat == nullptr || !seat->isSeatTaken()) return;
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore = seat->getScore();
}

void ClientKernelSink::OnEventUserLeave(IClientUserItem* user, bool lookon) {
    if (lookon || user == nullptr) return;
    const int chair = user->GetChairID();
    if (cannons_) cannons_->onDeleteCannon(chair);
    if (gamers_) gamers_->onDeleteUserItem(chair);
    if (DF::shared()->gameType == kPkRoom && pk_ && !isLocal(chair)) pk_->onUserLeave();
    // The ids are collected first because deleting from the registry inside the loop would
    // invalidate its iterator.
    std::vector<uint32_t> gone;
    for (auto& [id, bullet] : bullets_)
        if (bullet->GetChairID() == chair) gone.push_back(id);
    for (uint32_t id : gone) {
        // The pointer is fetched before the entry goes, since the id finds nothing afterwards; the
        // bullet leaves the registry before its node is removed.
        CBulletNode* bullet = bullets_.GetEntity(id);
        bullets_.DeleteEntity(id);
        bullet->onRemove();
    }
}

// ---- Facts for the scene ----

const CFish* ClientKernelSink::FindFish(uint32_t id) const { return fish_.GetEntity(id); }

uint16_t ClientKernelSink::GetMeChairID() {
    IClientKernel* kernel = IClientKernel::get();
    // Without a kernel the result is 0xFFFF, which equals none of the chairs 0 to 3: isLocal() is
    // then false for each of them and MakeBulletId() gives 0.
    return kernel ? kernel->GetMeChairID() : 0xFFFF;
}

bool ClientKernelSink::isLocal(int chair) { return chair == GetMeChairID(); }

int ClientKernelSink::FishMultiple(int kind) { return CGameConfig::GetInstance()->GetFishMultiple(kind); }

int ClientKernelSink::FireIntervalMs() { return CGameConfig::GetInstance()->GetAutoFireInterval(); }

int ClientKernelSink::TreasureMapSeconds() { return CGameConfig::GetInstance()->GetTreasureMapSeconds(); }

bool ClientKernelSink::SendGameRecord(uint16_t sub, const void* data, int size) {
    IClientKernel* kernel = IClientKernel::get();
    // The kernel takes a 16-bit size. A larger one would be cut by the cast below, 65537 becoming
    // 1, so it is refused here.
    if (kernel == nullptr || size < 0 || size > 0xFFFF) return false;
    // A record without a body goes out by its number alone, and `data` is not looked at.
    if (size == 0) return kernel->SendSocketData(sub);
    return kernel->SendSocketData(sub, const_cast<void*>(data), static_cast<uint16_t>(size));
}

// ---- Requests ----

void ClientKernelSink::renewSceneReq() {
    engine::logInfo("====================== send renew scene req ==============================");
    Send(CMD_C_RENEW_SCENE{GetMeChairID()});
}

void ClientKernelSink::getReliefFundReq() { Send(CMD_C_RELIEF_FUND{GetMeChairID()}); }

void ClientKernelSink::unlockCannonReq() { Send(CMD_C_UNLOCK_CANNON{GetMeChairID()}); }

void ClientKernelSink::weaponInfoReq() { Send(CMD_C_WEAPON_INFO{GetMeChairID()}); }

void ClientKernelSink::onBuyWeapon(int weaponId) {
    Send(CMD_C_BUY_WEAPON{GetMeChairID(), static_cast<uint32_t>(weaponId)});
}

void ClientKernelSink::onStartMusic(bool newTrack) {
    if (scene_) scene_->onStartMusic(newTrack);
}

void ClientKernelSink::onStopMusic() {
    if (scene_) scene_->onStopMusic();
}

}  // namespace kelp
