// The game as a value: the counters, the figure and the level's cells. A
// copy in one assignment is a whole position of the game (undo keeps one
// per move; the solver can start from one).
#pragma once

#include <cstdint>

#include "rules/board.h"

// The counters of the game and the figure: 16-bit signed, the points and
// the clock seconds 32-bit.
struct GameState {
  int16_t level = 0;
  int16_t lives = 0;
  int16_t jumps = 0;
  int32_t points = 0;
  int16_t stones = 0;
  int16_t timeLimit = 0;
  int16_t elapsed = 0;
  int16_t playerColumn = 0;
  int16_t playerRow = 0;
  int16_t playerCell = 0;
  int16_t facing = 0;
  int16_t restartFlag = 0;
  int32_t startSecond = 0;
  int32_t lastSecond = 0;

  bool operator==(const GameState&) const = default;
};

struct Game {
  GameState state;
  LevelMap map{};  // all Empty at power-on

  bool operator==(const Game&) const = default;
};

// Points only ever grow; an endless game stops at the largest 32-bit count
// (which still fits the highscore table's ten digits) instead of running over.
inline void AddPoints(GameState& state, int32_t amount) {
  const int64_t sum = static_cast<int64_t>(state.points) + amount;
  state.points = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}
