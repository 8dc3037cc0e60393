#include "platform/desktop/game/GameStartup.h"

#include "app/AppDelegate.h"
#include "app/FrontEnd.h"
#include "app/IPConfig.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/logic/FishingGame.h"
#include "kelp/BuildSettings.h"
#include "platform/desktop/device/DesktopHost.h"
#include "platform/desktop/shell/DemoScene.h"
#include "server/host/KelpServer.h"

#include <filesystem>
#include <system_error>

namespace kelp {

namespace {

// The development server's database lives beside the settings store.
constexpr const char* kEmbeddedDatabaseName = "kelp-server.db";

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

GameStartup::GameStartup(shell::ShellOptions options) : options_(std::move(options)) {}

GameStartup::~GameStartup() {
    if (server_) server_->stop();
}

bool GameStartup::prepare(std::string* error) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    dataDir_ = withTrailingSlash(options_.dataDir.empty() ? files->getWritablePath() : options_.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        if (error) *error = "cannot make the data folder " + dataDir_ + ": " + ec.message();
        return false;
    }
    // The settings store fixes its file when first used, so the folder is set before anything else.
    files->setWritablePath(dataDir_);
    // Generated pictures, sounds and paths first, then the authored tables.
    files->setSearchPaths({build::kGeneratedAssetsDir, build::kAuthoredAssetsDir});

    if (options_.server) {
        IPConfig::getInstance()->setLogonServerAddr(options_.server->host);
        IPConfig::getInstance()->setLogonServerPort(options_.server->port);
        return true;
    }
    return startEmbeddedServer(error);
}

bool GameStartup::startEmbeddedServer(std::string* error) {
    server::ServerOptions serverOptions;
    serverOptions.listenHost = "127.0.0.1";
    serverOptions.listenPort = 0;
    serverOptions.roomPort = 0;
    serverOptions.databasePath = dataDir_ + kEmbeddedDatabaseName;
    serverOptions.logSink = [](std::string_view line) {
        engine::log(engine::LogLevel::Debug, "server: " + std::string(line));
    };
    server_ = std::make_unique<server::KelpServer>();
    std::string reason;
    if (!server_->start(std::move(serverOptions), &reason)) {
        server_.reset();
        if (error) *error = "the development server did not start: " + reason;
        return false;
    }
    IPConfig::getInstance()->setLogonServerAddr(server_->host());
    IPConfig::getInstance()->setLogonServerPort(server_->plazaPort());
    engine::logInfo("playing against the development server on %s:%u", server_->host().c_str(),
                    static_cast<unsigned>(server_->plazaPort()));
    return true;
}

shell::ShellCallbacks GameStartup::callbacks() {
    shell::ShellCallbacks callbacks;
    callbacks.start = [this] {
        installDesktopHost();
        installFishingGame();
        // Until the logon screen exists, the engine demo stands in as the first scene.
        setLogonSceneFactory([] { return shell::createDemoScene(); });
        app_ = std::make_unique<AppDelegate>();
        app_->applicationDidFinishLaunching();
    };
    callbacks.lifecycle.enterBackground = [this] {
        if (app_) app_->applicationDidEnterBackground();
    };
    callbacks.lifecycle.enterForeground = [this] {
        if (app_) app_->applicationWillEnterForeground();
    };
    callbacks.finish = [this] {
        if (app_) app_->applicationWillTerminate();
    };
    return callbacks;
}

}  // namespace kelp
