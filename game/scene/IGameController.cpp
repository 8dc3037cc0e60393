/*
 * Holds the single registered controller in a plain pointer and never deletes it.
 */
#include "game/scene/IGameController.h"

namespace kelp {

namespace {
IGameController* g_controller = nullptr;
}

IGameController* GameController() { return g_controller; }

void SetGameController(IGameController* controller) { g_controller = controller; }

}  // namespace kelp
