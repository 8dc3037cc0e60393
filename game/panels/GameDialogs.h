// The front end's shared widgets as the table reaches them: the modal dialog (the bad-network
// prompt, leaving the table, a rematch offer, the treasure-map result), the touch shield and the
// back-key chain. The front end installs its own here, since the screens above the game cannot be
// named from it. Until it does, plain stand-ins behave alike: a panel with the text and the buttons
// (tag 1 confirm, tag 2 cancel), each closing it, and a countdown that closes it; a dim
// layer that takes every touch; no back key.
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
    std::string cancelPicture;  // empty: no cancel button, and the confirm button is centred
    int countdownSeconds = 0;   // 0: none
    bool countdownConfirms = true;  // at the countdown's end: confirm, or only close
    std::function<void()> confirm;
    std::function<void()> cancel;
};

// Builds the dialog (autoreleased) and, with a parent, shows it there at `zOrder` (its countdown
// runs from then on); it removes itself when a button or the countdown closes it.
using GameDialogFactory = std::function<engine::Node*(const GameDialogSpec&, engine::Node* parent, int zOrder)>;

void setGameDialogFactory(GameDialogFactory factory);
// Built for the caller to add to its scene (no countdown runs).
engine::Node* makeGameDialog(const GameDialogSpec& spec);
// Built and shown on `parent` with `tag`; null without a parent.
engine::Node* showGameDialog(const GameDialogSpec& spec, engine::Node* parent, int zOrder, int tag);

// The full-screen shield that takes every touch while a result is up (autoreleased).
using TouchShieldFactory = std::function<engine::Node*()>;
void setTouchShieldFactory(TouchShieldFactory factory);
engine::Node* makeTouchShield();

// The back key: a panel that wants it joins the chain while it is on screen; `handler` returns
// whether it consumed the key. The handle names the registration for leaving.
struct BackKeyChain {
    std::function<void(const void* handle, std::function<bool()> handler)> join;
    std::function<void(const void* handle)> leave;
};
void setBackKeyChain(BackKeyChain chain);
void joinBackKeyChain(const void* handle, std::function<bool()> handler);
void leaveBackKeyChain(const void* handle);

}  // namespace kelp
