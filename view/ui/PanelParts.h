// Pieces the hall's service panels share: the sprite sheet a panel holds while it lives, the
// notice background with its close button, and a text field drawn on a field picture (the
// picture's caption on its left half, the typing on its right half).
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"

#include <functional>
#include <string>

namespace engine {
class Node;
class Sprite;
}

// Adds the sheet's frames on construction. The destruction takes that add back, and the last
// panel of the sheet to go also releases its texture.
class PanelSheet {
public:
    explicit PanelSheet(std::string plist);
    ~PanelSheet();
    PanelSheet(const PanelSheet&) = delete;
    PanelSheet& operator=(const PanelSheet&) = delete;

private:
    std::string plist_;
};

// A ShieldLayer over the whole screen under a panel centred at (640, 360).
void addScreenShield(engine::Node* panel);

// "notice_background.png" at the panel's origin and "notice_close.png" 30 in from the
// background's top-right corner (z 100 on the panel); the close button plays "click" and calls
// `onClose`. Returns the background.
engine::Sprite* addNoticeBackground(engine::Node* panel, std::function<void()> onClose,
                                    engine::Button** closeButton = nullptr);

// The field picture at `position` on `parent` with an edit box over its right half.
engine::EditBox* addFieldBox(engine::Node* parent, const std::string& fieldFrame, const engine::Vec2& position,
                             int maxLength, engine::EditBoxInputMode mode, engine::EditBoxInputFlag flag);
