// How the foundation reaches the screens built above it: the factories of the logon and hall
// scenes, the toast, and how a new scene replaces the running one. The front end installs the
// factories and the toast; until it does, placeholder scenes stand in and toasts are logged.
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

// The toast of the shared dialogs; without one installed, the text goes to the log.
void setToastHandler(std::function<void(const std::string&)> toast);
void showToast(const std::string& text);

}  // namespace kelp
