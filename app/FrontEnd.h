// How the foundation reaches the screens built above it: the factories of the logon and hall
// scenes, the toast, and how a new scene replaces the running one. The front end installs the
// factories and the toast; start-up installs the scene switch of the engine's director.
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
// A new scene from the installed factory; without one, null.
engine::Scene* createLogonScene();
engine::Scene* createHallScene();

// Replaces the running scene with `scene` (start-up installs the director's replacement).
void setSceneSwitch(std::function<void(engine::Scene*)> replace);
void replaceRunningScene(engine::Scene* scene);

// The toast of the shared dialogs; without one installed, the text goes to the log.
void setToastHandler(std::function<void(const std::string&)> toast);
void showToast(const std::string& text);

}  // namespace kelp
