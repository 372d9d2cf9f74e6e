// quarlen-solve: the level designer's tool. Proves a level solvable by
// printing a key script that clears it, or unsolvable; grades a level by the
// decisions it asks for; checks a level against the rules a shipped level
// keeps; and makes new levels from a seed that it has proven solvable.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/level.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "solver/check.h"
#include "solver/generator.h"
#include "solver/grade.h"
#include "solver/level_text.h"
#include "solver/solver.h"

namespace {

constexpr const char* kUsage =
    "usage: quarlen-solve [--shortest] [--max-states N] [--max-seconds S] [--pace S] FILE.QLV\n"
    "       quarlen-solve --grade [--max-states N] FILE.QLV\n"
    "       quarlen-solve --check [--max-states N] [--max-seconds S] FILE.QLV\n"
    "       quarlen-solve --generate SEED [--columns N] [--rows N] [--stones LETTERS]\n"
    "                     [--difficulty 1-10] [--needs KIND] [--output FILE.QLV | --output -]\n"
    "       quarlen-solve --help | --version\n"
    "Options take their value as the next argument or after \"=\" (--max-states=1000).\n"
    "Solving exits with 0 (a key script on standard output), 1 (no solution),\n"
    "2 (bad arguments or level file) or 3 (gave up at a limit); --check exits\n"
    "with 1 when a rule fails. KIND is one of jump reverse life bonus left right\n"
    "double triple grey red.\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "quarlen-solve: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

bool ParseLong(const std::string& text, long long low, long long high, long long& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || text.empty() || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v > 0) || v > 1e6) return false;
  value = v;
  return true;
}

// The arguments with every "--option=value" split in two.
std::vector<std::string> Split(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      args.push_back(arg.substr(0, eq));
      args.push_back(arg.substr(eq + 1));
    } else {
      args.push_back(arg);
    }
  }
  return args;
}

