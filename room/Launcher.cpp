/*
 * Runs a room entry as a chain of callbacks: onConnectToServer puts up the loading scene, its
 * finished entrance calls loadResource, the last texture leads to finishLoading, and
 * onInterConnect asks the address source, whose answer connects the session. Failures of the
 * address request, the logon and the connection meet in OnGFServerClose, where DF's intermitCode
 * picks the next screen. Pending texture callbacks can keep a launcher alive after
 * destroyInstance, so they compare it with g_launcher before acting. closeHandled_ and
 * addressReceived_ let late events of one connection be ignored, and onInterConnect resets both.
 */
#include "room/Launcher.h"

#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/events/NotificationCenter.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/world/PathManager.h"
#include "game/resources/WorldResources.h"

namespace {

Launcher* g_launcher = nullptr;

// The game plugged in by the layers above; it stays when the launcher is made anew.
struct InstalledGame {
    std::function<IClientKernelSink*()> kernelSink;
    std::function<void()> buildAnimations;
};
// The static is built on the first call, so setGame works even before any launcher exists.
InstalledGame& installedGame() {
    static InstalledGame game;
    return game;
}

constexpr const char* kRetryTimerKey = "onReqTimer";
constexpr float kRetryDelaySeconds = 3.0f;
constexpr int kLastRetry = 2;  // the request is made three times before giving up
constexpr const char* kBackgroundSheet = "ui/game_scene/game_background/game_background";

std::string text(const char* key) { return StringData::shared()->stringFromKey(key); }

void postToScreens(const char* name, const std::string& message) {
    engine::NotificationCenter::getInstance()->postNotification(name, MTData::create(0, 0, 0, message, "", ""));
}

}  // namespace

Launcher* Launcher::getInstance() {
    if (g_launcher == nullptr) g_launcher = new Launcher();
    return g_launcher;
}

// Clears the pointer first, so texture callbacks still on their way see that this launcher was
// dropped. The release gives up only the creation reference; the object lives on until the last of
// those callbacks has released its own.
void Launcher::destroyInstance() {
    Launcher* launcher = g_launcher;
    g_launcher = nullptr;
    if (launcher) launcher->release();
}

Launcher::Launcher() {
    for (const auto& entry : engine::FileUtils::getInstance()->getValueVectorFromFile("resources.plist")) {
        std::string name = entry.asString();
        if (!name.empty()) resources_.push_back(name);
    }
}

// The retry timer captures this, so it is cancelled first. The source loses its sink before it is
// destroyed, so nothing it does while closing can call into a half-destroyed launcher.
Launcher::~Launcher() {
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    if (addressSource_) addressSource_->setSink(nullptr);
    addressSource_.reset();
    // The launcher's counted reference to the session goes with it.
    if (IServerItem* session = IServerItem::get(); session && session == session_) {
        // Other holders may keep the session alive after destory(), so both sinks are detached
        // before the count is given up.
        session->SetServerItemSink(nullptr);
        session->SetTableSink(nullptr);
        IServerItem::destory();
    }
    if (loadingScene_) loadingScene_->release();
}

// Either function may be empty, because both are tested before they are called.
void Launcher::setGame(std::function<IClientKernelSink*()> kernelSink, std::function<void()> buildAnimations) {
    installedGame() = {std::move(kernelSink), std::move(buildAnimations)};
}

// Drops the current address source, so the next onInterConnect builds one from the new hooks. The
// other hooks are looked up at the moment of use.
void Launcher::setHooks(LauncherHooks hooks) {
    hooks_ = std::move(hooks);
    if (addressSource_) addressSource_->setSink(nullptr);
    addressSource_.reset();
}

std::string Launcher::imageFileOf(const std::string& name) {
    return name + (name == kBackgroundSheet ? ".jpg" : ".png");
}

// The scene stays retained after another one has replaced it, so a non-null loadingScene_ does not
// prove that it is on screen.
bool Launcher::loadingSceneRunning() const {
    return loadingScene_ != nullptr && engine::Director::getInstance()->getRunningScene() == loadingScene_;
}

// ---- Entering a room ----

void Launcher::onConnectToServer(GAME_TYPE type, int value, bool quick) {
    quick_ = quick;
    type_ = type;
    value_ = value;
    // Textures still on their way are matched to names through this index, so resetting it during
    // a load would pair them with the wrong sheets.
    if (!loadingInFlight_) resourceIndex_ = 0;
    // With 0, a close of this room leads to the hall unless the code is changed later.
    DF::shared()->intermitCode = 0;
    DF::shared()->gameType = static_cast<uint32_t>(type);

    LoadingSceneBase* scene = hooks_.makeLoadingScene ? hooks_.makeLoadingScene() : LoadingSceneBase::create();
    if (scene == nullptr) scene = LoadingSceneBase::create();
    // The new scene is retained before the old one is released, so a hook may return the same
    // scene again.
    scene->retain();
    if (loadingScene_) loadingScene_->release();
    loadingScene_ = scene;
    // The scene calls loadResource() when its entrance has finished.
    kelp::replaceRunningScene(scene);
}

