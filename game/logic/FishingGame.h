// Plugs the fishing game into the room launcher: a seated player's game frame gets the game
// controller as its sink, and the launcher's loading builds the game's animations. The program's
// start-up calls it once.
#pragma once

namespace kelp {

void installFishingGame();

}  // namespace kelp
