#include "frame/program.h"
#include "game/state.h"

GameState gameState;

// The game is not playable yet.
Screen StartNewGame() { return Screen::MenuItems; }
