// Key codes of the keyboard listener. The back-key handling expects escape (the Android back key)
// as 6 and backspace as 7.
#pragma once

namespace engine {

enum class KeyCode : int {
    None = 0,
    Escape = 6,
    Back = Escape,
    Backspace = 7,
    Tab = 8,
    Enter = 9,
    Space = 10,
    Left = 11,
    Right = 12,
    Up = 13,
    Down = 14,
    Menu = 15,
};

}  // namespace engine
