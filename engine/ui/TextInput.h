// Keyboard text goes to one receiver at a time: the edit box being edited. The host forwards
// typed text and the editing keys (backspace, return, escape) here, and hands every other key to
// the event dispatcher; each call says whether a receiver took it.
#pragma once

#include <string_view>

namespace engine {

class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(std::string_view utf8) = 0;
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void pressReturn() = 0;
    // Escape: stop editing, keep the text.
    virtual void cancelInput() = 0;
    // Another receiver took the keyboard.
    virtual void inputFocusLost() = 0;
};

class TextInput {
public:
    static TextInputReceiver* focused() { return focused_; }
    static bool hasFocus() { return focused_ != nullptr; }
    // The previous receiver, if another, hears inputFocusLost() first.
    static void setFocus(TextInputReceiver* receiver);
    // Drops the focus if `receiver` has it (nothing is called).
    static void releaseFocus(TextInputReceiver* receiver);

    static bool insertText(std::string_view utf8);
    static bool deleteBackward();
    static bool pressReturn();
    static bool cancel();

private:
    static inline TextInputReceiver* focused_ = nullptr;
};

}  // namespace engine
