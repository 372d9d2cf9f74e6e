// The careful player: a model of a player who never makes a move that is
// plainly lost, and how far it must look ahead to clear a level.
//
// At each position the player takes, uniformly at random, one of the moves
// that do not fall and after which every wearing stone (1x, 2x, 3x) can
// still be reached by a flood over the cells it could stand on: red stones
// count as ground while a reverse stone is left on the board, and leaps of
// two cells count while a jump is held or a jump stone lies on the board.
// A position with only one such move is forced and no decision; the player
// stops where no such move is left. Looking k decisions ahead, the player
// also leaves out every move after which all ways on end, within k - 1
// further decisions (forced moves not counted), where it would have to
// stop. The chances are exact: a walk over grey or one-way stones that
// returns to a position it has been in is a Markov chain, solved as such.
#pragma once

#include <cstdint>

#include "solver/solver.h"

namespace solver {

inline constexpr int kMostLookahead = 6;

struct CarefulLimits {
  int64_t maxPositions = 8'000'000;  // positions remembered by one chance's count
  int64_t maxReachable = 2'000'000;  // positions counted by `Reachable`
};

struct CarefulFigures {
  bool complete = false;   // false: a bound was hit, the chances below are not known
  double careful = 0;      // chance that the careful player clears the level
  double ahead[kMostLookahead + 1] = {};  // [k]: the same player looking k decisions ahead
  int lookahead = -1;      // least k <= 6 with ahead[k] >= 0.9; -1 when none
  int computed = 0;        // ahead[0 ... computed - 1] are known
  int64_t positions = 0;   // positions reachable by moves that do not fall
  bool positionsComplete = false;  // false: at least `positions`
};

// The careful player's figures. Deterministic: every bound counts positions.
CarefulFigures CarefulPlayer(const Puzzle& puzzle, const CarefulLimits& limits);

// The chance that the player looking `lookahead` decisions ahead clears the
// level (0: the careful player itself); false when a bound was hit.
bool CarefulChance(const Puzzle& puzzle, int lookahead, int64_t maxPositions, double& chance);

// The positions (the board, the figure's cell and the jumps held) reachable
// from the start by moves that do not fall, the start included, counted up
// to `cap`; a cleared board is reached but not left.
int64_t Reachable(const Puzzle& puzzle, int64_t cap, bool& complete);

// Whether, after a move that has not fallen, every wearing stone can still
// be reached by the careful player's flood.
bool AllStonesReachable(const Puzzle& puzzle);

}  // namespace solver
