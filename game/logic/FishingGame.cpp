/*
 * Hands the launcher two callbacks, one returning the controller singleton as the game's sink, the
 * other loading the animations.
 */
#include "game/logic/FishingGame.h"

#include "game/logic/ClientKernelSink.h"
#include "game/scene/GameAnimations.h"
#include "room/Launcher.h"

namespace kelp {

void installFishingGame() {
    Launcher::getInstance()->setGame([] { return static_cast<IClientKernelSink*>(ClientKernelSink::GetInstance()); },
                                     [] { loadGameAnimations(); });
}

}  // namespace kelp
