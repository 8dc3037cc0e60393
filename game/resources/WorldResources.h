// The fish world reads its path files and writes its log through seams of its own, so that the
// development server can use it without the engine. In the game they go through the engine: path
// files are found on the resource search paths, and the world's lines go to the engine log.
#pragma once

#include "game/world/PathFile.h"

namespace kelp {

// Path files by resource name, read through the engine's file utilities.
PathFileSource engineFileSource();
// Points the shared path store and the world log at the engine (once is enough; again is harmless).
void useEngineForWorld();

}  // namespace kelp
