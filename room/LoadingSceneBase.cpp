/*
 * Creates the plain loading scene and hands control back to the launcher once the scene's entrance
 * has finished.
 */
#include "room/LoadingSceneBase.h"

#include "room/Launcher.h"

LoadingSceneBase* LoadingSceneBase::create() {
    auto* scene = new LoadingSceneBase();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

void LoadingSceneBase::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    Launcher::getInstance()->loadResource();
}
