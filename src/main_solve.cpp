// quarlen-solve FILE.QLV: proves a level solvable by printing a key script
// that clears it, or unsolvable; quarlen-solve --generate SEED makes a new
// level that it has proven solvable.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

#include "game/level.h"
#include "platform/files.h"
#include "solver/generator.h"
#include "solver/solver.h"

namespace {

constexpr const char* kUsage =
    "usage: quarlen-solve [--shortest] [--max-states N] [--max-seconds S] [--pace S] FILE.QLV\n"
    "       quarlen-solve --generate SEED [--columns N] [--rows N] [--stones LETTERS]\n"
    "                     [--difficulty 1-10] [--output FILE.QLV]\n"
    "Solving exits with 0 (a key script on standard output), 1 (no solution),\n"
    "2 (bad arguments or level file) or 3 (gave up at a limit).\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "quarlen-solve: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

bool ParseLong(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseSeconds(const char* text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v > 0) || v > 1e6) return false;
  value = v;
  return true;
}

// The level file read as the game reads it, from a board of gaps (a fresh game).
bool LoadPuzzle(const std::string& name, solver::Puzzle& puzzle) {
  const auto length = FileLength(name);
  levelMap.fill(Empty);
  int16_t facing = 0;
  const bool read = length && ReadLevelFile(name, facing);
  if (!read && (!length || *length >= static_cast<uint64_t>(kBoardCells))) {
    std::fprintf(stderr, "quarlen-solve: %s: cannot be read\n", name.c_str());
    return false;
  }
  if (!read) {
    std::fprintf(stderr, "quarlen-solve: %s: not a level file (%llu bytes, a level has 704)\n", name.c_str(),
                 static_cast<unsigned long long>(*length));
    return false;
  }
  std::array<int16_t, 705> board{};
  for (int i = 1; i <= kBoardCells; ++i) board[static_cast<size_t>(i)] = levelMap[static_cast<size_t>(i)];
  if (!solver::PuzzleFromBoard(board, puzzle)) {
    std::fprintf(stderr, "quarlen-solve: %s: no start cell (I, J, K or L)\n", name.c_str());
    return false;
  }
  return true;
}

int Generate(int argc, char** argv) {
  solver::GeneratorOptions options;
  std::string output;
  long long value = 0;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--generate" && hasValue && ParseLong(argv[i + 1], 0, INT64_MAX, value)) {
      options.seed = static_cast<uint64_t>(value);
    } else if (arg == "--columns" && hasValue && ParseLong(argv[i + 1], 4, 32, value)) {
      options.columns = static_cast<int>(value);
    } else if (arg == "--rows" && hasValue && ParseLong(argv[i + 1], 4, 22, value)) {
      options.rows = static_cast<int>(value);
    } else if (arg == "--difficulty" && hasValue && ParseLong(argv[i + 1], 1, 10, value)) {
      options.difficulty = static_cast<int>(value);
    } else if (arg == "--stones" && hasValue) {
      options.stones = argv[i + 1];
      if (options.stones.empty() || options.stones.find_first_not_of("BCDEFGHMNOP") != std::string::npos)
        return Usage("--stones takes letters of B C D E F G H M N O P");
    } else if (arg == "--output" && hasValue) {
      output = argv[i + 1];
    } else {
      return Usage("bad argument for generating: " + arg);
    }
  }
  if (output.empty()) output = "GEN" + std::to_string(options.seed) + ".QLV";
  solver::GeneratedLevel level;
  if (!solver::GenerateLevel(options, level)) {
    std::fprintf(stderr, "quarlen-solve: no solvable level found for these options\n");
    return 3;
  }
  Bytes bytes(level.letters.begin(), level.letters.end());
  // The file is replaced in one step from inside its own folder.
  const size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
  if (base.empty() || ::chdir(folder.c_str()) != 0 || !ReplaceFile(base, bytes)) {
    std::fprintf(stderr, "quarlen-solve: %s: cannot be written\n", output.c_str());
    return 2;
  }
  std::printf("%s: %d stones, solved in %zu keys, %lld states searched, effort %d of 10\n", output.c_str(),
              level.stones, level.keys, static_cast<long long>(level.states), level.difficulty);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--generate") == 0) return Generate(argc, argv);
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  solver::Limits limits;
  double pace = 0;
  std::string file;
  long long value = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--shortest") {
      limits.shortest = true;
    } else if (arg == "--max-states" && hasValue && ParseLong(argv[i + 1], 1, 200'000'000, value)) {
      limits.maxStates = value;
      ++i;
    } else if (arg == "--max-seconds" && hasValue && ParseSeconds(argv[i + 1], limits.maxSeconds)) {
      ++i;
    } else if (arg == "--pace" && hasValue && ParseSeconds(argv[i + 1], pace)) {
      ++i;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("bad option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      return Usage("one level file at a time");
    }
  }
  if (file.empty()) return Usage("no level file");
  solver::Puzzle puzzle;
  if (!LoadPuzzle(file, puzzle)) return 2;
  const solver::Result result = solver::Solve(puzzle, limits);
  switch (result.outcome) {
    case solver::Outcome::Solved: {
      if (pace <= 0) pace = solver::PaceFor(result.keys.size());
      std::fputs(solver::KeyScript(result, pace, "").c_str(), stdout);
      std::fprintf(stderr, "%s: solved, %zu keys, %lld states searched, %.3f s\n", file.c_str(), result.keys.size(),
                   static_cast<long long>(result.states), result.seconds);
      return 0;
    }
    case solver::Outcome::NoSolution:
      std::printf("no solution (%lld states searched)\n", static_cast<long long>(result.states));
      return 1;
    case solver::Outcome::GaveUp:
      break;
  }
  std::printf("gave up (%lld states searched in %.1f s)\n", static_cast<long long>(result.states), result.seconds);
  return 3;
}
