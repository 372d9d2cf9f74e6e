// The level generator on any options the command line takes (a seed, the
// area, the stones of B C D E F G H M N O P, the difficulty, a kind the level
// must need), on areas small enough and with few enough boards tried that an
// input costs at most a fraction of a second: the same options give the same
// level, and a level it gives is a level file whose board the solver clears.
#include <cstdint>
#include <cstring>
#include <string>

#include "solver/generator.h"
#include "solver/level_text.h"
#include "solver/solver.h"

// Boards the generator tries for one input: a few tenths of a second of
// searching at most, under the sanitizers.
constexpr int kMostAttempts = 6;
constexpr int64_t kProofStates = 20'000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  solver::GeneratorOptions options;
  std::memcpy(&options.seed, data, sizeof options.seed);
  options.columns = 4 + data[8] % 5;  // 4 ... 8
  options.rows = 4 + data[9] % 5;
  // A few boards tried, not the hundreds a level that must pass the shipped
  // levels' check may take, and a short proof: each board costs a search and
  // a proof.
  options.attempts = 1 + data[8] / 5 % kMostAttempts;
  options.proofStates = kProofStates;
  options.difficulty = 1 + data[10] % 10;
  // A kind to need only now and then: proving it costs the most.
  const auto& kinds = solver::Kinds();
  options.needs = data[11] % 8 == 0 ? kinds[data[11] / 8 % kinds.size()].name : "";
  static const char kLetters[] = "BCDEFGHMNOP";
  options.stones.clear();
  for (size_t i = 12; i < size && options.stones.size() < 16; ++i) options.stones += kLetters[data[i] % 11];
  if (options.stones.empty()) options.stones = "G";
  solver::GeneratedLevel level;
  const bool made = solver::GenerateLevel(options, level);
  if (!made) return 0;
  if (level.letters.size() != 704) __builtin_trap();
  solver::GeneratedLevel again;
  if (!solver::GenerateLevel(options, again) || again.letters != level.letters) __builtin_trap();
  std::array<int16_t, 705> board{};
  for (size_t i = 0; i < 704; ++i) {
    const char ch = level.letters[i];
    if (ch != ' ' && (ch < 'B' || ch > 'P')) __builtin_trap();
    board[i + 1] = static_cast<int16_t>(ch == ' ' ? 0 : ch - 65);
  }
  solver::Puzzle puzzle;
  if (!solver::PuzzleFromBoard(board, puzzle)) __builtin_trap();
  solver::Limits limits;
  limits.maxStates = 40'000;
  limits.maxSeconds = 1e9;
  if (solver::Solve(puzzle, limits).outcome != solver::Outcome::Solved) __builtin_trap();
  return 0;
}
