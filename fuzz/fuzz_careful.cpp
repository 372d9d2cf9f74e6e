// The careful player of the grading on any level file (the input's first 704
// bytes, read as the game reads a level), within small bounds: its chances
// are chances, its lookahead one it can name, and the positions it counts
// are never negative. Apart from fuzz_solver, so that the search there keeps
// its pace.
#include <algorithm>

#include "fuzz_support.h"
#include "solver/careful.h"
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
  LevelMap map{};
  if (!ReadLevelFile(map, "LEVEL1.QLV", facing)) __builtin_trap();
  std::array<int16_t, 705> board{};
  std::copy(map.begin() + 1, map.begin() + 705, board.begin() + 1);
  solver::Puzzle puzzle;
  if (!solver::PuzzleFromBoard(board, puzzle)) return 0;
  solver::CarefulLimits careful;
  careful.maxPositions = 20000;
  careful.maxReachable = 20000;
  const solver::CarefulFigures figures = solver::CarefulPlayer(puzzle, careful);
  if (!(figures.careful >= 0 && figures.careful <= 1) || figures.lookahead < -1 ||
      figures.lookahead > solver::kMostLookahead || figures.computed < 0 ||
      figures.computed > solver::kMostLookahead + 1 || figures.positions < 0)
    __builtin_trap();
  for (int k = 0; k < figures.computed; ++k)
    if (!(figures.ahead[k] >= 0 && figures.ahead[k] <= 1)) __builtin_trap();
  bool complete = false;
  if (solver::Reachable(puzzle, 20000, complete) < 0) __builtin_trap();
  (void)solver::AllStonesReachable(puzzle);
  return 0;
}
