// The counters of the game: one program-wide set of values.
#pragma once

#include <cstdint>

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
};

extern GameState gameState;

// Points only ever grow; an endless game stops at the largest 32-bit count
// (which still fits the highscore table's ten digits) instead of running over.
inline void AddPoints(int32_t amount) {
  const int64_t sum = static_cast<int64_t>(gameState.points) + amount;
  gameState.points = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}
