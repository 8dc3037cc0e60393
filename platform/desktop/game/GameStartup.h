// What the `kelp` program does around the game's own start-up on the desktop: it chooses the data
// folder and the resource search paths, starts the development server inside the process when no
// --server is given (and points the plaza address at it), installs the desktop host services and
// runs the application's start-up, background / foreground and end notices.
#pragma once

#include "platform/desktop/shell/CommandLine.h"
#include "platform/desktop/shell/Shell.h"

#include <memory>
#include <string>

namespace kelp {

class AppDelegate;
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
    // The shell's callbacks: start-up, application life, end notice.
    shell::ShellCallbacks callbacks();

    const std::string& dataDir() const { return dataDir_; }
    // The embedded development server, or null when playing against --server.
    server::KelpServer* embeddedServer() const { return server_.get(); }

private:
    bool startEmbeddedServer(std::string* error);

    shell::ShellOptions options_;
    std::string dataDir_;
    std::unique_ptr<server::KelpServer> server_;
    std::unique_ptr<AppDelegate> app_;
};

}  // namespace kelp
