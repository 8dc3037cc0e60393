/*
 * Prepares the surroundings the game runs in and hands the shell the callbacks that drive it.
 * prepare has to succeed before the start callback runs, because it sets the plaza address and
 * dataDir_, which the login and the autoplayer use. The callbacks capture this, so the GameStartup
 * must outlive the shell's run. At the end the autoplayer is stopped before the application is
 * told to terminate, and the destructor then stops the server.
 */
#include "platform/desktop/game/GameStartup.h"

#include "app/AppDelegate.h"
#include "app/FrontEnd.h"
#include "app/IPConfig.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/logic/FishingGame.h"
#include "kelp/BuildSettings.h"
#include "platform/desktop/account/DesktopAccountLogin.h"
#include "platform/desktop/autoplay/Autoplay.h"
#include "platform/desktop/device/DesktopHost.h"
#include "platform/desktop/shell/Shell.h"
#include "server/host/KelpServer.h"
#include "view/FrontEnd.h"
#include "view/logon/LogonScene.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kelp {

namespace {

// The development server's database lives beside the settings store.
constexpr const char* kEmbeddedDatabaseName = "kelp-server.db";

// The plaza every mission starts from, and the one the logon scene sets each time it is entered.
void pointAt(const std::string& host, int port) {
    IPConfig::getInstance()->setLogonServerAddr(host);
    IPConfig::getInstance()->setLogonServerPort(port);
    LogonScene::setLoginServer(host, port);
}

void printLine(const std::string& line) {
    // Flushed at once, so that a reader on a pipe sees the line as it comes instead of when a
    // buffer fills.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    engine::logInfo("%s", line.c_str());
}

// File names are appended to dataDir_ as plain text, so "/tmp/k" becomes "/tmp/k/" and the
// database "/tmp/k/kelp-server.db". An empty path stays empty, since a lone slash would turn it
// into the root folder.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

GameStartup::GameStartup(shell::ShellOptions options) : options_(std::move(options)) {}

GameStartup::~GameStartup() {
    // The SDK was given a raw pointer to accountLogin_, so it is cleared before that member is
    // destroyed.
    Kelp::Device::setHostAccountSdk(nullptr);
    autoplay_.reset();
    if (server_) server_->stop();
}

bool GameStartup::prepare(std::string* error) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    dataDir_ = withTrailingSlash(options_.dataDir.empty() ? files->getWritablePath() : options_.dataDir);
    std::error_code ec;
    // A folder that is already there is no error, so a second launch with the same folder passes.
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
        pointAt(options_.server->host, options_.server->port);
        return true;
    }
    return startEmbeddedServer(error);
}

bool GameStartup::startEmbeddedServer(std::string* error) {
    server::ServerOptions serverOptions;
    serverOptions.listenHost = "127.0.0.1";
    // Port 0 lets the system pick a free port, so the real one is known only after start and is
    // read back through plazaPort().
    serverOptions.listenPort = 0;
    serverOptions.roomPort = 0;
    serverOptions.databasePath = dataDir_ + kEmbeddedDatabaseName;
    serverOptions.logSink = [](std::string_view line) {
        engine::log(engine::LogLevel::Debug, "server: " + std::string(line));
    };
    server_ = std::make_unique<server::KelpServer>();
    std::string reason;
    if (!server_->start(std::move(serverOptions), &reason)) {
        // Dropped so that embeddedServer() gives null and the destructor has nothing to stop.
        server_.reset();
        if (error) *error = "the development server did not start: " + reason;
        return false;
    }
    pointAt(server_->host(), server_->plazaPort());
    engine::logInfo("playing against the development server on %s:%u", server_->host().c_str(),
                    static_cast<unsigned>(server_->plazaPort()));
    return true;
}

shell::ShellCallbacks GameStartup::callbacks() {
    shell::ShellCallbacks callbacks;
    callbacks.start = [this] {
        installDesktopHost();
        installFishingGame();
        accountLogin_ = std::make_unique<DesktopAccountLogin>(options_.user, dataDir_, [] { shell::Shell::requestQuit(); });
        Kelp::Device::setHostAccountSdk(accountLogin_.get());
        view::installFrontEnd();
        if (options_.autoplay) {
            autoplay::AutoplayOptions play;
            play.say = printLine;
            // Read when start runs, not when callbacks() is called, so the writer may be set
            // between the two, as main does.
            play.screenshot = frameWriter_;
            play.shotsDir = dataDir_;
            // Without the option the autoplayer's own default stays.
            if (options_.autoplayTableSeconds) play.secondsAtTable = *options_.autoplayTableSeconds;
            autoplay_ = std::make_unique<autoplay::Autoplay>(std::move(play));
        }
        app_ = std::make_unique<AppDelegate>();
        app_->applicationDidFinishLaunching();
        if (autoplay_) autoplay_->start();
    };
    callbacks.lifecycle.enterBackground = [this] {
        // app_ is null until the start callback has made it, so an earlier notice does nothing.
        if (app_) app_->applicationDidEnterBackground();
    };
    callbacks.lifecycle.enterForeground = [this] {
        if (app_) app_->applicationWillEnterForeground();
    };
    callbacks.finish = [this] {
        if (autoplay_) {
            autoplay_->stop();
            std::fputs(autoplay_->summary().c_str(), stdout);
            std::fflush(stdout);
        }
        if (app_) app_->applicationWillTerminate();
    };
    return callbacks;
}

}  // namespace kelp