void Launcher::loadResource() {
    if (resourcesLoaded_) {
        if (loadingScene_) loadingScene_->setProgress(1.0f);
        onInterConnect();
        return;
    }
    // A chain already under way (a reconnect during loading) goes on to the address request.
    if (loadingInFlight_) return;
    loadingInFlight_ = true;
    // With no sheets no texture callback would ever come, so the load is finished here.
    if (resources_.empty()) {
        finishLoading();
        return;
    }
    requestResources();
}

// Every sheet is asked for at once, so that the worker decodes them back to back instead of one
// per frame; the texture cache answers in the order asked, which is the order of resources_.
void Launcher::requestResources() {
    for (size_t i = resourceIndex_; i < resources_.size(); ++i) {
        retain();  // kept alive until the texture arrives
        engine::TextureCache::getInstance()->addImageAsync(imageFileOf(resources_[i]),
                                                           [this](engine::Texture2D* texture) {
                                                               onAyncCallback(texture);
                                                               // This comes last because it may delete the
                                                               // launcher.
                                                               release();
                                                           });
    }
}

void Launcher::onAyncCallback(engine::Texture2D* texture) {
    if (g_launcher != this || resourceIndex_ >= resources_.size()) return;  // dropped meanwhile
    // The callback does not say which picture arrived; the order of arrival alone ties it to a
    // name.
    const std::string& name = resources_[resourceIndex_];
    if (texture)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist", texture);
    else
        engine::logWarn("launcher: no picture for %s", name.c_str());
    // A missing picture counts too, otherwise the load would never finish. With four sheets the
    // progress goes 0.25, 0.5, 0.75, 1.
    ++resourceIndex_;
    if (loadingScene_)
        loadingScene_->setProgress(static_cast<float>(resourceIndex_) / static_cast<float>(resources_.size()));
    if (resourceIndex_ >= resources_.size()) finishLoading();
}

void Launcher::finishLoading() {
    // A hook replaces the function given to setGame; the two are not both run.
    if (hooks_.buildAnimations)
        hooks_.buildAnimations();
    else if (installedGame().buildAnimations)
        installedGame().buildAnimations();
    if (hooks_.loadPaths)
        hooks_.loadPaths();
    else {
        kelp::useEngineForWorld();
        kelp::CPathManager::GetInstance()->InitialisePath("path/");
    }
    resourcesLoaded_ = true;
    loadingInFlight_ = false;
    if (loadingScene_) loadingScene_->setProgress(1.0f);
    onInterConnect();
}

void Launcher::intermit() {
    // A load in progress is left alone. After an unload, resourceIndex_ still stands at the end,
    // and the next onConnectToServer sets it back to 0.
    if (!resourcesLoaded_) return;
    for (const auto& name : resources_) {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(name + ".plist");
        engine::TextureCache::getInstance()->removeTextureForKey(imageFileOf(name));
    }
    resourcesLoaded_ = false;
}

// ---- The room's address ----

void Launcher::onInterConnect() {
    DF::shared()->gameType = static_cast<uint32_t>(type_);
    requestCount_ = 0;
    // Resetting closeHandled_ as late as this means that, when a close re-enters the room, further
    // closes of the old connection are ignored until the new request starts.
    addressReceived_ = false;
    closeHandled_ = false;
    // A retry left over from an earlier entry would otherwise send a second request.
    engine::Director::getInstance()->getScheduler()->unschedule(kRetryTimerKey, this);
    // One source serves the retries and later entries until setHooks drops it.
    if (!addressSource_) {
        addressSource_ = hooks_.makeAddressSource ? hooks_.makeAddressSource() : std::make_unique<GameServerAddressSource>();
        addressSource_->setSink(this);
    }
    addressSource_->onConnectToServer(type_, value_);
}

void Launcher::onAddrPortCallBack(const char* address, int port, int serverId) {
    // From here on onReqShut is ignored, so a shut after the answer starts no retry.
    addressReceived_ = true;
    engine::logInfo("url=%s,port=%d,serverId=%d", address, port, serverId);
    // A session_ that is no longer the current one is stale. Calling create() only in that case,
    // or the first time, keeps the launcher at one counted reference.
    if (session_ == nullptr || IServerItem::get() != session_) session_ = IServerItem::create();
    // The sink is set before connecting, so events raised during the connection already reach the
    // launcher.
    session_->SetServerItemSink(this);
    session_->ConnectServer(address, port, serverId);
}

