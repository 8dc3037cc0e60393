/*
 * Lets code below the screens create scenes, switch between them and show toasts through functions
 * installed at run time, each with a fallback while none is set. These functions sit in one shared
 * static record. A scene passed to replaceRunningScene() goes to the installed switch or else to
 * the director. Host account calls leave through a separate SDK pointer, and the login answer
 * returns later as a queued notification.
 */
#include "app/FrontEnd.h"

#include "app/MTData.h"
#include "app/MTNotification.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace kelp {
namespace {

struct Hooks {
    SceneFactory logon;
    SceneFactory hall;
    std::function<void(engine::Scene*)> replace;
    std::function<void(const std::string&)> toast;
};

Hooks& hooks() {
    // A function-local static is built on first use, so a setter called from another file's static
    // initialiser still finds a constructed record.
    static Hooks h;
    return h;
}

// Stands in for a screen the front end has not installed yet.
engine::Scene* placeholderScene(const char* name) {
    engine::Scene* scene = engine::Scene::create();
    if (scene != nullptr)
        scene->setName(name);
    // The name is part of the key, so the logon and hall placeholders are logged separately, once
    // each.
    engine::logOnce(std::string("placeholder ") + name, engine::LogLevel::Info,
                    std::string("front end: ") + name + " stands in for a screen not built yet");
    return scene;
}

}  // namespace

void setLogonSceneFactory(SceneFactory factory) { hooks().logon = std::move(factory); }
void setHallSceneFactory(SceneFactory factory) { hooks().hall = std::move(factory); }

engine::Scene* createLogonScene() {
    // The placeholder covers only a missing factory. A null from an installed factory is passed
    // on, so callers must be ready for it.
    return hooks().logon ? hooks().logon() : placeholderScene(kLogonPlaceholderName);
}

engine::Scene* createHallScene() {
    return hooks().hall ? hooks().hall() : placeholderScene(kHallPlaceholderName);
}

void setSceneSwitch(std::function<void(engine::Scene*)> replace) { hooks().replace = std::move(replace); }

void replaceRunningScene(engine::Scene* scene) {
    // A scene whose creation failed arrives here as null, and the current screen then stays up.
    if (scene == nullptr)
        return;
    // An installed switch replaces the default entirely; the director is not touched here
    // afterwards.
    if (hooks().replace) {
        hooks().replace(scene);
        return;
    }
    auto* director = engine::Director::getInstance();
    // Before the first scene runs there is nothing to replace, so that scene has to be started
    // instead.
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
}

engine::Scene* sceneForMessages() {
    auto* director = engine::Director::getInstance();
    return director->getNextScene() != nullptr ? director->getNextScene() : director->getRunningScene();
}

void setToastHandler(std::function<void(const std::string&)> toast) { hooks().toast = std::move(toast); }

void showToast(const std::string& text) {
    if (hooks().toast)
        hooks().toast(text);
    else
        engine::logInfo("toast: %s", text.c_str());
}

}  // namespace kelp

namespace GlobelDef {
int isFirst_Baidu_Login = 0;
int Hall_Into_type = -1;
}  // namespace GlobelDef

namespace Kelp {
namespace {

IHostAccountSdk* g_accountSdk = nullptr;

}  // namespace

// Only the pointer is kept, so the SDK must outlive its use here or be replaced with null before
// it is destroyed.
void Device::setHostAccountSdk(IHostAccountSdk* sdk) { g_accountSdk = sdk; }

void Device::onBaiduLogin() {
    if (g_accountSdk == nullptr) {
        engine::logInfo("host account: no SDK to log in with");
        return;
    }
    g_accountSdk->onBaiduLogin();
}

void Device::onBaiduExit() {
    if (g_accountSdk == nullptr) {
        engine::logInfo("host account: no SDK to leave through");
        return;
    }
    g_accountSdk->onBaiduExit();
}

void onLoginToGameHall(const std::string& userId, int hasUser) {
    // The answer is queued, not handled on the spot, because the host may call from a thread of
    // its own; it is delivered when the timer set up by AppDelegate next pumps the queue.
    MTNotification::shared()->postNotifyAdopting(kOnBaiduLogonNotify,
                                                 MTData::make(0, static_cast<unsigned int>(hasUser), 0, userId));
}

}  // namespace Kelp
