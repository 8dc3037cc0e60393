// Launcher: turns the player's choice of a room into a running game. It shows the loading scene,
// loads the game's sprite sheets and fish paths once per process, asks the plaza for the room's
// server (three attempts, 3 s apart), connects the room session, seats the player (table panel or
// quick seat), hands the session the game as its kernel sink, and decides where the player goes
// when the room closes: the hall, the logon screen, or the same room again.
#pragma once

#include "engine/base/Ref.h"
#include "plaza/GameType.h"
#include "room/IServerItem.h"
#include "room/LoadingSceneBase.h"
#include "room/RoomAddressSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// What the layers above plug into the launcher. Every hook has a default.
struct LauncherHooks {
    // The loading scene of each entry (default: LoadingSceneBase, which shows nothing).
    std::function<LoadingSceneBase*()> makeLoadingScene;
    // The game's kernel sink (default: the game of setGame; without one a seated player's game reports
    // "kernel sink had not set").
    std::function<IClientKernelSink*()> kernelSink;
    // The room-address request (default: the plaza's game-server mission, on the plaza of IPConfig).
    std::function<std::unique_ptr<RoomAddressSource>()> makeAddressSource;
    // After the last sprite sheet: the cached animations, then the fish paths (default: the paths
    // from "path/").
    std::function<void()> buildAnimations;
    std::function<void()> loadPaths;
    // The "poor_network" prompt with its one confirm button (default: a toast, confirmed at once).
    std::function<void(const std::string& text, std::function<void()> confirm)> connectErrorPrompt;
};

class Launcher : public engine::Ref, public IServerItemSink, public IKelpGameServerMissionSink {
public:
    static Launcher* getInstance();
    // Drops the singleton (tests); the next getInstance() makes a fresh one.
    static void destroyInstance();

    void setHooks(LauncherHooks hooks);
    const LauncherHooks& hooks() const { return hooks_; }
    // The game the launcher starts (the layers above the room plug it in once per process, and it
    // outlives the launcher): its kernel sink and its cached animations. A hook of the same job
    // set through setHooks wins.
    static void setGame(std::function<IClientKernelSink*()> kernelSink, std::function<void()> buildAnimations);

    // ---- Requests of the front end ----
    void onConnectToServer(GAME_TYPE type, int value, bool quick);
    void onSitDown(uint16_t table, uint16_t chair);
    void onQuickSitDown();
    // The loading scene's entrance has finished.
    void loadResource();
    // Unloads the game's sheets and textures.
    void intermit();

    // ---- IKelpGameServerMissionSink ----
    void onAddrPortCallBack(const char* address, int port, int serverId) override;
    void onReqShut() override;

    // ---- IServerItemSink ----
    void onGRRequestFailure(const std::string& message) override;
    void OnGRLogonSuccess() override;
    void OnGRLogonFailure(long code, const std::string& message) override;
    void OnGRLogonFinish() override;
    void OnLoadingBack() override;
    void OnGRUserEnter(IClientUserItem* user) override;
    void OnGRUserUpdate(IClientUserItem* user) override;
    void OnGRUserDelete(IClientUserItem* user) override;
    void OnGFServerClose(const std::string& message) override;
    void OnGFGameClose(const std::string& message) override;
    IClientKernelSink* CreateKernelSink() override;

    GAME_TYPE gameType() const { return type_; }
    int roomValue() const { return value_; }
    bool resourcesLoaded() const { return resourcesLoaded_; }
    int requestCount() const { return requestCount_; }
    LoadingSceneBase* loadingScene() const { return loadingScene_; }
    const std::vector<std::string>& resourceNames() const { return resources_; }

private:
    Launcher();
    ~Launcher() override;

    void requestResources();
    void onAyncCallback(engine::Texture2D* texture);
    void finishLoading();
    void onInterConnect();
    void onReqTimer();
    void addConnectErrorConfirm();
    void confirmCallback();
    bool loadingSceneRunning() const;
    static std::string imageFileOf(const std::string& name);

    LauncherHooks hooks_;
    GAME_TYPE type_ = GAME_TYPE_FISHING;
    int value_ = 0;
    bool quick_ = false;
    std::vector<std::string> resources_;
    size_t resourceIndex_ = 0;
    bool resourcesLoaded_ = false;
    bool loadingInFlight_ = false;
    int requestCount_ = 0;
    bool addressReceived_ = false;
    bool closeHandled_ = false;
    std::unique_ptr<RoomAddressSource> addressSource_;
    LoadingSceneBase* loadingScene_ = nullptr;  // retained
    IServerItem* session_ = nullptr;            // one counted reference, kept
};