// The level file read as the game reads it, from a board of gaps (a fresh
// game), and the text lines after its board.
bool LoadLevel(const std::string& name, solver::Puzzle& puzzle, solver::LevelText& text) {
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
  // The text lines are a few hundred bytes; a longer tail is no level text.
  const auto bytes = ReadFileStart(name, static_cast<size_t>(kBoardCells) + 4096);
  std::string tail;
  if (bytes && bytes->size() > static_cast<size_t>(kBoardCells))
    tail.assign(bytes->begin() + kBoardCells, bytes->end());
  std::string error;
  if (!solver::ParseLevelText(tail, text, error)) {
    std::fprintf(stderr, "quarlen-solve: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Writes the level to a file (replaced in one step from inside its own
// folder) or, for "-", to standard output.
bool WriteLevel(const std::string& output, const std::string& letters) {
  if (output == "-") return std::fwrite(letters.data(), 1, letters.size(), stdout) == letters.size() && std::fflush(stdout) == 0;
  Bytes bytes(letters.begin(), letters.end());
  const size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
  return !base.empty() && ::chdir(folder.c_str()) == 0 && ReplaceFile(base, bytes);
}

int Generate(const std::vector<std::string>& args) {
  solver::GeneratorOptions options;
  std::string output;
  long long value = 0;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& arg = args[i];
    if (i + 1 >= args.size()) return Usage("bad argument for generating: " + arg);
    const std::string& v = args[i + 1];
    if (arg == "--generate" && ParseLong(v, 0, INT64_MAX, value)) {
      options.seed = static_cast<uint64_t>(value);
    } else if (arg == "--columns" && ParseLong(v, 4, 32, value)) {
      options.columns = static_cast<int>(value);
    } else if (arg == "--rows" && ParseLong(v, 4, 22, value)) {
      options.rows = static_cast<int>(value);
    } else if (arg == "--difficulty" && ParseLong(v, 1, 10, value)) {
      options.difficulty = static_cast<int>(value);
    } else if (arg == "--stones") {
      options.stones = v;
      if (options.stones.empty() || options.stones.find_first_not_of("BCDEFGHMNOP") != std::string::npos)
        return Usage("--stones takes letters of B C D E F G H M N O P");
    } else if (arg == "--needs") {
      if (!solver::KindLetter(v)) return Usage("--needs takes one of jump reverse life bonus left right double triple grey red");
      options.needs = v;
    } else if (arg == "--output" && !v.empty()) {
      output = v;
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
  if (!WriteLevel(output, level.letters)) {
    std::fprintf(stderr, "quarlen-solve: %s: cannot be written\n", output.c_str());
    return 2;
  }
  // With the level on standard output, the report goes to the errors.
  std::fprintf(output == "-" ? stderr : stdout, "%s: %d stones, solved in %zu keys, %lld states searched, effort %d of 10%s\n",
               output == "-" ? "level" : output.c_str(), level.stones, level.keys, static_cast<long long>(level.states),
               level.difficulty, options.needs.empty() ? "" : (", needs " + options.needs + " proven").c_str());
  return 0;
}

int GradeFile(const std::string& file, int64_t maxStates) {
  solver::Puzzle puzzle;
  solver::LevelText text;
  if (!LoadLevel(file, puzzle, text)) return 2;
  solver::GradeLimits limits;
  if (maxStates > 0) limits.shortestStates = maxStates;
  const solver::Grade g = solver::GradeLevel(puzzle, limits);
  if (g.outcome == solver::Outcome::NoSolution) {
    std::printf("no solution (%lld states searched)\n", static_cast<long long>(g.states));
    return 1;
  }
  if (g.outcome == solver::Outcome::GaveUp) {
    std::printf("gave up (%lld states searched)\n", static_cast<long long>(g.states));
    return 3;
  }
  std::printf("grade=%d keys=%zu proven=%s trap_rate=%.2f forgiveness=%.2f solutions=%lld%s positions=%d choices=%d states=%lld\n",
              g.score, g.keys.size(), g.proven ? "yes" : "no", g.trapRate, g.forgiveness,
              static_cast<long long>(g.solutions), g.solutionsComplete ? "" : "+", g.positions, g.choices,
              static_cast<long long>(g.states));
  return 0;
}

int CheckFile(const std::string& file, const solver::CheckLimits& limits) {
  solver::Puzzle puzzle;
  solver::LevelText text;
  if (!LoadLevel(file, puzzle, text)) return 2;
  const solver::CheckReport report = solver::CheckLevel(puzzle, text, limits);
  for (const std::string& line : report.passed) std::printf("ok: %s\n", line.c_str());
  for (const std::string& line : report.failures) std::printf("FAIL: %s\n", line.c_str());
  return report.failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = Split(argc, argv);
  for (const std::string& arg : args) {
    if (arg == "--generate") return Generate(args);
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s\n", VersionLine("quarlen-solve").c_str());
      return 0;
    }
  }
  enum class Mode { Solve, Grade, Check } mode = Mode::Solve;
  solver::Limits limits;
  solver::CheckLimits checkLimits;
  int64_t gradeStates = 0;
  double pace = 0;
  std::string file;
  long long value = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--shortest") {
      limits.shortest = true;
    } else if (arg == "--grade") {
      mode = Mode::Grade;
    } else if (arg == "--check") {
      mode = Mode::Check;
    } else if (arg == "--max-states" && hasValue && ParseLong(args[i + 1], 1, 200'000'000, value)) {
      limits.maxStates = value;
      checkLimits.maxStates = value;
      gradeStates = value;
      ++i;
    } else if (arg == "--max-seconds" && hasValue && ParseSeconds(args[i + 1], limits.maxSeconds)) {
      checkLimits.maxSeconds = limits.maxSeconds;
      ++i;
    } else if (arg == "--pace" && hasValue && ParseSeconds(args[i + 1], pace)) {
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
  if (mode == Mode::Grade) return GradeFile(file, gradeStates);
  if (mode == Mode::Check) return CheckFile(file, checkLimits);
  solver::Puzzle puzzle;
  solver::LevelText text;
  if (!LoadLevel(file, puzzle, text)) return 2;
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
