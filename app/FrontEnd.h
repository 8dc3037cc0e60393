// How the foundation reaches the screens built above it: the factories of the logon and hall
// scenes, the toast, and how a new scene replaces the running one. The front end installs the
// factories and the toast; until it does, placeholder scenes stand in and toasts are logged.
// Also the host's platform-account SDK, which the logon scene calls through Kelp::Device and
// whose answer comes back as the "ON_BAIDU_LOGON" notification.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace kelp {

// Makes a new scene (autoreleased), or null when its initialisation fails.
using SceneFactory = std::function<engine::Scene*()>;

void setLogonSceneFactory(SceneFactory factory);
void setHallSceneFactory(SceneFactory factory);
// A new scene from the installed factory; without one, an empty placeholder scene named below.
engine::Scene* createLogonScene();
engine::Scene* createHallScene();
inline constexpr const char* kLogonPlaceholderName = "LogonPlaceholder";
inline constexpr const char* kHallPlaceholderName = "HallPlaceholder";

// Makes `scene` the running one: by default through the director (run when none runs yet,
// replace otherwise); a null scene changes nothing.
void setSceneSwitch(std::function<void(engine::Scene*)> replace);
void replaceRunningScene(engine::Scene* scene);
// Where a message shown now belongs: the scene about to replace the running one (a message about
// the change, such as why a game closed, must not leave with the old screen), else the running one.
engine::Scene* sceneForMessages();

// The toast of the shared dialogs; without one installed, the text goes to the log.
void setToastHandler(std::function<void(const std::string&)> toast);
void showToast(const std::string& text);

}  // namespace kelp

// Process-wide values of the front-end screens that the game below them also sets.
namespace GlobelDef {
// 1 once any logon scene has built its view: the host login starts by itself once a process.
extern int isFirst_Baidu_Login;
// The hall panel to reopen after a contest: -1 none, 0 the match list, 2 the PK list.
extern int Hall_Into_type;
}  // namespace GlobelDef

// The host's platform-account SDK: its login UI and its exit confirmation.
namespace Kelp {

class IHostAccountSdk {
public:
    virtual ~IHostAccountSdk() = default;
    // Starts the SDK login; its answer arrives later through onLoginToGameHall.
    virtual void onBaiduLogin() = 0;
    // Hands the decision to leave the game to the host; nothing comes back.
    virtual void onBaiduExit() = 0;
};

class Device {
public:
    // The installed SDK (not owned; null: none, the calls are only logged).
    static void setHostAccountSdk(IHostAccountSdk* sdk);
    static void onBaiduLogin();
    static void onBaiduExit();
};

// The host's answer to a login (any thread): posts "ON_BAIDU_LOGON" through the main-thread pump
// with num2 = hasUser and str1 = the user id.
void onLoginToGameHall(const std::string& userId, int hasUser);
inline constexpr const char* kOnBaiduLogonNotify = "ON_BAIDU_LOGON";

}  // namespace Kelp
