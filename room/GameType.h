// The kinds of room a player can enter; the launcher copies the chosen one into the device
// profile, and much of the game branches on it.
#pragma once

enum GAME_TYPE {
    GAME_TYPE_MATCH = 0,
    GAME_TYPE_FISH = 1,  // an ordinary fishing room, with table selection
    GAME_TYPE_PK = 2,
};
