// The game of the running program: its counters and its board.
#pragma once

#include <cstdint>

#include "rules/game.h"

extern Game currentGame;
extern GameState& gameState;

inline void AddPoints(int32_t amount) { AddPoints(gameState, amount); }
