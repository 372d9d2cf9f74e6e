// The solver on any level file (the input's first 704 bytes, read as the
// game reads a level): a search within small limits, and every solution it
// gives must clear the level when played by the rules, key for key. The
// bytes after the board are the file's text lines (name, hint, needs):
// when they read, the level is checked and graded as the level tools do,
// within small limits too.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "solver/check.h"
#include "solver/grade.h"
#include "solver/level_text.h"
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
  // The input's length picks the search: the first solution or the shortest.
  solver::Limits limits;
  limits.maxStates = 20000;
  limits.maxSeconds = 2.0;
  limits.shortest = (size & 1) != 0;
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

  if (size == 704) return 0;
  solver::LevelText text;
  std::string error;
  if (!solver::ParseLevelText(std::string(reinterpret_cast<const char*>(data) + 704, size - 704), text, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  solver::CheckLimits checkLimits;
  checkLimits.maxStates = 20000;
  checkLimits.maxSeconds = 2.0;
  const solver::CheckReport report = solver::CheckLevel(puzzle, text, checkLimits);
  if (report.failures.empty() && report.passed.empty()) __builtin_trap();  // every check says something
  solver::GradeLimits gradeLimits;
  gradeLimits.shortestStates = 20000;
  gradeLimits.probeStates = 2000;
  gradeLimits.walks = 4;
  gradeLimits.countNodes = 20000;
  gradeLimits.countCap = 100;
  const solver::Grade grade = solver::GradeLevel(puzzle, gradeLimits);
  if (grade.score < 0 || grade.score > 100) __builtin_trap();
  return 0;
}
