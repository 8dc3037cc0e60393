#include "view/FrontEnd.h"

#include "app/FrontEnd.h"
#include "app/StringData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/panels/GameDialogs.h"
#include "plaza/ConnectErrorDialog.h"
#include "room/Launcher.h"
#include "view/hall/HallScene.h"
#include "view/logon/LogonScene.h"
#include "view/table/LoadingScene.h"
#include "view/ui/BackKeyHandler.h"
#include "view/ui/KelpDialog.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/TipBox.h"

#include <map>
#include <memory>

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

// The table's dialogs: a KelpDialog, its commit button centred when it stands alone.
engine::Node* showTableDialog(const GameDialogSpec& spec, engine::Node* parent, int zOrder) {
    KelpDialog* dialog = KelpDialog::create();
    dialog->setText(spec.title, spec.text);
    const bool alone = spec.cancelPicture.empty();
    dialog->setCommitBtnWithImg(spec.confirmPicture, "", "", alone);
    if (!alone) dialog->setCancelBtnWithImg(spec.cancelPicture, "", "");
    dialog->setCountdown(spec.countdownSeconds);
    // The commit callback hears of the commit button (a button) and of the countdown's end (none).
    dialog->setCommitCallback([confirm = spec.confirm, byCountdown = spec.countdownConfirms](engine::Ref* button) {
        if (confirm && (button != nullptr || byCountdown)) confirm();
    });
    if (spec.cancel)
        if (engine::Button* cancel = dialog->getCancelButton())
            cancel->addTouchEventListener([dialog, cancelled = spec.cancel](engine::Ref*, engine::TouchEventType type) {
                if (type != engine::TouchEventType::Ended) return;
                engine::RefPtr<KelpDialog> keep(dialog);
                dialog->dismiss();
                cancelled();
            });
    if (parent) dialog->onShow(parent, zOrder);
    return dialog;
}

// A panel of the table in the back-key chain, for as long as it is on screen.
// The handlers stay once made (the chain may still hold a handler it is about to drop).
class TableBackKey : public BackKeyHandler {
public:
    bool handleBackKey() override { return handler && handler(); }
    std::function<bool()> handler;
};

std::map<const void*, std::unique_ptr<TableBackKey>>& tableBackKeys() {
    static std::map<const void*, std::unique_ptr<TableBackKey>> keys;
    return keys;
}

}  // namespace

void installFrontEnd() {
    static DialogFactory dialogs;
    setLogonSceneFactory([]() -> engine::Scene* { return LogonScene::create(); });
    setHallSceneFactory([]() -> engine::Scene* { return HallScene::create(); });
    setToastHandler([](const std::string& text) { TipBox::Toast(text); });
    plaza::setConnectErrorDialogFactory(&dialogs);
    setGameDialogFactory(showTableDialog);
    setTouchShieldFactory([]() -> engine::Node* { return ShieldLayer::create(); });
    setBackKeyChain({[](const void* handle, std::function<bool()> handler) {
                         auto& key = tableBackKeys()[handle];
                         if (!key) key = std::make_unique<TableBackKey>();
                         key->handler = std::move(handler);
                         BackKeyHandlerMgr::getInstance()->reg(key.get());
                     },
                     [](const void* handle) {
                         auto it = tableBackKeys().find(handle);
                         if (it == tableBackKeys().end()) return;
                         it->second->handler = nullptr;
                         BackKeyHandlerMgr::getInstance()->unreg(it->second.get());
                     }});
    LauncherHooks hooks = Launcher::getInstance()->hooks();
    hooks.makeLoadingScene = []() -> LoadingSceneBase* { return LoadingScene::create(); };
    hooks.connectErrorPrompt = showLauncherPrompt;
    Launcher::getInstance()->setHooks(std::move(hooks));
}

}  // namespace kelp::view
