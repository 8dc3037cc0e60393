/*
 * Sends typed text and editing keys to the one focused receiver, held in a static pointer that
 * this class does not own, so a receiver has to give up the focus before it is destroyed.
 */
#include "engine/ui/TextInput.h"

namespace engine {

void TextInput::setFocus(TextInputReceiver* receiver) {
    if (focused_ == receiver) return;
    TextInputReceiver* previous = focused_;
    // Stored before the old receiver is told, so a releaseFocus(previous) made inside
    // inputFocusLost() no longer matches and leaves the new focus alone.
    focused_ = receiver;
    if (previous) previous->inputFocusLost();
}

void TextInput::releaseFocus(TextInputReceiver* receiver) {
    if (focused_ == receiver) focused_ = nullptr;
}

bool TextInput::insertText(std::string_view utf8) {
    if (!focused_) return false;
    focused_->insertText(utf8);
    return true;
}

bool TextInput::deleteBackward() {
    if (!focused_) return false;
    focused_->deleteBackward();
    return true;
}

bool TextInput::pressReturn() {
    if (!focused_) return false;
    focused_->pressReturn();
    return true;
}

bool TextInput::cancel() {
    if (!focused_) return false;
    focused_->cancelInput();
    return true;
}

}  // namespace engine
