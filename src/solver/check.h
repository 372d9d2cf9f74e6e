// The rules a shipped level keeps: no stone out of reach, the idea its
// needs line names is proven needed, the shortest solution fits the clock,
// and its hint speaks only of stones that are on the board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/level_text.h"
#include "solver/solver.h"

namespace solver {

inline constexpr int kKeyBudget = 120;      // shortest solution of a level
inline constexpr int kRaceKeyBudget = 160;  // ... of a level whose hint names it a race

struct CheckLimits {
  int64_t maxStates = 8'000'000;
  double maxSeconds = 60.0;
};

struct CheckReport {
  std::vector<std::string> failures;  // one line each: which rule, and where
  std::vector<std::string> passed;    // one line for each rule kept
  int shortestKeys = -1;              // -1: no solution found
  bool proven = false;
};

// Cells (1 ... 704) that hold a stone no play can come near: not on, next
// to, or one jump from any cell the figure can stand on.
std::vector<int> OutOfReach(const Puzzle& puzzle);

// The puzzle with every stone of `letter` replaced by `by`.
Puzzle Replaced(const Puzzle& puzzle, char letter, char by);

// Whether the kind is proven needed: "" when it is, else why not.
// jump, reverse, grey, double, triple, left, right: with those stones made
// single stones the level has no solution. life, bonus: made single stones
// (taken for sure, never as the last stone), the level can still be
// cleared and needs more keys: taking them is a detour with a price.
// red (made grey): without them the shortest solution is shorter, or there
// are more solutions within 110 % of the level's shortest.
std::string NeedProof(const Puzzle& puzzle, const std::string& kind, int shortestKeys, const CheckLimits& limits);

// Kinds of stone a hint speaks of ("red", "jump", ...), by the words it uses.
std::vector<std::string> KindsNamedIn(const std::string& hint);
bool IsRace(const std::string& hint);

CheckReport CheckLevel(const Puzzle& puzzle, const LevelText& text, const CheckLimits& limits);

}  // namespace solver