void Launcher::onReqShut() {
    if (addressReceived_) return;
    // requestCount_ counts the retries sent: failures at 0 and 1 schedule another request, and the
    // failure at 2 raises the prompt.
    if (requestCount_ < kLastRetry) {
        engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { onReqTimer(); }, this,
                                                                       kRetryDelaySeconds, false, kRetryTimerKey);
        return;
    }
    addConnectErrorConfirm();
}

void Launcher::onReqTimer() {
    ++requestCount_;
    engine::Director::getInstance()->getScheduler()->unschedule(kRetryTimerKey, this);
    engine::logInfo("req GameServer times = %d", requestCount_);
    if (addressSource_) addressSource_->onConnectToServer(type_, value_);
}

void Launcher::addConnectErrorConfirm() {
    const std::string message = text("poor_network");
    if (hooks_.connectErrorPrompt) {
        // The prompt may outlive the launcher, so the callback looks up the current one instead of
        // capturing this.
        hooks_.connectErrorPrompt(message, [] {
            if (g_launcher) g_launcher->confirmCallback();
        });
        return;
    }
    kelp::showToast(message);
    confirmCallback();
}

void Launcher::confirmCallback() {
    // Code 1 makes OnGFServerClose, reached through onGRRequestFailure, send the player to the
    // logon screen.
    DF::shared()->intermitCode = 1;
    onGRRequestFailure(text("network_time_out"));
}

// ---- Room events ----

void Launcher::onGRRequestFailure(const std::string& message) { OnGFServerClose(message); }

void Launcher::OnGRLogonSuccess() { engine::logInfo("xx->IServerItemSink::OnGRLogonSuccess "); }

void Launcher::OnGRLogonFailure(long, const std::string& message) { OnGFServerClose(message); }

void Launcher::OnGRLogonFinish() {
    if (session_ == nullptr) return;
    // Only a fishing room entered without quick shows the table panel; the others are seated at
    // once.
    if (quick_ || type_ != GAME_TYPE_FISHING) {
        if (loadingSceneRunning()) loadingScene_->setProgress(1.0f);
        onQuickSitDown();
        return;
    }
    if (loadingScene_) {
        loadingScene_->onShowTable(true);
        session_->SetTableSink(loadingScene_->getTableSink());
    }
    // Asked for after the panel has become the sink, so the table records find it in place.
    session_->PerformReqTableInfo();
}

void Launcher::onSitDown(uint16_t table, uint16_t chair) {
    engine::logInfo("on table id chairid SitDown..............");
    if (loadingScene_) {
        loadingScene_->onShowTable(false);
        loadingScene_->setProgress(0.9f);
    }
    if (session_) session_->PerformSitDownAction(table, chair);
}

void Launcher::onQuickSitDown() {
    if (session_) session_->PerformQuickSitDown();
}

void Launcher::OnLoadingBack() {
    if (loadingSceneRunning()) loadingScene_->onShowBackTip();
}

void Launcher::OnGRUserEnter(IClientUserItem* user) {
    engine::logInfo("xx->IServerItemSink::OnGRUserEnter 用户进入:%s", user->GetNickName());
}

void Launcher::OnGRUserUpdate(IClientUserItem* user) {
    engine::logInfo("xx->IServerItemSink::OnGRUserUpdate 用户更新:%s", user->GetNickName());
}

void Launcher::OnGRUserDelete(IClientUserItem* user) {
    engine::logInfo("xx->IServerItemSink::OnGRUserDelete 用户删除:%s", user->GetNickName());
}

// Only stores the message for other code to read; no screen is changed here.
void Launcher::OnGFGameClose(const std::string& message) { DF::shared()->closeMessage = message; }

// A kernelSink hook wins even if it returns null. The result is also null when neither the hook
// nor setGame supplied a game.
IClientKernelSink* Launcher::CreateKernelSink() {
    if (hooks_.kernelSink) return hooks_.kernelSink();
    return installedGame().kernelSink ? installedGame().kernelSink() : nullptr;
}

void Launcher::OnGFServerClose(const std::string& message) {
    // Only the first close of a connection counts.
    if (closeHandled_) return;
    closeHandled_ = true;
    engine::logInfo("xx->IServerItemSink::OnGFServerClose 房间退出:%s", message.c_str());
    // The table panel goes with the loading scene.
    if (session_ && IServerItem::get() == session_) session_->SetTableSink(nullptr);
    SoundManager::shared()->stopAll();
    switch (DF::shared()->intermitCode) {
        case 1: postToScreens("TO_LOGON_NOTIFY", message); break;
        case 0: postToScreens("TO_HALL_NOTIFY", message); break;
        // Enters the same room again, with quick off, so a fishing room shows its table panel even
        // if the first entry was quick.
        case 2: onConnectToServer(type_, value_, false); break;
        default: break;
    }
}
