/*
 * Shows a connection error on the running scene through the installed factory, or through a
 * built-in placeholder when none is set. showConnectErrorDialog() asks the current factory about
 * the node already carrying the dialog's tag, and creates a new dialog only if that node is not
 * one of its own.
 */
#include "plaza/ConnectErrorDialog.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace kelp::plaza {
namespace {

class PlaceholderFactory : public IConnectErrorDialogFactory {
public:
    bool isDialog(engine::Node* node) override {
        // A null node gives false, and classes derived from the placeholder count as dialogs too.
        return dynamic_cast<PlaceholderConnectErrorDialog*>(node) != nullptr;
    }
    engine::Node* create(const ConnectErrorDialogText& text) override {
        return PlaceholderConnectErrorDialog::create(text);
    }
};

PlaceholderFactory g_placeholder;
IConnectErrorDialogFactory* g_factory = nullptr;

}  // namespace

// The result is null when the placeholder was in use, so handing it back to this function restores
// the earlier state exactly.
IConnectErrorDialogFactory* setConnectErrorDialogFactory(IConnectErrorDialogFactory* factory) {
    IConnectErrorDialogFactory* previous = g_factory;
    g_factory = factory;
    return previous;
}

IConnectErrorDialogFactory& connectErrorDialogFactory() {
    return g_factory != nullptr ? *g_factory : g_placeholder;
}

bool showConnectErrorDialog(const ConnectErrorDialogText& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        engine::logWarn("%s", text.message.c_str());
        return false;
    }
    IConnectErrorDialogFactory& factory = connectErrorDialogFactory();
    engine::Node* existing = scene->getChildByTag(kConnectErrorDialogTag);
    // The tag alone does not prove that the node is a dialog, so the factory checks its type.
    if (existing != nullptr && factory.isDialog(existing)) return false;
    engine::Node* dialog = factory.create(text);
    if (dialog == nullptr) return false;
    dialog->setPosition(0, 0);
    // The tag is what lets the next call find this dialog and refuse a second one.
    dialog->setTag(kConnectErrorDialogTag);
    factory.show(scene, dialog);
    return true;
}

PlaceholderConnectErrorDialog* PlaceholderConnectErrorDialog::create(const ConnectErrorDialogText& text) {
    auto* dialog = engine::createAutoreleased<PlaceholderConnectErrorDialog>();
    if (dialog != nullptr) {
        dialog->text_ = text;
        dialog->setName("ConnectErrorDialog");
    }
    return dialog;
}

}  // namespace kelp::plaza
