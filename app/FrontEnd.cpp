#include "app/FrontEnd.h"

#include "engine/base/Log.h"

namespace kelp {
namespace {

struct Hooks {
    SceneFactory logon;
    SceneFactory hall;
    std::function<void(engine::Scene*)> replace;
    std::function<void(const std::string&)> toast;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

void setLogonSceneFactory(SceneFactory factory) { hooks().logon = std::move(factory); }
void setHallSceneFactory(SceneFactory factory) { hooks().hall = std::move(factory); }

engine::Scene* createLogonScene() { return hooks().logon ? hooks().logon() : nullptr; }
engine::Scene* createHallScene() { return hooks().hall ? hooks().hall() : nullptr; }

void setSceneSwitch(std::function<void(engine::Scene*)> replace) { hooks().replace = std::move(replace); }

void replaceRunningScene(engine::Scene* scene) {
    if (scene == nullptr)
        return;
    if (hooks().replace)
        hooks().replace(scene);
}

void setToastHandler(std::function<void(const std::string&)> toast) { hooks().toast = std::move(toast); }

void showToast(const std::string& text) {
    if (hooks().toast)
        hooks().toast(text);
    else
        engine::logInfo("toast: %s", text.c_str());
}

}  // namespace kelp
