#include "view/FrontEnd.h"

#include "app/FrontEnd.h"
#include "app/StringData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "plaza/ConnectErrorDialog.h"
#include "room/Launcher.h"
#include "view/hall/HallScene.h"
#include "view/logon/LogonScene.h"
#include "view/table/LoadingScene.h"
#include "view/ui/KelpDialog.h"
#include "view/ui/TipBox.h"

namespace kelp::view {
namespace {

// The balancer's dialog: a KelpDialog whose only button closes it.
class DialogFactory : public plaza::IConnectErrorDialogFactory {
public:
    bool isDialog(engine::Node* node) override { return dynamic_cast<KelpDialog*>(node) != nullptr; }
    engine::Node* create(const plaza::ConnectErrorDialogText& text) override {
        KelpDialog* dialog = KelpDialog::create();
        dialog->setText(text.title, text.message);
        dialog->setCommitBtnWithImg(text.commitImage, "", "", true);
        return dialog;
    }
    void show(engine::Node* scene, engine::Node* dialog) override { static_cast<KelpDialog*>(dialog)->onShow(scene); }
};

// The launcher's prompt when the room's address cannot be had: confirming goes back to logon.
constexpr int kLauncherPromptZ = 200;

void showLauncherPrompt(const std::string& text, std::function<void()> confirm) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        confirm();
        return;
    }
    KelpDialog* dialog = KelpDialog::create();
    dialog->setText("", text);
    dialog->setCommitBtnWithImg("notice_yes.png", "", "", true);
    dialog->setCommitCallback([confirm = std::move(confirm)](engine::Ref*) { confirm(); });
    dialog->onShow(scene, kLauncherPromptZ);
}

}  // namespace

void installFrontEnd() {
    static DialogFactory dialogs;
    setLogonSceneFactory([]() -> engine::Scene* { return LogonScene::create(); });
    setHallSceneFactory([]() -> engine::Scene* { return HallScene::create(); });
    setToastHandler([](const std::string& text) { TipBox::Toast(text); });
    plaza::setConnectErrorDialogFactory(&dialogs);
    LauncherHooks hooks = Launcher::getInstance()->hooks();
    hooks.makeLoadingScene = []() -> LoadingSceneBase* { return LoadingScene::create(); };
    hooks.connectErrorPrompt = showLauncherPrompt;
    Launcher::getInstance()->setHooks(std::move(hooks));
}

}  // namespace kelp::view
