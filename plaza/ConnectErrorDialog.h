// The dialog the load balancer shows on the running scene when it cannot reach the server. The
// front end installs a factory that makes and shows the real modal dialog; without one (the
// command-line tools, the plaza's own tests) a plain node holding the texts stands in, so the
// "one dialog at a time" rule works either way.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace kelp::plaza {

// The tag the dialog carries on the running scene.
inline constexpr int kConnectErrorDialogTag = 100;

struct ConnectErrorDialogText {
    std::string title;
    std::string message;
    // Picture of the commit button; pressing it only closes the dialog.
    std::string commitImage;
};

class IConnectErrorDialogFactory {
public:
    virtual ~IConnectErrorDialogFactory() = default;
    // Whether `node` is one of this factory's dialogs.
    virtual bool isDialog(engine::Node* node) = 0;
    // A new dialog showing the texts (autoreleased), or null when it cannot be made.
    virtual engine::Node* create(const ConnectErrorDialogText& text) = 0;
    // Puts the dialog (already tagged and placed) on the scene.
    virtual void show(engine::Node* scene, engine::Node* dialog) { scene->addChild(dialog); }
};

// Installs the factory (not owned); null puts the placeholder back. Returns the previous one.
IConnectErrorDialogFactory* setConnectErrorDialogFactory(IConnectErrorDialogFactory* factory);
IConnectErrorDialogFactory& connectErrorDialogFactory();

// Shows the dialog on the running scene at (0, 0) with its tag, unless a dialog with that tag is
// already there. Without a running scene (command-line tools) the message goes to the log.
// True when a new dialog was shown.
bool showConnectErrorDialog(const ConnectErrorDialogText& text);

// The stand-in dialog: a node named "ConnectErrorDialog" that keeps its texts.
class PlaceholderConnectErrorDialog : public engine::Node {
public:
    static PlaceholderConnectErrorDialog* create(const ConnectErrorDialogText& text);
    const ConnectErrorDialogText& text() const { return text_; }

private:
    ConnectErrorDialogText text_;
};

}  // namespace kelp::plaza
