// How hard a level is by the decisions it asks for, not by its size: the
// traps along its shortest solution, how often a player who moves at random
// for a while can still clear it, and how many near-shortest ways there are.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/solver.h"

namespace solver {

struct GradeLimits {
  int64_t shortestStates = 8'000'000;  // for proving the shortest solution
  int64_t probeStates = 60'000;        // for each "can this position still be cleared?"
  int walks = 64;                      // random walks for the forgiveness
  int64_t countNodes = 2'000'000;      // positions looked at to count the solutions
  int64_t countCap = 100'000;
};

struct Grade {
  Outcome outcome = Outcome::GaveUp;  // of the search for a solution
  bool proven = false;                // the keys are the proven minimum
  std::vector<Key> keys;              // the shortest solution found
  int64_t states = 0;                 // states stored to find it
  int positions = 0;                  // positions along it where the figure moves
  int choices = 0;                    // ... with more than one move that does not fall
  int traps = 0;                      // ... where a move that does not fall loses the level
  double trapRate = 0;                // traps / positions
  double forgiveness = 1;             // share of random walks that can still be cleared
  int64_t solutions = 0;              // key sequences within 110 % of the shortest
  bool solutionsComplete = true;      // false: at least `solutions`
  int score = 0;                      // 0 (no decision) ... 100
};

// Deterministic: the same level always gets the same grade on any machine
// (every limit counts states, none counts time).
Grade GradeLevel(const Puzzle& puzzle, const GradeLimits& limits);

// Whether the position can still be cleared: Solved, NoSolution, or GaveUp
// at `maxStates`.
Outcome Clearable(const Puzzle& puzzle, int64_t maxStates);

// The positions a solution passes through before each of its moves (a turn
// and the step after it are one move), the start first.
std::vector<Puzzle> PositionsAlong(const Puzzle& puzzle, const std::vector<Key>& keys);

}  // namespace solver
