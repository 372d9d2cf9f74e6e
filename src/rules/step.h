// One key of play by the rules: turning, moving, jumping, the landing rules
// and the fall, as a pure step from a game and a key to the game after it
// and the list of what happened, in the order it happened. It draws
// nothing, reads no clock and no random source: the bonus stone's reward
// comes from the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rules/board.h"
#include "rules/game.h"

// The keys of play, in the order of the directions.
enum class PlayKey : uint8_t { Up, Down, Right, Left, Space };

enum class EventKind : uint8_t {
  Turned,      // the figure now faces another way (without moving)
  JumpUsed,    // Space spent a jump (before the one-way test)
  Moved,       // the figure left its cell: column, row, cell and the code it holds now
  LifeTaken,   // a life stone: one life more
  Worn,        // a stone worn: cell and the code it became
  JumpTaken,   // a jump stone: one jump more and 100 points
  Reversed,    // every red stone turned: StepResult::reversed, in index order
  BonusTaken,  // a bonus stone: 100 points
  Reward,      // its reward: `reward` as drawn (0 and 3 points, 1 a jump, 2 time, 4 a life)
  LifeLost,    // arriving on a gap or a red stone
  Fell,        // the figure fell at column, row (brought onto the map); the attempt is over
  Cleared,     // the last stone is gone
};

struct Event {
  EventKind kind;
  int16_t column = 0;
  int16_t row = 0;
  int16_t cell = 0;
  int16_t code = 0;
  int reward = 0;
  GameState counters;  // the counters and the figure right after the event
};

struct StepResult {
  std::vector<Event> events;
  std::vector<int16_t> reversed;  // the cells a reverse stone turned, in index order
  bool fell = false;              // the attempt is over (restartFlag is 1)
};

// The reward of a bonus stone, 0 ... 4; asked for once per bonus stone
// taken, at the moment it is taken.
using RewardDraw = std::function<int()>;

// The end of a fall: the figure brought onto the map (column 0 ... 31, row
// 0 ... 22, the row below the board included), no jumps, restartFlag 1.
void EndInFall(GameState& state);

// Applies `key` to `game` and says what happened.
StepResult Step(Game& game, PlayKey key, const RewardDraw& drawReward);
