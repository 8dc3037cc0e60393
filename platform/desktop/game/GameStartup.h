// What the `kelp` program does around the game's own start-up on the desktop: it chooses the data
// folder and the resource search paths, starts the development server inside the process when no
// --server is given (and points the logon scene at it), installs the desktop host services (the
// device helper, analytics, the platform-account login) and the front end, runs the application's
// start-up, background / foreground and end notices, and with --autoplay starts the autoplayer.
#pragma once

#include "platform/desktop/shell/CommandLine.h"
#include "platform/desktop/shell/Shell.h"

#include <functional>
#include <memory>
#include <string>

namespace kelp {

class AppDelegate;
class DesktopAccountLogin;
namespace autoplay {
class Autoplay;
}
namespace server {
class KelpServer;
}

class GameStartup {
public:
    explicit GameStartup(shell::ShellOptions options);
    ~GameStartup();  // stops the embedded server
    GameStartup(const GameStartup&) = delete;
    GameStartup& operator=(const GameStartup&) = delete;

    // Data folder, resource paths and the plaza address (the embedded server starts here).
    // False, with a reason, when the folder cannot be made or the server cannot start.
    bool prepare(std::string* error);
    // The shell's callbacks: start-up, application life, end notice (and the autoplayer's summary).
    shell::ShellCallbacks callbacks();
    // How the autoplayer pictures the screens it passes (the shell's frame writer).
    void setFrameWriter(std::function<bool(const std::string& path)> writer) { frameWriter_ = std::move(writer); }

    const std::string& dataDir() const { return dataDir_; }
    // The embedded development server, or null when playing against --server.
    server::KelpServer* embeddedServer() const { return server_.get(); }
    autoplay::Autoplay* autoplayer() const { return autoplay_.get(); }

private:
    bool startEmbeddedServer(std::string* error);

    shell::ShellOptions options_;
    std::string dataDir_;
    std::unique_ptr<server::KelpServer> server_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<DesktopAccountLogin> accountLogin_;
    std::unique_ptr<autoplay::Autoplay> autoplay_;
    std::function<bool(const std::string&)> frameWriter_;
};

}  // namespace kelp
