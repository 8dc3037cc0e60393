// The kind of game a room runs, as the room list, the game-server request and the launcher
// name it.
#pragma once

enum GAME_TYPE {
    GAME_TYPE_MATCH = 0,
    GAME_TYPE_FISHING = 1,
    GAME_TYPE_PK = 2,
};
