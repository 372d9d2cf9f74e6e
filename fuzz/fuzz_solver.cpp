// The solver on any level file (the input's first 704 bytes, read as the
// game reads a level): a search within small limits, and every solution it
// gives must clear the level when played by the rules, key for key.
#include <algorithm>

#include "fuzz_support.h"
#include "solver/solver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterScratchFolder(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 704) return 0;
  fuzz_support::CleanScratchFolder();
  fuzz_support::WriteFile("LEVEL1.QLV", data, 704);
  fuzz_support::ResetProgram();
  int16_t facing = 0;
  if (!ReadLevelFile("LEVEL1.QLV", facing)) __builtin_trap();
  std::array<int16_t, 705> board{};
  std::copy(levelMap.begin() + 1, levelMap.begin() + 705, board.begin() + 1);
  solver::Puzzle puzzle;
  if (!solver::PuzzleFromBoard(board, puzzle)) return 0;
  // A byte past the board picks the search: the first solution or the shortest.
  solver::Limits limits;
  limits.maxStates = 20000;
  limits.maxSeconds = 2.0;
  limits.shortest = size > 704 && (data[704] & 1) != 0;
  const solver::Result result = solver::Solve(puzzle, limits);
  if (result.outcome == solver::Outcome::Solved) {
    int lifeStones = 0, bonusStones = 0;
    if (!solver::Replay(puzzle, result.keys, &lifeStones, &bonusStones)) __builtin_trap();
    if (solver::KeyScript(result, solver::PaceFor(result.keys.size()), "fuzz").empty()) __builtin_trap();
  }
  bool complete = false;
  const int64_t count = solver::CountSolutions(puzzle, 12, 50, 20000, complete);
  // A level cleared in at most 12 keys has a count of at least one.
  if (result.outcome == solver::Outcome::Solved && result.keys.size() <= 12 && complete && count == 0)
    __builtin_trap();
  (void)solver::CountStones(puzzle);
  return 0;
}
