// The dialogs the game screen opens (the bad-network prompt, leaving the table): the front end's
// modal dialog is installed here, since the screens above the game cannot be named from it. Until
// one is installed, a plain panel stands in: the text and the buttons, each closing the panel.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace kelp {

struct GameDialogSpec {
    std::string title;
    std::string text;
    std::string confirmPicture = "notice_yes.png";
    std::string cancelPicture;  // empty: no cancel button
    int countdownSeconds = 0;   // 0: none
    std::function<void()> confirm;
    std::function<void()> cancel;
};

// Builds the dialog (autoreleased), for the caller to add to its scene; it removes itself when a
// button closes it.
using GameDialogFactory = std::function<engine::Node*(const GameDialogSpec&)>;

void setGameDialogFactory(GameDialogFactory factory);
engine::Node* makeGameDialog(const GameDialogSpec& spec);

}  // namespace kelp
