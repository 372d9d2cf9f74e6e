// The counters of the game, the figure and the board, as one value: the
// rules' GameState and Game (rules/game.h). A run of the program holds one
// Game and hands it to the screens that play on it or edit it.
#pragma once

#include "rules/game.h"
