// The panels the local cannon's function buttons open over the table: the chat panel and the
// settings panel. A screen built elsewhere may install its maker here; without one, the chat
// button opens the table's own ChatLayer and an empty panel holds the settings' place (the running
// scene's child with tag 300).
#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace kelp {

enum class CannonPanel { Chat, Settings };

inline constexpr int kCannonPanelTag = 300;
inline constexpr int kCannonPanelZ = 3000;

// Builds the panel (autoreleased); the caller places it at (640, 360) on the running scene.
using CannonPanelFactory = std::function<engine::Node*(CannonPanel)>;

void setCannonPanelFactory(CannonPanelFactory factory);
// Opens the panel on the running scene unless a panel with its tag is already open.
void openCannonPanel(CannonPanel panel);

}  // namespace kelp
